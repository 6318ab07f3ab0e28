#include "backup/ZipPaketleyici.h"

#include "backup/ArkaIsci.h"

#include "core/uLog.h"
#include "platform/DiskeIsle.h"
#include "platform/GuvenliDosya.h"
#include "platform/Sistem.h"
#include "script/BolumIzleyici.h"
#include "tools/AracCalistir.h"
#include "zip/ZipOkuyucu.h"
#include "zip/ZipYazici.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

// How much of the dump is read and handed to the writer at a time.
constexpr qint64 kPaketlemeParcasi = 4 << 20;
// While the dump has nothing new, the packer looks again this often.
constexpr auto kBekleme = std::chrono::milliseconds(50);
// Progress goes out at most this often.
constexpr qint64 kIlerlemeAraligiMs = 200;

} // namespace

TZipPaketleyici::TZipPaketleyici(const QString& kaynak, const QString& zipYolu, TIlerlemeProc ilerleme,
                                 Yerlesim yerlesim, Denetim denetim)
    : m_kaynak(kaynak), m_zip(zipYolu), m_gecici(zipYolu + QStringLiteral(".tmp")), m_ilerleme(std::move(ilerleme)),
      m_yerlesim(yerlesim), m_izleyici(std::make_unique<TBolumIzleyici>())
{
    const TZipYazici::GeriOkuma geriOku =
        denetim == Denetim::SonraAcilir ? TZipYazici::GeriOkuma::Sikisik : TZipYazici::GeriOkuma::Acarak;
    m_yazici = std::make_unique<TZipYazici>(TZipYazici::Secenekler{TZipYazici::kVarsayilanSeviye, false, geriOku});
    if (geriOku == TZipYazici::GeriOkuma::Acarak) {
        // Inflating what is read back, and checking it, go beside the deflating.
        m_isci = std::make_unique<TArkaIsci>();
        m_yazici->GeriAcmayiYurut({[isci = m_isci.get()](std::function<void()> is) { isci->Ver(std::move(is)); },
                                   [isci = m_isci.get()] { return isci->Bekle(); }});
    }
    if (denetim == Denetim::Dogrulayarak) {
        m_akan = std::make_shared<TAkanDogrulama>();
        m_yazici->GeriAcilaniVer([this](const char* veri, qint64 boyut) {
            if (m_akanKesildi)
                return;
            try {
                m_akan->Betik.Ekle(veri, boyut);
            } catch (...) {
                m_akanKesildi = true; // out of memory: the proof then reads the archive itself
            }
        });
    }
}

TZipPaketleyici::~TZipPaketleyici()
{
    Durdur();
    m_yazici->Vazgec(); // an unfinished archive goes; a finished one has its name already
    if (m_geciciBizim)
        QFile::remove(m_gecici);
}

void TZipPaketleyici::Baslat()
{
    m_dosya.setFileName(m_kaynak);
    if (!m_dosya.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_hata = m_kaynak + QStringLiteral(": ") + m_dosya.errorString();
        return;
    }
    if (!m_yazici->Baslat(m_gecici, QFileInfo(m_kaynak).fileName(), QFileInfo(m_dosya).lastModified())) {
        m_hata = m_yazici->Hata();
        return;
    }
    m_geciciBizim = true;
    m_is = std::thread([this] { Calis(); });
}

void TZipPaketleyici::Calis()
{
    // The dump tool and the server come first: on a busy machine packing falls behind
    // and catches up once the dump has ended, rather than slowing the dump down.
    ParcacikOnceliginiDusur();
    QByteArray tampon(kPaketlemeParcasi, Qt::Uninitialized);
    QElapsedTimer saat;
    saat.start();
    qint64 sonBildirim = -kIlerlemeAraligiMs;
    qint64 bildirilen = -1;
    quint64 diskeGiden = 0;
    auto bildir = [&] {
        sonBildirim = saat.elapsed();
        bildirilen = m_paketlenen;
        IlerlemeBildir(m_ilerleme, TIlerleme::Paketleme, m_paketlenen, m_dosya.size());
    };
    for (;;) {
        // Whether the tool had ended before this read: then a read that finds nothing
        // new has found the dump's end.
        bool bittiydi;
        {
            std::lock_guard<std::mutex> k(m_kilit);
            if (m_vazgec)
                return;
            bittiydi = m_dumpBitti;
        }
        const QString durdurma = DurdurmaHatasi();
        if (!durdurma.isEmpty()) {
            m_hata = durdurma;
            return;
        }
        const qint64 n = m_dosya.read(tampon.data(), kPaketlemeParcasi);
        if (n < 0) {
            m_hata = m_kaynak + QStringLiteral(": ") + m_dosya.errorString();
            return;
        }
        if (n > 0 || bittiydi) {
            const qint64 once = m_paketlenen;
            if (!Paketle(tampon.constData(), n, n == 0)) {
                m_hata = m_yazici->Hata();
                return;
            }
            if (m_paketlenen != once) {
                if (m_ilerleme && saat.elapsed() - sonBildirim >= kIlerlemeAraligiMs)
                    bildir();
                if (m_yazici->SikisikBoyut() - diskeGiden >= kDiskeYazmaAraligi) {
                    diskeGiden = m_yazici->SikisikBoyut();
                    DiskeYazmayaBaslat(m_gecici);
                }
            }
            if (n > 0)
                continue;
        }
        if (bittiydi)
            return;
        // Caught up with the tool: what is packed now is all it has written.
        if (m_ilerleme && bildirilen != m_paketlenen)
            bildir();
        std::unique_lock<std::mutex> k(m_kilit);
        m_uyandir.wait_for(k, kBekleme, [this] { return m_dumpBitti || m_vazgec; });
    }
}

bool TZipPaketleyici::Paketle(const char* veri, qint64 boyut, bool son)
{
    // The sections of the dump begin at its header blocks: each begins a section of the
    // archive, so a one-table restore can inflate just the parts it needs. What may
    // still be the start of a header block waits until the next lines tell.
    m_izleyici->Ekle(veri, boyut);
    if (son)
        m_izleyici->Bitir();
    for (TBolumIzleyici::Bolum& b : m_izleyici->Al())
        m_bolumler.append(std::move(b));
    const qint64 sinir = son ? m_paketlenen + m_bekleyen.size() + boyut : m_izleyici->Kesin();
    auto yaz = [&](const char* p, qint64 n) {
        while (n > 0) {
            if (!m_bolumler.isEmpty() && m_bolumler.first().Bas < m_paketlenen + n) {
                const qint64 k = m_bolumler.first().Bas - m_paketlenen;
                if (k < 0) {
                    m_yazici->BolumleriBirak(); // cannot happen: the tracker said the bytes were settled
                    m_bolumler.clear();
                    continue;
                }
                if (k > 0 && !m_yazici->Yaz(p, k))
                    return false;
                p += k;
                n -= k;
                m_paketlenen += k;
                // The sections of one table that follow each other (its structure, its
                // data) stay one section of the archive; so do the routines and the events,
                // whose empty name belongs to no table.
                // The closing lines are a section of their own, so a table restore reads
                // the end without the last table.
                const TBolumIzleyici::Bolum bolum = m_bolumler.takeFirst();
                const QByteArray ad = bolum.Kapanis ? kKapanisEtiketi : bolum.Ad;
                if (ad != m_sonBolum && !m_yazici->BolumBaslat(ad))
                    return false;
                m_sonBolum = ad;
                continue;
            }
            if (!m_yazici->Yaz(p, n))
                return false;
            m_paketlenen += n;
            n = 0;
        }
        return true;
    };
    // The bytes that waited come first, then the new ones.
    const qint64 bekleyenden = std::clamp<qint64>(sinir - m_paketlenen, 0, m_bekleyen.size());
    if (!yaz(m_bekleyen.constData(), bekleyenden))
        return false;
    const qint64 yeniden = std::clamp<qint64>(sinir - m_paketlenen, 0, boyut);
    if (!yaz(veri, yeniden))
        return false;
    m_bekleyen.remove(0, bekleyenden);
    m_bekleyen.append(veri + yeniden, boyut - yeniden);
    if (son && !m_izleyici->Uygun())
        m_yazici->BolumleriBirak();
    return true;
}

void TZipPaketleyici::DiziniBildir(const TLogProc& log) const
{
    const bool uygun = m_izleyici->Uygun();
    if (m_yazici->BolumDiziniYazildi()) {
        if (m_yazici->BolumDiziniGruplu())
            LogYazF("ZIP bolum dizini: %d bolum, komsu kucuk tablolar gruplanarak yazildi",
                    qlonglong(m_yazici->BolumSayisi()));
        return;
    }
    // A script without any section has nothing to index.
    if (uygun && m_yazici->BolumSayisi() == 0)
        return;
    const QString satir =
        QStringLiteral("  ZIP bolum dizini yazilmadi (") +
        (uygun ? QStringLiteral("dizin arsive sigmadi") : QStringLiteral("betik bolumlere ayrilamadi")) +
        QStringLiteral("): tablo geri yuklemesi tum betigi acacak");
    Bildir(log, satir);
    LogYaz(satir.trimmed());
}

void TZipPaketleyici::AkanDogrulamayiBitir()
{
    if (!m_akan)
        return;
    // Every byte was read back and checked by now: the check reads the script's last
    // line. A check that broke off proves nothing: the proof then reads the archive itself.
    if (m_akanKesildi) {
        m_akan.reset();
        return;
    }
    m_akan->Betik.Bitir();
    m_akan->Arsiv = m_zip;
    m_akan->Boyut = m_yazici->Boyut();
    m_akan->Crc = m_yazici->Crc();
    m_akan->Dizinli = m_yazici->BolumDiziniYazildi();
    for (const TZipBolum& b : m_yazici->GeriOkunanBolumler())
        m_akan->Bolumler.append({b.Bas, b.Boy, b.Crc});
}

void TZipPaketleyici::Durdur()
{
    {
        std::lock_guard<std::mutex> k(m_kilit);
        m_vazgec = true;
    }
    m_uyandir.notify_all();
    if (m_is.joinable())
        m_is.join();
}

bool TZipPaketleyici::Bitir(const TLogProc& log)
{
    {
        std::lock_guard<std::mutex> k(m_kilit);
        m_dumpBitti = true;
    }
    m_uyandir.notify_all();
    if (m_is.joinable())
        m_is.join();
    try {
        if (!m_hata.isEmpty())
            throw KelmorHata(m_hata);
        const QString durdurma = DurdurmaHatasi();
        if (!durdurma.isEmpty())
            throw KelmorHata(durdurma);
        // The whole dump went in: every byte the file holds now.
        const QFileInfo sql(m_kaynak);
        if (quint64(sql.size()) != m_yazici->Boyut())
            throw KelmorHata(m_kaynak + QStringLiteral(": dosya paketlenirken degisti"));
        m_yazici->ZamaniAyarla(sql.lastModified());
        if (!m_yazici->Bitir())
            throw KelmorHata(m_yazici->Hata());
        IlerlemeBildir(m_ilerleme, TIlerleme::Paketleme, m_paketlenen, m_paketlenen);
        DiziniBildir(log);
        AkanDogrulamayiBitir();

        // The data was read back while it was written; now the headers written last:
        // one entry, under the dump's name, with the size and CRC of what went in, and
        // a local header that agrees with the directory. The reader is closed before the
        // archive gets its name (Windows renames and removes no file that is open).
        {
            TZipOkuyucu okur;
            if (!okur.Ac(m_gecici))
                throw KelmorHata(okur.Hata());
            if (okur.Girdiler().size() != 1)
                throw KelmorHata(m_gecici + QStringLiteral(": arsivde tek dosya yok"));
            const TZipGirdi& girdi = okur.Girdiler().first();
            if (girdi.Ad != sql.fileName() || girdi.Crc != m_yazici->Crc() || girdi.Boyut != m_yazici->Boyut() ||
                girdi.SikisikBoyut != m_yazici->SikisikBoyut())
                throw KelmorHata(m_gecici + QStringLiteral(": arsiv dizini dosyayla uyusmuyor"));
            if (!okur.YerelBaslikTutarli(girdi))
                throw KelmorHata(okur.Hata());
        }

        QString hata;
        if (!DosyaDiskeIsle(m_gecici, hata))
            throw KelmorHata(hata);
        // A backup run's archive never goes over a file of that name: it would be another
        // run's backup.
        if (m_yerlesim == Yerlesim::Yeni) {
            if (!UzerineYazmadanTasi(m_gecici, m_zip, hata))
                throw KelmorHata(m_zip + QStringLiteral(": ") + hata);
        } else {
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path(m_gecici.toStdU16String()),
                                    std::filesystem::path(m_zip.toStdU16String()), ec);
            if (ec)
                throw KelmorHata(m_zip + QStringLiteral(": ") + QString::fromLocal8Bit(ec.message()));
        }
        m_geciciBizim = false;
        if (!KlasorDiskeIsle(QFileInfo(m_zip).absolutePath(), hata)) {
            QFile::remove(m_zip); // its name may not survive: the dump stays the backup
            throw KelmorHata(hata);
        }
        m_bitti = true;
        return true;
    } catch (const std::exception& e) {
        Bildir(log, QStringLiteral("  HATA: ZIP olusturulamadi: ") + HataMesaji(e));
        // A half-written or unchecked archive must not pass for a backup.
        m_yazici->Vazgec();
        if (m_geciciBizim)
            QFile::remove(m_gecici);
        return false;
    }
}
