#include "zip/ZipYazici.h"

#include "zip/ZipBicimi.h"

#include <QFileInfo>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>

using namespace ZipBicimi;

namespace {

constexpr qsizetype kCikisTamponu = 1 << 20;
// Written data is read back once this much of it waits (and at the end).
constexpr qint64 kGeriOkumaParcasi = 1 << 20;
// isal_zstream counts in 32 bits: one call never gets more than this.
constexpr qint64 kEnBuyukParca = qint64(1) << 30;

// An extra field ID that no tool assigns a meaning to: readers skip it. It keeps the
// room that the ZIP64 field (same size) takes when the entry turns out to need it.
constexpr quint16 kYerAyirmaAlani = 0x4B4D;
constexpr quint16 kZip64AlanVeri = 16; // original size and compressed size, 8 bytes each
constexpr quint16 kSistemUnix = 3;
constexpr quint32 kUnixKipi = 0100600;

int SeviyeTamponBoyu(int seviye)
{
    switch (seviye) {
    case 1:
        return ISAL_DEF_LVL1_DEFAULT;
    case 2:
        return ISAL_DEF_LVL2_DEFAULT;
    case 3:
        return ISAL_DEF_LVL3_DEFAULT;
    default:
        return 0;
    }
}

// A section that begins here: where in the content and in the compressed data, the
// CRC of its content so far, its label.
TZipBolum Bolum(quint64 bas, quint64 sikisikBas, quint32 crc, const QByteArray& etiket)
{
    TZipBolum b;
    b.Bas = bas;
    b.SikisikBas = sikisikBas;
    b.Crc = crc;
    b.Etiket = etiket;
    return b;
}

} // namespace

TZipYazici::TZipYazici() : TZipYazici(Secenekler()) {}

TZipYazici::TZipYazici(const Secenekler& secenekler) : m_secenekler(secenekler) {}

TZipYazici::~TZipYazici() { Vazgec(); }

bool TZipYazici::Basarisiz(const QString& neden)
{
    m_hata = neden;
    Vazgec();
    if (m_durum != Durum::Bitti)
        m_durum = Durum::Bozuk;
    return false;
}

bool TZipYazici::Baslat(const QString& zipYolu, const QString& girdiAdi, const QDateTime& zaman)
{
    if (m_durum != Durum::Bos)
        return Basarisiz(zipYolu + QStringLiteral(": yazici zaten kullanildi"));
    m_hata.clear();
    if (m_secenekler.Seviye < ISAL_DEF_MIN_LEVEL || m_secenekler.Seviye > ISAL_DEF_MAX_LEVEL)
        return Basarisiz(QStringLiteral("gecersiz sikistirma seviyesi: ") + QString::number(m_secenekler.Seviye));
    m_ad = girdiAdi.toUtf8();
    if (m_ad.isEmpty() || m_ad.size() > kTasma16)
        return Basarisiz(zipYolu + QStringLiteral(": girdi adi bos veya cok uzun"));
    const DosZamani dz = DosZamaninaCevir(zaman.toLocalTime());
    m_dosSaat = dz.Saat;
    m_dosTarih = dz.Tarih;

    // A new file, created exclusively, never an existing one opened or replaced: an old
    // file would keep its permissions (the archive must be the owner's alone from its
    // first byte), and a file of that name may be another run's archive as it grows.
    m_dosya.setFileName(zipYolu);
    if (!m_dosya.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Basarisiz(zipYolu + QStringLiteral(": ") + m_dosya.errorString());
    m_durum = Durum::Yaziyor;

    m_akim = std::make_unique<isal_zstream>();
    isal_deflate_init(m_akim.get());
    m_akim->level = quint32(m_secenekler.Seviye);
    m_seviyeTamponu.resize(SeviyeTamponBoyu(m_secenekler.Seviye));
    m_akim->level_buf = reinterpret_cast<uint8_t*>(m_seviyeTamponu.data());
    m_akim->level_buf_size = quint32(m_seviyeTamponu.size());
    m_akim->gzip_flag = IGZIP_DEFLATE;
    m_akim->flush = NO_FLUSH;
    m_cikis.resize(kCikisTamponu);

    const QByteArray yerel = YerelBaslik();
    if (!DosyayaYaz(yerel.constData(), yerel.size()))
        return false;
    m_veriBas = quint64(yerel.size());
    if (m_secenekler.GeriOku != GeriOkuma::Yok) {
        m_geriDosya.setFileName(zipYolu);
        m_geriYol = zipYolu; // for the inflating thread, which leaves m_dosya alone
        if (!m_geriDosya.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return Basarisiz(zipYolu + QStringLiteral(": geri okuma: ") + m_geriDosya.errorString());
        m_geriGiris.resize(kGeriOkumaParcasi);
        if (m_secenekler.GeriOku == GeriOkuma::Acarak) {
            m_geriAkim = std::make_unique<inflate_state>();
            isal_inflate_init(m_geriAkim.get());
            m_geriAkim->crc_flag = ISAL_DEFLATE;
            m_geriCikis.resize(kCikisTamponu);
        }
    }
    return true;
}

void TZipYazici::ZamaniAyarla(const QDateTime& zaman)
{
    const DosZamani dz = DosZamaninaCevir(zaman.toLocalTime());
    m_dosSaat = dz.Saat;
    m_dosTarih = dz.Tarih;
}

bool TZipYazici::Yaz(const char* veri, qint64 boyut)
{
    if (m_durum != Durum::Yaziyor)
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": arsiv yazilmaya acik degil"));
    while (boyut > 0) {
        const qint64 n = std::min(boyut, kEnBuyukParca);
        m_crc = crc32_gzip_refl(m_crc, reinterpret_cast<const unsigned char*>(veri), quint64(n));
        if (!m_bolumler.isEmpty())
            m_bolumler.last().Crc =
                crc32_gzip_refl(m_bolumler.last().Crc, reinterpret_cast<const unsigned char*>(veri), quint64(n));
        m_boyut += quint64(n);
        if (!Sikistir(veri, quint32(n), false))
            return false;
        veri += n;
        boyut -= n;
    }
    return true;
}

bool TZipYazici::BolumBaslat(const QByteArray& etiket)
{
    if (m_durum != Durum::Yaziyor)
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": arsiv yazilmaya acik degil"));
    if (m_bolumler.isEmpty())
        m_bolumler.append(Bolum(0, 0, m_crc, QByteArray())); // the content so far, from the start
    if (m_bolumler.last().Bas == m_boyut) {
        m_bolumler.last().Etiket = etiket;
        return true;
    }
    // A full flush ends the deflate block on a byte boundary and forgets the history:
    // what follows refers to nothing before it.
    m_akim->flush = FULL_FLUSH;
    const bool tamam = Sikistir(nullptr, 0, false);
    m_akim->flush = NO_FLUSH;
    if (!tamam)
        return false;
    m_bolumler.append(Bolum(m_boyut, m_sikisik, 0, etiket));
    return true;
}

bool TZipYazici::Sikistir(const char* veri, quint32 boyut, bool son)
{
    isal_zstream& a = *m_akim;
    a.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(veri));
    a.avail_in = boyut;
    a.end_of_stream = son ? 1 : 0;
    for (;;) {
        a.next_out = reinterpret_cast<uint8_t*>(m_cikis.data());
        a.avail_out = quint32(m_cikis.size());
        const int r = isal_deflate(&a);
        if (r != COMP_OK)
            return Basarisiz(m_dosya.fileName() + QStringLiteral(": sikistirma hatasi (isal ") + QString::number(r) +
                             QLatin1Char(')'));
        const qint64 uretilen = m_cikis.size() - qint64(a.avail_out);
        if (uretilen > 0 && !DosyayaYaz(m_cikis.constData(), uretilen))
            return false;
        m_sikisik += quint64(uretilen);
        if (m_secenekler.GeriOku == GeriOkuma::Sikisik)
            m_sikisikCrc = crc32_gzip_refl(m_sikisikCrc, reinterpret_cast<const unsigned char*>(m_cikis.constData()),
                                           quint64(uretilen));
        if (m_geriDosya.isOpen() && !GeriOkuVeDenetle(false))
            return false;
        const bool bitti = son ? a.internal_state.state == ZSTATE_END : a.avail_in == 0;
        if (bitti && a.avail_out > 0)
            return true;
    }
}

bool TZipYazici::DosyayaYaz(const char* veri, qint64 boyut)
{
    while (boyut > 0) {
        const qint64 n = m_dosya.write(veri, boyut);
        if (n <= 0)
            return Basarisiz(m_dosya.fileName() + QStringLiteral(": ") + m_dosya.errorString());
        veri += n;
        boyut -= n;
    }
    return true;
}

bool TZipYazici::Bitir()
{
    if (m_durum != Durum::Yaziyor)
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": arsiv yazilmaya acik degil"));
    if (!Sikistir(nullptr, 0, true))
        return false;
    if (m_geriDosya.isOpen() && !GeriOkuVeDenetle(true))
        return false;
    m_zip64 = m_secenekler.Zip64Zorla || m_boyut >= kTasma32 || m_sikisik >= kTasma32;
    if (m_bolumler.size() > 1 && m_bolumler.last().Bas == m_boyut)
        m_bolumler.removeLast(); // a section begun at the very end holds nothing
    // The index shares the directory entry's extra fields with the ZIP64 one.
    const qsizetype dizinYeri = kTasma16 - 4 - (m_zip64 ? 4 + kZip64AlanVeri : 0);
    m_bolumDizini = m_bolumBirakildi ? QByteArray() : BolumDiziniYaz(m_bolumler, m_boyut, dizinYeri);

    // The local header first: once the central directory is there, the entry it points
    // at states its real sizes.
    const quint64 dizinBas = quint64(m_dosya.pos());
    const QByteArray yerel = YerelBaslik();
    if (!m_dosya.seek(0) || !DosyayaYaz(yerel.constData(), yerel.size()) || !m_dosya.seek(qint64(dizinBas)))
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": ") + m_dosya.errorString());
    const QByteArray dizin = MerkezDizin();
    const QByteArray son = ArsivSonu(dizinBas, quint64(dizin.size()));
    if (!DosyayaYaz(dizin.constData(), dizin.size()) || !DosyayaYaz(son.constData(), son.size()))
        return false;
    m_dosya.close();
    if (m_dosya.error() != QFileDevice::NoError)
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": ") + m_dosya.errorString());
    m_akim.reset();
    m_seviyeTamponu = QByteArray();
    m_cikis = QByteArray();
    GeriOkumayiBirak();
    m_durum = Durum::Bitti;
    return true;
}

bool TZipYazici::BolumDiziniGruplu() const
{
    return !m_bolumDizini.isEmpty() && quint8(m_bolumDizini.front()) == kBolumSurumuGruplu;
}

void TZipYazici::Vazgec()
{
    if (m_durum != Durum::Yaziyor)
        return;
    // The inflating jobs still queued find nothing to do, and the one running ends,
    // before what they use goes.
    m_geriBozuk = true;
    if (m_yurutucu.Bekle)
        m_yurutucu.Bekle();
    // Both handles go before the file: Windows removes no file that is open.
    GeriOkumayiBirak();
    m_dosya.close();
    m_dosya.remove();
    m_akim.reset();
    m_durum = Durum::Bozuk;
}

void TZipYazici::GeriOkumayiBirak()
{
    m_yurutucu = {};
    m_geriDosya.close();
    m_geriAkim.reset();
    m_geriGiris = QByteArray();
    m_geriCikis = QByteArray();
}

bool TZipYazici::GeriOkuVeDenetle(bool son)
{
    const QString yol = m_dosya.fileName();
    while (m_geriOkunan < m_sikisik && (son || qint64(m_sikisik - m_geriOkunan) >= kGeriOkumaParcasi)) {
        const qint64 n = qint64(std::min<quint64>(m_sikisik - m_geriOkunan, quint64(kGeriOkumaParcasi)));
        if (!m_geriDosya.seek(qint64(m_veriBas + m_geriOkunan)) || m_geriDosya.read(m_geriGiris.data(), n) != n)
            return Basarisiz(yol + QStringLiteral(": geri okuma: ") + m_geriDosya.errorString());
        m_geriOkunan += quint64(n);
        if (m_geriAkim) {
            if (m_geriBozuk)
                return GeriAcmayiBekle();
            GeriAcmaIsiVer(n);
        } else {
            m_geriSikisikCrc = crc32_gzip_refl(
                m_geriSikisikCrc, reinterpret_cast<const unsigned char*>(m_geriGiris.constData()), quint64(n));
        }
    }
    if (!son)
        return true;
    if (m_geriAkim && !GeriAcmayiBekle())
        return false;
    const bool ayni = m_geriAkim ? m_geriBitti && m_geriBoyut == m_boyut && m_geriCrc == m_crc
                                 : m_geriOkunan == m_sikisik && m_geriSikisikCrc == m_sikisikCrc;
    if (!ayni)
        return Basarisiz(yol + QStringLiteral(": geri okunan veri yazilanla uyusmuyor"));
    return true;
}

void TZipYazici::GeriAcmaIsiVer(qint64 n)
{
    // Sections are known before reading back reaches them: the job is told those begun
    // by now, and how much content was written, more than this piece can inflate to.
    QList<quint64> yeniBolumler;
    for (; m_geriVerilenBolum < m_bolumler.size(); ++m_geriVerilenBolum)
        yeniBolumler.append(m_bolumler[m_geriVerilenBolum].Bas);
    auto is = [this, sikisik = QByteArray(m_geriGiris.constData(), n), yeniBolumler = std::move(yeniBolumler),
               yazilan = m_boyut] {
        if (m_geriBozuk)
            return;
        m_geriBolumBaslari += yeniBolumler;
        if (!GeriOkunaniAc(sikisik, yazilan))
            m_geriBozuk = true;
    };
    if (m_yurutucu.Ver)
        m_yurutucu.Ver(std::move(is));
    else
        is();
}

bool TZipYazici::GeriAcmayiBekle()
{
    const bool hepsiCalisti = !m_yurutucu.Bekle || m_yurutucu.Bekle();
    if (m_geriBozuk)
        return Basarisiz(m_geriHata.isEmpty() ? m_dosya.fileName() + QStringLiteral(": geri okunan veri acilamadi")
                                              : m_geriHata);
    if (!hepsiCalisti)
        return Basarisiz(m_dosya.fileName() + QStringLiteral(": geri okunan veri acilamadi"));
    return true;
}

bool TZipYazici::GeriHatasi(const QString& neden)
{
    m_geriHata = neden;
    return false;
}

bool TZipYazici::GeriOkunaniAc(const QByteArray& sikisik, quint64 yazilan)
{
    const QString& yol = m_geriYol;
    inflate_state& s = *m_geriAkim;
    s.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(sikisik.constData()));
    s.avail_in = quint32(sikisik.size());
    // Until the piece is taken and nothing waits inside the inflater: a call that
    // filled the output buffer may have more to give without taking more input.
    for (;;) {
        if (m_geriBitti) {
            if (s.avail_in > 0)
                return GeriHatasi(yol + QStringLiteral(": geri okunan veri sikistirilmis akistan uzun"));
            break;
        }
        s.next_out = reinterpret_cast<uint8_t*>(m_geriCikis.data());
        s.avail_out = quint32(m_geriCikis.size());
        const quint32 onceki = s.avail_in;
        const int r = isal_inflate(&s);
        if (r < 0)
            return GeriHatasi(yol + QStringLiteral(": geri okunan veri bozuk (isal ") + QString::number(r) +
                              QLatin1Char(')'));
        const qint64 cikan = m_geriCikis.size() - qint64(s.avail_out);
        GeriAcilaniIsle(m_geriCikis.constData(), cikan);
        m_geriBitti = s.block_state == ISAL_BLOCK_FINISH;
        if (m_geriBoyut > yazilan)
            return GeriHatasi(yol + QStringLiteral(": geri okunan veri yazilandan uzun"));
        if (s.avail_in == 0 && s.avail_out > 0)
            break;
        if (cikan == 0 && s.avail_in == onceki) {
            if (onceki == 0)
                break;
            return GeriHatasi(yol + QStringLiteral(": geri okunan veri bozuk"));
        }
    }
    return true;
}

// The content just inflated from the file, which begins at m_geriBoyut.
void TZipYazici::GeriAcilaniIsle(const char* veri, qint64 boyut)
{
    if (boyut == 0)
        return;
    const auto crc = [](quint32 onceki, const char* p, qint64 n) {
        return crc32_gzip_refl(onceki, reinterpret_cast<const unsigned char*>(p), quint64(n));
    };
    // Each section's own CRC. Sections are known before reading back reaches them; what
    // was read back before the first one began is all in the first.
    const QList<quint64>& baslar = m_geriBolumBaslari;
    if (!baslar.isEmpty() && m_geriBolumCrc.isEmpty())
        m_geriBolumCrc.append(m_geriCrc);
    for (qint64 i = 0; i < boyut && !m_geriBolumCrc.isEmpty();) {
        const quint64 bas = m_geriBoyut + quint64(i);
        while (m_geriBolumCrc.size() < baslar.size() && baslar[m_geriBolumCrc.size()] <= bas)
            m_geriBolumCrc.append(0);
        const qsizetype k = m_geriBolumCrc.size() - 1;
        const quint64 son = k + 1 < baslar.size() ? baslar[k + 1] : ~quint64(0);
        const qint64 n = qint64(std::min<quint64>(quint64(boyut - i), son - bas));
        m_geriBolumCrc[k] = crc(m_geriBolumCrc[k], veri + i, n);
        i += n;
    }
    m_geriCrc = crc(m_geriCrc, veri, boyut);
    m_geriBoyut += quint64(boyut);
    if (m_geriAcilan)
        m_geriAcilan(veri, boyut);
}

QList<TZipBolum> TZipYazici::GeriOkunanBolumler() const
{
    QList<TZipBolum> sonuc;
    for (qsizetype i = 0; i < m_geriBolumCrc.size() && i < m_bolumler.size(); ++i) {
        TZipBolum b = m_bolumler[i];
        const quint64 son = i + 1 < m_bolumler.size() ? m_bolumler[i + 1].Bas : m_geriBoyut;
        b.Boy = son - b.Bas;
        b.Crc = m_geriBolumCrc[i];
        sonuc << b;
    }
    return sonuc;
}

// The fields the local header and the central directory share, from the flags to the
// name's length; with ZIP64 both sizes are in its extra field.
void TZipYazici::OrtakAlanlar(QByteArray& b) const
{
    Ekle16(b, kBayrakUtf8);
    Ekle16(b, kYontemDeflate);
    Ekle16(b, m_dosSaat);
    Ekle16(b, m_dosTarih);
    Ekle32(b, m_crc);
    Ekle32(b, m_zip64 ? kTasma32 : quint32(m_sikisik));
    Ekle32(b, m_zip64 ? kTasma32 : quint32(m_boyut));
    Ekle16(b, quint16(m_ad.size()));
}

QByteArray TZipYazici::YerelBaslik() const
{
    QByteArray b;
    b.reserve(kYerelBoy + m_ad.size() + 4 + kZip64AlanVeri);
    Ekle32(b, kYerelImza);
    Ekle16(b, m_zip64 ? kSurumZip64 : kSurumDeflate);
    // A local ZIP64 field carries both sizes, and both 32-bit fields point at it.
    OrtakAlanlar(b);
    Ekle16(b, 4 + kZip64AlanVeri);
    b += m_ad;
    Ekle16(b, m_zip64 ? kZip64Alani : kYerAyirmaAlani);
    Ekle16(b, kZip64AlanVeri);
    Ekle64(b, m_zip64 ? m_boyut : 0);
    Ekle64(b, m_zip64 ? m_sikisik : 0);
    return b;
}

QByteArray TZipYazici::MerkezDizin() const
{
    const quint16 surum = m_zip64 ? kSurumZip64 : kSurumDeflate;
    QByteArray b;
    b.reserve(kMerkezBoy + m_ad.size() + 4 + kZip64AlanVeri);
    Ekle32(b, kMerkezImza);
    // Made by "Unix": Info-ZIP unzip reads the names of entries made by MS-DOS through
    // the OEM code page in the local header (the UTF-8 flag notwithstanding) and then
    // finds them unequal to the central ones; and an unpacked dump stays private.
    Ekle16(b, quint16(kSistemUnix << 8) | surum);
    Ekle16(b, surum); // needed to extract
    OrtakAlanlar(b);
    Ekle16(b, quint16((m_zip64 ? 4 + kZip64AlanVeri : 0) + (m_bolumDizini.isEmpty() ? 0 : 4 + m_bolumDizini.size())));
    Ekle16(b, 0);               // comment
    Ekle16(b, 0);               // disk
    Ekle16(b, 0);               // internal attributes
    Ekle32(b, kUnixKipi << 16); // external attributes: a regular file, rw-------
    Ekle32(b, 0);               // the local header is the archive's first byte
    b += m_ad;
    if (m_zip64) {
        Ekle16(b, kZip64Alani);
        Ekle16(b, kZip64AlanVeri);
        Ekle64(b, m_boyut);
        Ekle64(b, m_sikisik);
    }
    if (!m_bolumDizini.isEmpty()) {
        Ekle16(b, kBolumAlani);
        Ekle16(b, quint16(m_bolumDizini.size()));
        b += m_bolumDizini;
    }
    return b;
}

QByteArray TZipYazici::ArsivSonu(quint64 dizinBas, quint64 dizinBoy) const
{
    QByteArray b;
    const bool zip64 = m_zip64 || dizinBas >= kTasma32 || dizinBoy >= kTasma32;
    if (zip64) {
        const quint64 son64 = dizinBas + dizinBoy;
        Ekle32(b, kSon64Imza);
        Ekle64(b, kSon64Boy - 12); // the record's size after this field
        Ekle16(b, kSurumZip64);
        Ekle16(b, kSurumZip64);
        Ekle32(b, 0); // this disk
        Ekle32(b, 0); // disk of the central directory
        Ekle64(b, 1); // entries on this disk
        Ekle64(b, 1); // entries
        Ekle64(b, dizinBoy);
        Ekle64(b, dizinBas);
        Ekle32(b, kBulucu64Imza);
        Ekle32(b, 0);
        Ekle64(b, son64);
        Ekle32(b, 1); // disks
    }
    Ekle32(b, kSonImza);
    Ekle16(b, 0);
    Ekle16(b, 0);
    Ekle16(b, 1);
    Ekle16(b, 1);
    Ekle32(b, dizinBoy >= kTasma32 ? kTasma32 : quint32(dizinBoy));
    Ekle32(b, dizinBas >= kTasma32 ? kTasma32 : quint32(dizinBas));
    Ekle16(b, 0); // comment
    return b;
}
