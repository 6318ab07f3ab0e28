/*
 * Parses a ZIP archive's end records and central directory into TZipGirdi entries, then gives each
 * entry's content through a callback or through reading devices. Ac resets all state, finds the
 * end record, works out any shift caused by data in front of the archive, and fills m_girdiler.
 * Each entry read first passes OkunabilirMi and YerelBaslikOku, which yield where the data starts.
 * Each failure goes through Basarisiz, which keeps a detailed text with the path in m_hata and a
 * user-facing one in m_sade, and returns false so that callers can return its result directly.
 */
#include "zip/ZipOkuyucu.h"

#include "zip/EkAlan.h"
#include "zip/GirdiUretici.h"
#include "zip/ZipAdi.h"
#include "zip/ZipBicimi.h"
#include "zip/ZipBolumAkisi.h"
#include "zip/ZipGirdiAkisi.h"

#include <algorithm>

using namespace ZipBicimi;

namespace {

// A central directory bigger than this is no backup of ours nor anyone's.
constexpr quint64 kEnBuyukDizin = quint64(256) << 20;

constexpr quint16 kYontemAes = 99;
const QString kCokParcali = QStringLiteral("cok parcali (bolunmus) arsivler desteklenmiyor");

// The methods other tools write, by the names their users know them by.
QString YontemAdi(quint16 yontem)
{
    // Only methods this reader cannot inflate get a name; any other number is shown as the word
    // and the number.
    switch (yontem) {
    case 9:
        return QStringLiteral("Deflate64");
    case 12:
        return QStringLiteral("BZip2");
    case 14:
        return QStringLiteral("LZMA");
    case 93:
        return QStringLiteral("Zstandard");
    case 95:
        return QStringLiteral("XZ");
    case 98:
        return QStringLiteral("PPMd");
    default:
        return QStringLiteral("Yontem ") + QString::number(yontem);
    }
}

} // namespace

bool TZipOkuyucu::Basarisiz(const QString& neden, const QString& sade)
{
    // The path goes in front here; YolsuzNeden takes the same prefix off again for Neden.
    m_hata = m_dosya.fileName() + QStringLiteral(": ") + neden;
    // An empty sade falls back to the generic damaged-archive text, so every failure leaves a user
    // message.
    m_sade = sade.isEmpty() ? QStringLiteral("arsiv hasarli, icindekiler listesi okunamadi") : sade;
    return false;
}

bool TZipOkuyucu::GirdiBozuk(const QString& neden, const TZipGirdi& girdi)
{
    return Basarisiz(neden + QStringLiteral(": ") + girdi.Ad,
                     QStringLiteral("arsiv hasarli: ") + girdi.Ad + QStringLiteral(" bozuk"));
}

bool TZipOkuyucu::OkumaHatasi()
{
    return Basarisiz(QStringLiteral("okuma hatasi: ") + m_dosya.errorString(),
                     QStringLiteral("dosya okunamadi: ") + m_dosya.errorString());
}

bool TZipOkuyucu::OkuKonum(quint64 konum, qint64 boyut, char* hedef)
{
    // Written so that konum + boyut is never formed and cannot wrap: with konum 90, boyut 20 and
    // m_boyut 100, the test 20 > 10 fails the read. A negative boyut turns huge as quint64 and
    // fails too.
    if (konum > m_boyut || quint64(boyut) > m_boyut - konum)
        return Basarisiz(QStringLiteral("kayit dosyanin disina tasiyor"));
    if (!m_dosya.seek(qint64(konum)) || m_dosya.read(hedef, boyut) != boyut)
        return OkumaHatasi();
    return true;
}

bool TZipOkuyucu::OkuKonum(quint64 konum, qint64 boyut, QByteArray& hedef)
{
    hedef.resize(boyut);
    return OkuKonum(konum, boyut, hedef.data());
}

bool TZipOkuyucu::Ac(const QString& zipYolu)
{
    // Drops the previous archive's entries and messages, so a failed Ac leaves no stale entry list
    // behind.
    m_dosya.close();
    m_girdiler.clear();
    m_hata.clear();
    m_sade.clear();
    m_dosya.setFileName(zipYolu);
    if (!m_dosya.open(QIODevice::ReadOnly))
        return Basarisiz(m_dosya.errorString(), QStringLiteral("dosya acilamadi: ") + m_dosya.errorString());
    // Taken once; every bound check, and the devices built later, use this size.
    m_boyut = quint64(m_dosya.size());

    quint64 dizinBas = 0, dizinBoy = 0, girdiSayisi = 0, dizinSonu = 0;
    if (!ArsivSonunuBul(dizinBas, dizinBoy, girdiSayisi, dizinSonu))
        return false;
    // dizinSonu is where the (ZIP64) end record starts, so the directory must fit before it;
    // kEnBuyukDizin caps how much of it is read into memory.
    if (dizinBoy > dizinSonu || dizinBoy > kEnBuyukDizin)
        return Basarisiz(QStringLiteral("merkez dizin boyutu gecersiz"));
    // Each central record takes at least kMerkezBoy bytes, so a larger count cannot fit; this also
    // bounds the reserve in MerkezDiziniOku.
    if (girdiSayisi > dizinBoy / kMerkezBoy)
        return Basarisiz(QStringLiteral("girdi sayisi merkez dizine sigmiyor"));

    // Where the directory really starts: as stated, or (data in front of the archive,
    // as in a self-extracting one) right before the end records, every offset shifted.
    auto imzaVar = [this](quint64 konum) {
        char b[4];
        return OkuKonum(konum, 4, b) && Oku32(b) == kMerkezImza;
    };
    quint64 kayma = 0;
    const quint64 beklenen = dizinSonu - dizinBoy;
    // Zero entries need no directory, and the stated start is kept when a central signature is
    // there. Example: a 1000-byte stub sits in front, and a 200-byte directory states start 4600
    // but ends at 5800 in the file. beklenen is 5600, and if 4600 holds no signature but 5600
    // does, kayma is 1000.
    if (girdiSayisi == 0 || (dizinBas <= beklenen && imzaVar(dizinBas))) {
        kayma = 0;
    } else if (dizinBas < beklenen && imzaVar(beklenen)) {
        kayma = beklenen - dizinBas;
        dizinBas = beklenen;
    } else {
        return Basarisiz(QStringLiteral("merkez dizin bulunamadi"));
    }
    // Probing reads may have left text in m_hata; a found directory clears it.
    m_hata.clear();
    return MerkezDiziniOku(dizinBas, dizinBoy, girdiSayisi, kayma);
}

bool TZipOkuyucu::ArsivSonunuBul(quint64& dizinBas, quint64& dizinBoy, quint64& girdiSayisi, quint64& dizinSonu)
{
    // Reads the end record plus the longest comment a 16-bit length allows, or the whole file when
    // it is smaller.
    const quint64 kuyrukBoy = std::min<quint64>(m_boyut, kTasma16 + kSonBoy);
    const quint64 kuyrukBas = m_boyut - kuyrukBoy;
    QByteArray kuyruk;
    if (!OkuKonum(kuyrukBas, qint64(kuyrukBoy), kuyruk))
        return false;
    // The last end record whose comment ends within the file.
    qsizetype son = -1;
    // Searched backwards from the last place a whole record fits; a signature inside a comment is
    // taken only if its own stated comment also ends within the file.
    for (qsizetype i = kuyruk.size() - kSonBoy; i >= 0; --i) {
        i = kuyruk.lastIndexOf(QByteArrayView("PK\x05\x06", 4), i);
        if (i < 0)
            break;
        // The 16-bit value at offset 20 is added to kSonBoy as the comment length; record and
        // comment together must end within the tail read.
        if (i + kSonBoy + Oku16(kuyruk.constData() + i + 20) <= kuyruk.size()) {
            son = i;
            break;
        }
    }
    if (son < 0)
        return Basarisiz(QStringLiteral("gecerli bir ZIP arsivi degil (arsiv sonu kaydi yok)"),
                         QStringLiteral("dosya bir ZIP arsivi degil ya da yarida kesilmis"));
    const char* s = kuyruk.constData() + son;
    const quint64 sonKonum = kuyrukBas + quint64(son);
    quint32 disk = Oku16(s + 4), dizinDiski = Oku16(s + 6);
    quint64 buDisktekiler = Oku16(s + 8);
    girdiSayisi = Oku16(s + 10);
    dizinBoy = Oku32(s + 12);
    dizinBas = Oku32(s + 16);
    dizinSonu = sonKonum;
    // A field holding its overflow value means the real value lies in the ZIP64 end record, which
    // then must be found.
    const bool tasmaVar = girdiSayisi == kTasma16 || dizinBoy == kTasma32 || dizinBas == kTasma32;

    char bulucu[kBulucu64Boy];
    // The ZIP64 locator sits right before the end record; with no room for it, or without its
    // signature, the 32-bit values stand.
    if (sonKonum >= quint64(kBulucu64Boy) && OkuKonum(sonKonum - kBulucu64Boy, kBulucu64Boy, bulucu) &&
        Oku32(bulucu) == kBulucu64Imza) {
        const quint64 bulucuKonum = sonKonum - kBulucu64Boy;
        // The ZIP64 end record where the locator says, or right before the locator.
        char kayit[kSon64Boy];
        // The stated offset is tried first, then the place right before the locator, which is
        // where the record is found when data was put in front. With no room before the locator,
        // kTasma32 is above bulucuKonum and fails the test below.
        const quint64 adaylar[2] = {Oku64(bulucu + 8),
                                    bulucuKonum >= quint64(kSon64Boy) ? bulucuKonum - kSon64Boy : kTasma32};
        quint64 konum = 0;
        bool bulundu = false;
        for (const quint64 aday : adaylar) {
            // The record must start at or before the locator and end by it, and must carry its
            // signature.
            if (aday <= bulucuKonum && bulucuKonum - aday >= quint64(kSon64Boy) && OkuKonum(aday, kSon64Boy, kayit) &&
                Oku32(kayit) == kSon64Imza) {
                konum = aday;
                bulundu = true;
                break;
            }
        }
        if (bulundu) {
            const char* k = kayit;
            disk = Oku32(k + 16);
            dizinDiski = Oku32(k + 20);
            buDisktekiler = Oku64(k + 24);
            girdiSayisi = Oku64(k + 32);
            dizinBoy = Oku64(k + 40);
            dizinBas = Oku64(k + 48);
            // The directory must now end before the ZIP64 record.
            dizinSonu = konum;
        } else if (tasmaVar) {
            return Basarisiz(QStringLiteral("ZIP64 arsiv sonu kaydi bozuk"));
        } else {
            // A locator without a readable record is let pass when no field overflowed; the
            // directory must then end before the locator.
            dizinSonu = bulucuKonum;
        }
    } else if (dizinBoy == kTasma32 || dizinBas == kTasma32) {
        return Basarisiz(QStringLiteral("ZIP64 arsiv sonu kaydi yok"));
    }
    // Only single-disk archives are read: both disk numbers must be zero and every entry must be
    // on this disk.
    if (disk != 0 || dizinDiski != 0 || buDisktekiler != girdiSayisi)
        return Basarisiz(QStringLiteral("cok parcali arsivler desteklenmiyor"), kCokParcali);
    // The failed locator or record reads were only probes, so their text is cleared.
    m_hata.clear();
    return true;
}

bool TZipOkuyucu::MerkezDiziniOku(quint64 dizinBas, quint64 dizinBoy, quint64 girdiSayisi, quint64 kayma)
{
    QByteArray dizin;
    if (!OkuKonum(dizinBas, qint64(dizinBoy), dizin))
        return false;
    const char* d = dizin.constData();
    const qsizetype boy = dizin.size();
    m_girdiler.reserve(qsizetype(girdiSayisi));
    qsizetype p = 0;
    for (quint64 k = 1; k <= girdiSayisi; ++k) {
        const QString hangisi = QStringLiteral(" (girdi ") + QString::number(k) + QLatin1Char(')');
        // boy - p is what is left of the directory; each record needs its fixed part and its
        // signature there.
        if (boy - p < kMerkezBoy || Oku32(d + p) != kMerkezImza)
            return Basarisiz(QStringLiteral("merkez dizin kaydi bozuk") + hangisi);
        const char* h = d + p;
        const qsizetype adBoy = Oku16(h + 28), ekBoy = Oku16(h + 30), notBoy = Oku16(h + 32);
        // The name, extra and comment lengths must fit in what follows the fixed part, else the
        // record runs past the directory.
        if (boy - p - kMerkezBoy < adBoy + ekBoy + notBoy)
            return Basarisiz(QStringLiteral("merkez dizin kaydi dizinin disina tasiyor") + hangisi);
        TZipGirdi g;
        g.GerekenSurum = Oku16(h + 6);
        g.Bayraklar = Oku16(h + 8);
        g.Yontem = Oku16(h + 10);
        g.Zaman = DosZamanindanCevir(Oku16(h + 12), Oku16(h + 14));
        g.Crc = Oku32(h + 16);
        g.SikisikBoyut = Oku32(h + 20);
        g.Boyut = Oku32(h + 24);
        quint32 disk = Oku16(h + 34);
        g.YerelBaslik = Oku32(h + 42);
        g.HamAd = QByteArray(h + kMerkezBoy, adBoy);

        const QList<EkAlan> ekler = EkAlanlar(h + kMerkezBoy + adBoy, ekBoy);
        // The ZIP64 field holds the values whose field overflowed.
        const bool boyutTasti = g.Boyut == kTasma32, sikisikTasti = g.SikisikBoyut == kTasma32,
                   konumTasti = g.YerelBaslik == kTasma32, diskTasti = disk == kTasma16;
        // Only the fields holding the overflow value are taken from the ZIP64 field; a null
        // pointer leaves a field as stated.
        if (boyutTasti || sikisikTasti || konumTasti || diskTasti) {
            if (!Zip64Oku(ekler, boyutTasti ? &g.Boyut : nullptr, sikisikTasti ? &g.SikisikBoyut : nullptr,
                          konumTasti ? &g.YerelBaslik : nullptr, diskTasti ? &disk : nullptr))
                return Basarisiz(QStringLiteral("ZIP64 alani eksik") + hangisi);
            g.Zip64 = true;
        }
        // Checked only after the ZIP64 field, since an overflowed disk number is known only from
        // there.
        if (disk != 0)
            return Basarisiz(QStringLiteral("cok parcali arsivler desteklenmiyor") + hangisi, kCokParcali);
        if (const EkAlan* b = AlanBul(ekler, kBolumAlani))
            g.BolumAlani = QByteArray(b->Veri, b->Boy);
        const EkAlan* u = AlanBul(ekler, kUnicodeYolAlani);
        g.Ad = ZipAdiCoz(g.HamAd, g.Bayraklar, u ? QByteArray(u->Veri, u->Boy) : QByteArray());

        // The offset is still relative to the archive's own start: it must leave room for a fixed
        // local header within m_boyut - kayma before kayma is added. With m_boyut 5800, kayma 1000
        // and offset 4799, one byte is left and the check fails.
        if (g.YerelBaslik > m_boyut - kayma || m_boyut - kayma - g.YerelBaslik < quint64(kYerelBoy))
            return Basarisiz(QStringLiteral("yerel baslik dosyanin disinda") + hangisi);
        g.YerelBaslik += kayma;
        m_girdiler.append(std::move(g));
        // Moves past the whole record; any directory bytes after the last counted record are not
        // looked at.
        p += kMerkezBoy + adBoy + ekBoy + notBoy;
    }
    return true;
}

bool TZipOkuyucu::YerelBaslikOku(const TZipGirdi& girdi, QByteArray& baslik, quint64& veriBas)
{
    // Entries are read from m_dosya, so Ac must have succeeded first.
    if (!m_dosya.isOpen())
        return Basarisiz(QStringLiteral("arsiv acik degil"));
    char sabit[kYerelBoy];
    if (!OkuKonum(girdi.YerelBaslik, kYerelBoy, sabit) || Oku32(sabit) != kYerelImza)
        return GirdiBozuk(QStringLiteral("yerel baslik bozuk"), girdi);
    // The local name and extra lengths may differ from the central ones, so the data's start comes
    // from the local header's own lengths.
    const qint64 boy = kYerelBoy + Oku16(sabit + 26) + Oku16(sabit + 28);
    if (!OkuKonum(girdi.YerelBaslik, boy, baslik))
        return GirdiBozuk(QStringLiteral("yerel baslik bozuk"), girdi);
    veriBas = girdi.YerelBaslik + quint64(boy);
    // The compressed size is compared with what remains after veriBas, so no sum can wrap.
    if (veriBas > m_boyut || girdi.SikisikBoyut > m_boyut - veriBas)
        return GirdiBozuk(QStringLiteral("sikistirilmis veri dosyanin disina tasiyor"), girdi);
    return true;
}

bool TZipOkuyucu::YerelBaslikTutarli(const TZipGirdi& girdi)
{
    QByteArray b;
    quint64 veriBas = 0;
    if (!YerelBaslikOku(girdi, b, veriBas))
        return false;
    const char* h = b.constData();
    const qsizetype adBoy = Oku16(h + 26), ekBoy = Oku16(h + 28);
    if (QByteArray(h + kYerelBoy, adBoy) != girdi.HamAd || Oku16(h + 8) != girdi.Yontem)
        return GirdiBozuk(QStringLiteral("yerel baslik merkez dizinle uyusmuyor (ad veya yontem)"), girdi);
    // A data descriptor carries the CRC and sizes, so the local header's own values are not
    // compared; name and method already were.
    if (girdi.Bayraklar & kBayrakVeriTanimi)
        return true;
    quint64 sikisik = Oku32(h + 18), boyut = Oku32(h + 22);
    if (sikisik == kTasma32 || boyut == kTasma32) {
        const QList<EkAlan> ekler = EkAlanlar(h + kYerelBoy + adBoy, ekBoy);
        if (!Zip64Oku(ekler, boyut == kTasma32 ? &boyut : nullptr, sikisik == kTasma32 ? &sikisik : nullptr))
            return GirdiBozuk(QStringLiteral("yerel baslikta ZIP64 alani eksik"), girdi);
    }
    // The local sizes are compared only after any ZIP64 values have replaced overflowed fields.
    if (Oku32(h + 14) != girdi.Crc || sikisik != girdi.SikisikBoyut || boyut != girdi.Boyut)
        return GirdiBozuk(QStringLiteral("yerel baslik merkez dizinle uyusmuyor (CRC veya boyut)"), girdi);
    return true;
}

QString TZipOkuyucu::Neden() const { return YolsuzNeden(m_hata, m_dosya.fileName()); }

QString TZipOkuyucu::YolsuzNeden(const QString& mesaj, const QString& yol)
{
    const QString onEk = yol + QStringLiteral(": ");
    // Only an exact "path: " prefix is removed; any other message comes back unchanged.
    return mesaj.startsWith(onEk) ? mesaj.mid(onEk.size()) : mesaj;
}

QString TZipOkuyucu::VeriBozukNedeni(const QString& girdiAdi)
{
    return QStringLiteral("arsiv hasarli: ") + girdiAdi + QStringLiteral(" verisi bozuk veya eksik");
}

bool TZipOkuyucu::OkunabilirMi(const TZipGirdi& girdi)
{
    const QString ad = QStringLiteral(": ") + girdi.Ad;
    // AES encryption (WinZip's, 7-Zip's) is stored as method 99.
    if ((girdi.Bayraklar & kBayrakSifreli) || girdi.Yontem == kYontemAes)
        return Basarisiz(QStringLiteral("sifreli girdiler desteklenmiyor") + ad,
                         QStringLiteral("arsiv sifreli, sifreli ZIP desteklenmiyor: ") + girdi.Ad);
    if (girdi.Yontem != kYontemSaklanan && girdi.Yontem != kYontemDeflate)
        return Basarisiz(QStringLiteral("desteklenmeyen sikistirma yontemi ") + QString::number(girdi.Yontem) + ad,
                         YontemAdi(girdi.Yontem) + QStringLiteral(" sikistirmasi desteklenmiyor (yalniz Deflate): ") +
                             girdi.Ad);
    // A stored entry's bytes are its content, so differing sizes cannot both be right.
    if (girdi.Yontem == kYontemSaklanan && girdi.SikisikBoyut != girdi.Boyut)
        return GirdiBozuk(QStringLiteral("saklanan girdinin boyutlari farkli"), girdi);
    return true;
}

bool TZipOkuyucu::GirdiyiOku(const TZipGirdi& girdi, const TAlici& alici)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return false;
    // The explicit seek puts m_dosya at the data start before the producer reads from it.
    if (!m_dosya.seek(qint64(veriBas)))
        return OkumaHatasi();
    TGirdiUretici uretici(m_dosya, girdi);
    // One buffer is reused for every piece, so alici must copy what it keeps before it returns.
    QByteArray cikis(kUretimParcasi, Qt::Uninitialized);
    for (;;) {
        QString neden;
        const qint64 n = uretici.Uret(cikis.data(), cikis.size(), neden);
        if (n < 0)
            return Basarisiz(neden, VeriBozukNedeni(girdi.Ad));
        // Zero means the producer reached the end with its checks passed.
        if (n == 0)
            return true;
        if (!alici(cikis.constData(), n))
            return Basarisiz(QStringLiteral("okuma durduruldu: ") + girdi.Ad);
    }
}

std::unique_ptr<QIODevice> TZipOkuyucu::GirdiAkisi(const TZipGirdi& girdi, bool onOku, bool crcBolumlerde)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return nullptr;
    // The device gets the path rather than m_dosya, together with the size taken at open.
    return std::make_unique<TZipGirdiAkisi>(m_dosya.fileName(), girdi, veriBas, m_boyut, onOku, crcBolumlerde);
}

QList<TZipBolum> TZipOkuyucu::Bolumler(const TZipGirdi& girdi)
{
    // Sections exist only in deflated data, so a stored entry has none.
    if (girdi.Yontem != kYontemDeflate)
        return {};
    return BolumDiziniOku(girdi.BolumAlani, girdi.Boyut, girdi.SikisikBoyut, girdi.Crc);
}

std::unique_ptr<QIODevice> TZipOkuyucu::BolumAkisi(const TZipGirdi& girdi, const QList<TZipBolum>& bolumler)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return nullptr;
    // OkunabilirMi and the local header run first, so encryption, an unknown method or damage give
    // their own messages; only then is a stored entry refused.
    if (girdi.Yontem != kYontemDeflate) {
        Basarisiz(QStringLiteral("bolumler yalniz sikistirilmis girdide okunur: ") + girdi.Ad);
        return nullptr;
    }
    return std::make_unique<TZipBolumAkisi>(m_dosya.fileName(), girdi, veriBas, m_boyut, bolumler);
}
