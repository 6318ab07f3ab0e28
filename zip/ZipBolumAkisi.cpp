/*
 * Gives the chosen sections of one deflated entry, one after another, as a sequential read-only
 * device. open reopens the archive through a file handle of its own. readData then works through
 * m_bolumler in order: it seeks to each section's first compressed byte and inflates it with a new
 * TGirdiUretici. That producer is built from a copy of the entry that carries the section's size,
 * compressed size and CRC. When a producer returns 0 it is dropped, so the loop moves to the next
 * section.
 */
#include "zip/ZipBolumAkisi.h"

TZipBolumAkisi::TZipBolumAkisi(const QString& yol, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                               const QList<TZipBolum>& bolumler)
    : m_yol(yol), m_girdi(girdi), m_veriBas(veriBas), m_dosyaBoyutu(dosyaBoyutu), m_bolumler(bolumler)
{}

TZipBolumAkisi::~TZipBolumAkisi() { close(); }

bool TZipBolumAkisi::open(OpenMode kip)
{
    // Only reading is served, and an open device is not reopened, so m_siradaki is reset only on a
    // fresh open.
    if (isOpen() || (kip & WriteOnly))
        return false;
    const QString hata = ArsiviYenidenAc(m_dosya, m_yol, m_dosyaBoyutu, m_veriBas);
    if (!hata.isEmpty()) {
        setErrorString(hata);
        return false;
    }
    m_siradaki = 0;
    m_uretici.reset();
    return QIODevice::open(kip | QIODevice::Unbuffered);
}

void TZipBolumAkisi::close()
{
    m_uretici.reset();
    m_dosya.close();
    if (isOpen())
        QIODevice::close();
}

qint64 TZipBolumAkisi::readData(char* veri, qint64 boyut)
{
    qint64 verilen = 0;
    while (verilen < boyut) {
        // No producer at hand means the previous section ended, or none has begun; once m_siradaki
        // passes the last section, the bytes gathered so far are returned, and 0 at the very end.
        if (!m_uretici) {
            if (m_siradaki >= m_bolumler.size())
                break;
            const TZipBolum& b = m_bolumler[m_siradaki++];
            if (!m_dosya.seek(qint64(m_veriBas + b.SikisikBas))) {
                setErrorString(m_yol + QStringLiteral(": okuma hatasi: ") + m_dosya.errorString());
                return -1;
            }
            TZipGirdi parca = m_girdi;
            parca.Boyut = b.Boy;
            parca.SikisikBoyut = b.SikisikBoy;
            parca.Crc = b.Crc;
            m_uretici = std::make_unique<TGirdiUretici>(m_dosya, parca, b.Son);
        }
        QString neden;
        const qint64 n = m_uretici->Uret(veri + verilen, boyut - verilen, neden);
        if (n < 0) {
            setErrorString(m_yol + QStringLiteral(": ") + neden);
            return -1;
        }
        // Zero means this section's producer ended with its checks passed; the next round of the
        // loop starts the following section.
        if (n == 0)
            m_uretici.reset();
        verilen += n;
    }
    return verilen;
}
