/*
 * Turns one entry's stored bytes into its content. Compressed bytes are read from the file in
 * chunks of kUretimParcasi and inflated with ISA-L into the caller's buffer, while stored entries
 * are copied as they are. Uret is called again and again until it returns 0 (the end, with size
 * and CRC checked) or -1. ArsiviYenidenAc reopens the archive file and checks that it is
 * unchanged.
 */
#include "zip/GirdiUretici.h"

#include "zip/ZipBicimi.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>

using namespace ZipBicimi;

namespace {

// Names three ISA-L error codes; any other code appears as its number.
QString IsalHatasi(int kod)
{
    switch (kod) {
    case ISAL_INVALID_BLOCK:
        return QStringLiteral("gecersiz blok");
    case ISAL_INVALID_SYMBOL:
        return QStringLiteral("gecersiz sembol");
    case ISAL_INVALID_LOOKBACK:
        return QStringLiteral("gecersiz geri uzaklik");
    default:
        return QStringLiteral("isal ") + QString::number(kod);
    }
}

} // namespace

// Only deflate entries get an input buffer and inflate state. A null m_durum is what tells Uret to
// copy stored data. ISAL_DEFLATE selects raw deflate with no gzip or zlib wrapper.
TGirdiUretici::TGirdiUretici(QFile& dosya, const TZipGirdi& girdi, bool akisSonu, bool crcDenetle)
    : m_dosya(dosya), m_girdi(girdi), m_kalan(girdi.SikisikBoyut), m_akisSonu(akisSonu), m_crcDenetle(crcDenetle)
{
    m_ad = QStringLiteral(": ") + girdi.Ad;
    if (girdi.Yontem == kYontemDeflate) {
        m_giris.resize(kUretimParcasi);
        m_durum = std::make_unique<inflate_state>();
        isal_inflate_init(m_durum.get());
        m_durum->crc_flag = ISAL_DEFLATE;
        m_durum->avail_in = 0;
    }
}

TGirdiUretici::~TGirdiUretici() = default;

qint64 TGirdiUretici::Uret(char* hedef, qint64 boyut, QString& neden)
{
    if (m_bitti)
        return 0;
    // Capping the request keeps it within the 32-bit avail_out below.
    boyut = std::min<qint64>(boyut, kUretimParcasi);
    qint64 n = 0;
    if (!m_durum) {
        n = qint64(std::min<quint64>(m_kalan, quint64(boyut)));
        if (n > 0 && !Oku(hedef, n, neden))
            return -1;
        m_kalan -= quint64(n);
    } else if (m_durum->block_state != ISAL_BLOCK_FINISH) {
        inflate_state& s = *m_durum;
        for (;;) {
            // Input is refilled only after the previous chunk is fully used up.
            if (s.avail_in == 0 && m_kalan > 0) {
                const qint64 k = qint64(std::min<quint64>(m_kalan, quint64(kUretimParcasi)));
                if (!Oku(m_giris.data(), k, neden))
                    return -1;
                m_kalan -= quint64(k);
                s.next_in = reinterpret_cast<uint8_t*>(m_giris.data());
                s.avail_in = quint32(k);
            }
            const quint32 onceki = s.avail_in;
            s.next_out = reinterpret_cast<uint8_t*>(hedef);
            s.avail_out = quint32(boyut);
            const int r = isal_inflate(&s);
            if (r < 0) {
                neden = QStringLiteral("sikistirilmis veri bozuk (") + IsalHatasi(r) + QLatin1Char(')') + m_ad;
                return -1;
            }
            n = boyut - qint64(s.avail_out);
            if (n > 0 || s.block_state == ISAL_BLOCK_FINISH)
                break;
            // The section's last block has ended with its last byte: the inflater waits
            // for the next block's header with no bit of it in hand.
            if (!m_akisSonu && s.avail_in == 0 && m_kalan == 0 &&
                (s.block_state == ISAL_BLOCK_NEW_HDR || s.block_state == ISAL_BLOCK_HDR) && s.read_in_length == 0 &&
                s.tmp_in_size == 0)
                break;
            // If inflation made no progress, with input left unused or nothing left to read, the
            // data is cut short or damaged. Without this check the loop would never end.
            if (s.avail_in == onceki && (s.avail_in > 0 || m_kalan == 0)) {
                neden = QStringLiteral("sikistirilmis veri eksik veya bozuk") + m_ad;
                return -1;
            }
        }
    }
    // Comparing against the remaining room avoids overflow, because m_uretilen never exceeds
    // Boyut.
    if (quint64(n) > m_girdi.Boyut - m_uretilen) {
        neden = QStringLiteral("girdi belirtilen boyuttan uzun") + m_ad;
        return -1;
    }
    m_uretilen += quint64(n);
    if (m_crcDenetle)
        m_crc = crc32_gzip_refl(m_crc, reinterpret_cast<const unsigned char*>(hedef), quint64(n));
    if (n > 0)
        return n;
    // Nothing more comes: the content has ended.
    if (m_uretilen != m_girdi.Boyut) {
        neden = QStringLiteral("girdi belirtilen boyuttan kisa") + m_ad;
        return -1;
    }
    if (m_crcDenetle && m_crc != m_girdi.Crc) {
        neden = QStringLiteral("CRC uyusmuyor, arsiv bozuk") + m_ad;
        return -1;
    }
    // Marks the entry finished, so later calls return 0 at once without checking again.
    m_bitti = true;
    return 0;
}

bool TGirdiUretici::Oku(char* hedef, qint64 n, QString& neden)
{
    // A short read counts as a failure just like an error.
    if (m_dosya.read(hedef, n) != n) {
        neden = QStringLiteral("okuma hatasi: ") + m_dosya.errorString();
        return false;
    }
    return true;
}

// Success is the empty string. A size that differs from `boyut`, or a failed seek, closes the file
// again and reports that the archive changed.
QString ArsiviYenidenAc(QFile& dosya, const QString& yol, quint64 boyut, quint64 konum)
{
    dosya.setFileName(yol);
    if (!dosya.open(QIODevice::ReadOnly))
        return yol + QStringLiteral(": ") + dosya.errorString();
    if (quint64(dosya.size()) != boyut || !dosya.seek(qint64(konum))) {
        dosya.close();
        return yol + QStringLiteral(": arsiv okunurken degisti");
    }
    return QString();
}
