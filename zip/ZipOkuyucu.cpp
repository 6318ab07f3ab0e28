#include "zip/ZipOkuyucu.h"

#include "zip/ZipBicimi.h"

#include <QStringDecoder>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

using namespace ZipBicimi;

namespace {

constexpr qint64 kParca = 1 << 20;
// A central directory bigger than this is no backup of ours nor anyone's.
constexpr quint64 kEnBuyukDizin = quint64(256) << 20;

// Code page 437, bytes 0x80 to 0xFF: the names of entries without the UTF-8 flag.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

quint32 Crc32(const QByteArray& b)
{
    return crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(b.constData()), quint64(b.size()));
}

// The name as its writer meant it: UTF-8 when flagged or given in a Unicode path
// field that still matches the stored name; otherwise UTF-8 when the bytes are valid
// UTF-8 (tools that write UTF-8 without the flag), else code page 437.
QString AdCoz(const QByteArray& ham, quint16 bayraklar, const QByteArray& unicodeAlan)
{
    if (bayraklar & kBayrakUtf8)
        return QString::fromUtf8(ham);
    if (unicodeAlan.size() > 5 && unicodeAlan.at(0) == 1 && Oku32(unicodeAlan.constData() + 1) == Crc32(ham))
        return QString::fromUtf8(unicodeAlan.mid(5));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString s = utf8(ham);
    if (!utf8.hasError())
        return s;
    QString cp;
    cp.reserve(ham.size());
    for (const char c : ham) {
        const auto b = quint8(c);
        cp += b < 0x80 ? QChar(b) : QChar(kCp437[b - 0x80]);
    }
    return cp;
}

// The extra fields of a header: ID and data, as long as they lie inside the area.
struct EkAlan {
    quint16 Kimlik;
    const char* Veri;
    quint16 Boy;
};

QList<EkAlan> EkAlanlar(const char* p, qsizetype boy)
{
    QList<EkAlan> alanlar;
    qsizetype i = 0;
    while (i + 4 <= boy) {
        const quint16 kimlik = Oku16(p + i);
        const quint16 n = Oku16(p + i + 2);
        if (i + 4 + n > boy)
            break;
        alanlar.append({kimlik, p + i + 4, n});
        i += 4 + n;
    }
    return alanlar;
}

const EkAlan* AlanBul(const QList<EkAlan>& alanlar, quint16 kimlik)
{
    for (const EkAlan& a : alanlar)
        if (a.Kimlik == kimlik)
            return &a;
    return nullptr;
}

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

// Produces one entry's content piece by piece from a file whose position is at the
// entry's data: inflated (or, for a stored entry, copied) straight into the caller's
// buffer. Keeps the count and the CRC and checks both at the end. For a section that
// is not the entry's last (`akisSonu` false) the deflate stream goes on after it: its
// content ends where its compressed bytes are used up between two deflate blocks.
class GirdiUretici {
public:
    GirdiUretici(QFile& dosya, const TZipGirdi& girdi, bool akisSonu = true)
        : m_dosya(dosya), m_girdi(girdi), m_kalan(girdi.SikisikBoyut), m_akisSonu(akisSonu)
    {
        m_ad = QStringLiteral(": ") + girdi.Ad;
        if (girdi.Yontem == kYontemDeflate) {
            m_giris.resize(kParca);
            m_durum = std::make_unique<inflate_state>();
            isal_inflate_init(m_durum.get());
            m_durum->crc_flag = ISAL_DEFLATE;
            m_durum->avail_in = 0;
        }
    }

    // Up to `boyut` bytes of content into `hedef`: how many, 0 once the content has
    // ended with the stated size and CRC, -1 with `neden` set on failure.
    qint64 Uret(char* hedef, qint64 boyut, QString& neden)
    {
        if (m_bitti)
            return 0;
        boyut = std::min<qint64>(boyut, kParca);
        qint64 n = 0;
        if (!m_durum) {
            n = qint64(std::min<quint64>(m_kalan, quint64(boyut)));
            if (n > 0 && !Oku(hedef, n, neden))
                return -1;
            m_kalan -= quint64(n);
        } else if (m_durum->block_state != ISAL_BLOCK_FINISH) {
            inflate_state& s = *m_durum;
            for (;;) {
                if (s.avail_in == 0 && m_kalan > 0) {
                    const qint64 k = qint64(std::min<quint64>(m_kalan, quint64(kParca)));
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
                if (s.avail_in == onceki && (s.avail_in > 0 || m_kalan == 0)) {
                    neden = QStringLiteral("sikistirilmis veri eksik veya bozuk") + m_ad;
                    return -1;
                }
            }
        }
        if (quint64(n) > m_girdi.Boyut - m_uretilen) {
            neden = QStringLiteral("girdi belirtilen boyuttan uzun") + m_ad;
            return -1;
        }
        m_uretilen += quint64(n);
        m_crc = crc32_gzip_refl(m_crc, reinterpret_cast<const unsigned char*>(hedef), quint64(n));
        if (n > 0)
            return n;
        // Nothing more comes: the content has ended.
        if (m_uretilen != m_girdi.Boyut) {
            neden = QStringLiteral("girdi belirtilen boyuttan kisa") + m_ad;
            return -1;
        }
        if (m_crc != m_girdi.Crc) {
            neden = QStringLiteral("CRC uyusmuyor, arsiv bozuk") + m_ad;
            return -1;
        }
        m_bitti = true;
        return 0;
    }

private:
    bool Oku(char* hedef, qint64 n, QString& neden)
    {
        if (m_dosya.read(hedef, n) != n) {
            neden = QStringLiteral("okuma hatasi: ") + m_dosya.errorString();
            return false;
        }
        return true;
    }

    QFile& m_dosya;
    const TZipGirdi m_girdi;
    QString m_ad;
    QByteArray m_giris;
    std::unique_ptr<inflate_state> m_durum;
    quint64 m_kalan; // compressed bytes not yet read
    quint64 m_uretilen = 0;
    quint32 m_crc = 0;
    bool m_bitti = false;
    bool m_akisSonu;
};

} // namespace

bool TZipOkuyucu::Basarisiz(const QString& neden)
{
    m_hata = m_dosya.fileName() + QStringLiteral(": ") + neden;
    return false;
}

bool TZipOkuyucu::OkuKonum(quint64 konum, qint64 boyut, char* hedef)
{
    if (konum > m_boyut || quint64(boyut) > m_boyut - konum)
        return Basarisiz(QStringLiteral("kayit dosyanin disina tasiyor"));
    if (!m_dosya.seek(qint64(konum)) || m_dosya.read(hedef, boyut) != boyut)
        return Basarisiz(QStringLiteral("okuma hatasi: ") + m_dosya.errorString());
    return true;
}

bool TZipOkuyucu::OkuKonum(quint64 konum, qint64 boyut, QByteArray& hedef)
{
    hedef.resize(boyut);
    return OkuKonum(konum, boyut, hedef.data());
}

bool TZipOkuyucu::Ac(const QString& zipYolu)
{
    m_dosya.close();
    m_girdiler.clear();
    m_hata.clear();
    m_dosya.setFileName(zipYolu);
    if (!m_dosya.open(QIODevice::ReadOnly))
        return Basarisiz(m_dosya.errorString());
    m_boyut = quint64(m_dosya.size());

    quint64 dizinBas = 0, dizinBoy = 0, girdiSayisi = 0, dizinSonu = 0;
    if (!ArsivSonunuBul(dizinBas, dizinBoy, girdiSayisi, dizinSonu))
        return false;
    if (dizinBoy > dizinSonu || dizinBoy > kEnBuyukDizin)
        return Basarisiz(QStringLiteral("merkez dizin boyutu gecersiz"));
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
    if (girdiSayisi == 0 || (dizinBas <= beklenen && imzaVar(dizinBas))) {
        kayma = 0;
    } else if (dizinBas < beklenen && imzaVar(beklenen)) {
        kayma = beklenen - dizinBas;
        dizinBas = beklenen;
    } else {
        return Basarisiz(QStringLiteral("merkez dizin bulunamadi"));
    }
    m_hata.clear();
    return MerkezDiziniOku(dizinBas, dizinBoy, girdiSayisi, kayma);
}

bool TZipOkuyucu::ArsivSonunuBul(quint64& dizinBas, quint64& dizinBoy, quint64& girdiSayisi, quint64& dizinSonu)
{
    const quint64 kuyrukBoy = std::min<quint64>(m_boyut, kTasma16 + kSonBoy);
    const quint64 kuyrukBas = m_boyut - kuyrukBoy;
    QByteArray kuyruk;
    if (!OkuKonum(kuyrukBas, qint64(kuyrukBoy), kuyruk))
        return false;
    // The last end record whose comment ends within the file.
    qsizetype son = -1;
    for (qsizetype i = kuyruk.size() - kSonBoy; i >= 0; --i) {
        i = kuyruk.lastIndexOf(QByteArrayView("PK\x05\x06", 4), i);
        if (i < 0)
            break;
        if (i + kSonBoy + Oku16(kuyruk.constData() + i + 20) <= kuyruk.size()) {
            son = i;
            break;
        }
    }
    if (son < 0)
        return Basarisiz(QStringLiteral("gecerli bir ZIP arsivi degil (arsiv sonu kaydi yok)"));
    const char* s = kuyruk.constData() + son;
    const quint64 sonKonum = kuyrukBas + quint64(son);
    quint32 disk = Oku16(s + 4), dizinDiski = Oku16(s + 6);
    quint64 buDisktekiler = Oku16(s + 8);
    girdiSayisi = Oku16(s + 10);
    dizinBoy = Oku32(s + 12);
    dizinBas = Oku32(s + 16);
    dizinSonu = sonKonum;
    const bool tasmaVar = girdiSayisi == kTasma16 || dizinBoy == kTasma32 || dizinBas == kTasma32;

    char bulucu[kBulucu64Boy];
    if (sonKonum >= quint64(kBulucu64Boy) && OkuKonum(sonKonum - kBulucu64Boy, kBulucu64Boy, bulucu) &&
        Oku32(bulucu) == kBulucu64Imza) {
        const quint64 bulucuKonum = sonKonum - kBulucu64Boy;
        // The ZIP64 end record where the locator says, or right before the locator.
        char kayit[kSon64Boy];
        const quint64 adaylar[2] = {Oku64(bulucu + 8),
                                    bulucuKonum >= quint64(kSon64Boy) ? bulucuKonum - kSon64Boy : kTasma32};
        quint64 konum = 0;
        bool bulundu = false;
        for (const quint64 aday : adaylar) {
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
            dizinSonu = konum;
        } else if (tasmaVar) {
            return Basarisiz(QStringLiteral("ZIP64 arsiv sonu kaydi bozuk"));
        } else {
            dizinSonu = bulucuKonum;
        }
    } else if (dizinBoy == kTasma32 || dizinBas == kTasma32) {
        return Basarisiz(QStringLiteral("ZIP64 arsiv sonu kaydi yok"));
    }
    if (disk != 0 || dizinDiski != 0 || buDisktekiler != girdiSayisi)
        return Basarisiz(QStringLiteral("cok parcali arsivler desteklenmiyor"));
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
        if (boy - p < kMerkezBoy || Oku32(d + p) != kMerkezImza)
            return Basarisiz(QStringLiteral("merkez dizin kaydi bozuk") + hangisi);
        const char* h = d + p;
        const qsizetype adBoy = Oku16(h + 28), ekBoy = Oku16(h + 30), notBoy = Oku16(h + 32);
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
        // The ZIP64 field holds, in this order, only the values whose field overflowed.
        const bool boyutTasti = g.Boyut == kTasma32, sikisikTasti = g.SikisikBoyut == kTasma32,
                   konumTasti = g.YerelBaslik == kTasma32, diskTasti = disk == kTasma16;
        if (boyutTasti || sikisikTasti || konumTasti || diskTasti) {
            const EkAlan* z = AlanBul(ekler, kZip64Alani);
            const int gereken = 8 * (int(boyutTasti) + int(sikisikTasti) + int(konumTasti)) + 4 * int(diskTasti);
            if (!z || z->Boy < gereken)
                return Basarisiz(QStringLiteral("ZIP64 alani eksik") + hangisi);
            const char* v = z->Veri;
            if (boyutTasti) {
                g.Boyut = Oku64(v);
                v += 8;
            }
            if (sikisikTasti) {
                g.SikisikBoyut = Oku64(v);
                v += 8;
            }
            if (konumTasti) {
                g.YerelBaslik = Oku64(v);
                v += 8;
            }
            if (diskTasti)
                disk = Oku32(v);
            g.Zip64 = true;
        }
        if (disk != 0)
            return Basarisiz(QStringLiteral("cok parcali arsivler desteklenmiyor") + hangisi);
        if (const EkAlan* b = AlanBul(ekler, kBolumAlani))
            g.BolumAlani = QByteArray(b->Veri, b->Boy);
        const EkAlan* u = AlanBul(ekler, kUnicodeYolAlani);
        g.Ad = AdCoz(g.HamAd, g.Bayraklar, u ? QByteArray(u->Veri, u->Boy) : QByteArray());

        if (g.YerelBaslik > m_boyut - kayma || m_boyut - kayma - g.YerelBaslik < quint64(kYerelBoy))
            return Basarisiz(QStringLiteral("yerel baslik dosyanin disinda") + hangisi);
        g.YerelBaslik += kayma;
        m_girdiler.append(std::move(g));
        p += kMerkezBoy + adBoy + ekBoy + notBoy;
    }
    return true;
}

bool TZipOkuyucu::YerelBaslikOku(const TZipGirdi& girdi, QByteArray& baslik, quint64& veriBas)
{
    const QString ad = QStringLiteral(": ") + girdi.Ad;
    if (!m_dosya.isOpen())
        return Basarisiz(QStringLiteral("arsiv acik degil"));
    char sabit[kYerelBoy];
    if (!OkuKonum(girdi.YerelBaslik, kYerelBoy, sabit) || Oku32(sabit) != kYerelImza)
        return Basarisiz(QStringLiteral("yerel baslik bozuk") + ad);
    const qint64 boy = kYerelBoy + Oku16(sabit + 26) + Oku16(sabit + 28);
    if (!OkuKonum(girdi.YerelBaslik, boy, baslik))
        return Basarisiz(QStringLiteral("yerel baslik bozuk") + ad);
    veriBas = girdi.YerelBaslik + quint64(boy);
    if (veriBas > m_boyut || girdi.SikisikBoyut > m_boyut - veriBas)
        return Basarisiz(QStringLiteral("sikistirilmis veri dosyanin disina tasiyor") + ad);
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
    const QString ad = QStringLiteral(": ") + girdi.Ad;
    if (QByteArray(h + kYerelBoy, adBoy) != girdi.HamAd || Oku16(h + 8) != girdi.Yontem)
        return Basarisiz(QStringLiteral("yerel baslik merkez dizinle uyusmuyor (ad veya yontem)") + ad);
    if (girdi.Bayraklar & kBayrakVeriTanimi)
        return true;
    quint64 sikisik = Oku32(h + 18), boyut = Oku32(h + 22);
    if (sikisik == kTasma32 || boyut == kTasma32) {
        const QList<EkAlan> ekler = EkAlanlar(h + kYerelBoy + adBoy, ekBoy);
        const EkAlan* z = AlanBul(ekler, kZip64Alani);
        const int gereken = 8 * (int(boyut == kTasma32) + int(sikisik == kTasma32));
        if (!z || z->Boy < gereken)
            return Basarisiz(QStringLiteral("yerel baslikta ZIP64 alani eksik") + ad);
        const char* v = z->Veri;
        if (boyut == kTasma32) {
            boyut = Oku64(v);
            v += 8;
        }
        if (sikisik == kTasma32)
            sikisik = Oku64(v);
    }
    if (Oku32(h + 14) != girdi.Crc || sikisik != girdi.SikisikBoyut || boyut != girdi.Boyut)
        return Basarisiz(QStringLiteral("yerel baslik merkez dizinle uyusmuyor (CRC veya boyut)") + ad);
    return true;
}

QString TZipOkuyucu::Neden() const
{
    const QString onEk = m_dosya.fileName() + QStringLiteral(": ");
    return m_hata.startsWith(onEk) ? m_hata.mid(onEk.size()) : m_hata;
}

bool TZipOkuyucu::OkunabilirMi(const TZipGirdi& girdi)
{
    const QString ad = QStringLiteral(": ") + girdi.Ad;
    if (girdi.Bayraklar & kBayrakSifreli)
        return Basarisiz(QStringLiteral("sifreli girdiler desteklenmiyor") + ad);
    if (girdi.Yontem != kYontemSaklanan && girdi.Yontem != kYontemDeflate)
        return Basarisiz(QStringLiteral("desteklenmeyen sikistirma yontemi ") + QString::number(girdi.Yontem) + ad);
    if (girdi.Yontem == kYontemSaklanan && girdi.SikisikBoyut != girdi.Boyut)
        return Basarisiz(QStringLiteral("saklanan girdinin boyutlari farkli") + ad);
    return true;
}

bool TZipOkuyucu::GirdiyiOku(const TZipGirdi& girdi, const TAlici& alici)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return false;
    if (!m_dosya.seek(qint64(veriBas)))
        return Basarisiz(QStringLiteral("okuma hatasi: ") + m_dosya.errorString());
    GirdiUretici uretici(m_dosya, girdi);
    QByteArray cikis(kParca, Qt::Uninitialized);
    for (;;) {
        QString neden;
        const qint64 n = uretici.Uret(cikis.data(), cikis.size(), neden);
        if (n < 0)
            return Basarisiz(neden);
        if (n == 0)
            return true;
        if (!alici(cikis.constData(), n))
            return Basarisiz(QStringLiteral("okuma durduruldu: ") + girdi.Ad);
    }
}

std::unique_ptr<QIODevice> TZipOkuyucu::GirdiAkisi(const TZipGirdi& girdi, bool onOku)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return nullptr;
    return std::make_unique<TZipGirdiAkisi>(m_dosya.fileName(), girdi, veriBas, m_boyut, onOku);
}

QList<TZipBolum> TZipOkuyucu::Bolumler(const TZipGirdi& girdi)
{
    const QByteArray& a = girdi.BolumAlani;
    const char* p = a.constData();
    const qsizetype n = a.size();
    if (girdi.Yontem != kYontemDeflate || n < 1 + 4 + 4 || quint8(p[0]) != kBolumSurumu)
        return {};
    if (Oku32(p + n - 4) != crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(p), quint64(n - 4)))
        return {};
    const quint32 sayi = Oku32(p + 1);
    QList<TZipBolum> bolumler;
    qsizetype i = 5;
    for (quint32 k = 0; k < sayi; ++k) {
        if (n - 4 - i < 22)
            return {};
        TZipBolum b;
        b.Bas = Oku64(p + i);
        b.SikisikBas = Oku64(p + i + 8);
        b.Crc = Oku32(p + i + 16);
        const quint16 etiketBoy = Oku16(p + i + 20);
        i += 22;
        if (n - 4 - i < etiketBoy)
            return {};
        b.Etiket = QByteArray(p + i, etiketBoy);
        i += etiketBoy;
        // From the first byte on, each after the one before, both inside the entry.
        const quint64 oncekiBas = bolumler.isEmpty() ? 0 : bolumler.last().Bas;
        const quint64 oncekiSikisik = bolumler.isEmpty() ? 0 : bolumler.last().SikisikBas;
        if (bolumler.isEmpty() ? (b.Bas != 0 || b.SikisikBas != 0)
                               : (b.Bas <= oncekiBas || b.SikisikBas <= oncekiSikisik))
            return {};
        if (b.Bas >= girdi.Boyut || b.SikisikBas >= girdi.SikisikBoyut)
            return {};
        bolumler.append(std::move(b));
    }
    if (i != n - 4 || bolumler.isEmpty())
        return {};
    for (qsizetype k = 0; k < bolumler.size(); ++k) {
        const bool son = k + 1 == bolumler.size();
        bolumler[k].Boy = (son ? girdi.Boyut : bolumler[k + 1].Bas) - bolumler[k].Bas;
        bolumler[k].SikisikBoy = (son ? girdi.SikisikBoyut : bolumler[k + 1].SikisikBas) - bolumler[k].SikisikBas;
        bolumler[k].Son = son;
    }
    return bolumler;
}

namespace {

// Opens the archive again for a device of its own, at `konum`; an empty result, or the
// reason: it cannot be opened, or it is no longer the file whose directory was read.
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

// The chosen sections of an entry, one after the other (TZipOkuyucu::BolumAkisi).
class TZipBolumAkisi : public QIODevice {
public:
    TZipBolumAkisi(const QString& yol, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                   const QList<TZipBolum>& bolumler)
        : m_yol(yol), m_girdi(girdi), m_veriBas(veriBas), m_dosyaBoyutu(dosyaBoyutu), m_bolumler(bolumler)
    {}
    ~TZipBolumAkisi() override { close(); }

    bool open(OpenMode kip) override
    {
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
    void close() override
    {
        m_uretici.reset();
        m_dosya.close();
        if (isOpen())
            QIODevice::close();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* veri, qint64 boyut) override
    {
        qint64 verilen = 0;
        while (verilen < boyut) {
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
                m_uretici = std::make_unique<GirdiUretici>(m_dosya, parca, b.Son);
            }
            QString neden;
            const qint64 n = m_uretici->Uret(veri + verilen, boyut - verilen, neden);
            if (n < 0) {
                setErrorString(m_yol + QStringLiteral(": ") + neden);
                return -1;
            }
            if (n == 0)
                m_uretici.reset();
            verilen += n;
        }
        return verilen;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QString m_yol;
    const TZipGirdi m_girdi;
    const quint64 m_veriBas;
    const quint64 m_dosyaBoyutu;
    const QList<TZipBolum> m_bolumler;
    QFile m_dosya;
    qsizetype m_siradaki = 0;
    std::unique_ptr<GirdiUretici> m_uretici;
};

} // namespace

std::unique_ptr<QIODevice> TZipOkuyucu::BolumAkisi(const TZipGirdi& girdi, const QList<TZipBolum>& bolumler)
{
    QByteArray baslik;
    quint64 veriBas = 0;
    if (!OkunabilirMi(girdi) || !YerelBaslikOku(girdi, baslik, veriBas))
        return nullptr;
    if (girdi.Yontem != kYontemDeflate) {
        Basarisiz(QStringLiteral("bolumler yalniz sikistirilmis girdide okunur: ") + girdi.Ad);
        return nullptr;
    }
    return std::make_unique<TZipBolumAkisi>(m_dosya.fileName(), girdi, veriBas, m_boyut, bolumler);
}

// ---------------------------------------------------------------- TZipGirdiAkisi

namespace {

// What the read-ahead thread hands over: a piece of content, or the end (empty, with
// the reason when it was a failure).
struct Parca {
    QByteArray Veri;
    bool Son = false;
    QString Neden;
};

constexpr qsizetype kOnOkumaParcasi = 4; // pieces of kParca waiting at most

} // namespace

struct TZipGirdiAkisi::Ic {
    QString Yol;
    TZipGirdi Girdi;
    quint64 VeriBas;
    quint64 DosyaBoyutu;
    bool OnOku;

    QFile Dosya;
    std::unique_ptr<GirdiUretici> Uretici;
    bool Bitti = false;

    // Read ahead: the thread fills Kuyruk; readData empties it.
    std::thread Is;
    std::mutex Kilit;
    std::condition_variable Doldu, Bosaldi;
    std::deque<Parca> Kuyruk;
    std::deque<QByteArray> Bos; // handed-out pieces' buffers, used again (no fresh pages each time)
    bool Durdur = false;
    Parca Elde; // the piece being handed out
    qsizetype EldeKonum = 0;

    void Calis()
    {
        for (;;) {
            Parca p;
            {
                std::lock_guard<std::mutex> k(Kilit);
                if (!Bos.empty()) {
                    p.Veri = std::move(Bos.front());
                    Bos.pop_front();
                }
            }
            p.Veri.resize(kParca);
            const qint64 n = Uretici->Uret(p.Veri.data(), p.Veri.size(), p.Neden);
            if (n > 0)
                p.Veri.resize(n);
            else {
                p.Veri.clear();
                p.Son = true;
                if (n == 0)
                    p.Neden.clear();
            }
            std::unique_lock<std::mutex> k(Kilit);
            Bosaldi.wait(k, [&] { return Durdur || Kuyruk.size() < size_t(kOnOkumaParcasi); });
            if (Durdur)
                return;
            const bool son = p.Son;
            Kuyruk.push_back(std::move(p));
            Doldu.notify_one();
            if (son)
                return;
        }
    }

    void ThreadiDurdur()
    {
        if (!Is.joinable())
            return;
        {
            std::lock_guard<std::mutex> k(Kilit);
            Durdur = true;
        }
        Bosaldi.notify_all();
        Is.join();
    }
};

TZipGirdiAkisi::TZipGirdiAkisi(const QString& zipYolu, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                               bool onOku)
    : m(std::make_unique<Ic>())
{
    m->Yol = zipYolu;
    m->Girdi = girdi;
    m->VeriBas = veriBas;
    m->DosyaBoyutu = dosyaBoyutu;
    m->OnOku = onOku;
}

TZipGirdiAkisi::~TZipGirdiAkisi() { close(); }

quint64 TZipGirdiAkisi::Boyut() const { return m->Girdi.Boyut; }

bool TZipGirdiAkisi::open(OpenMode kip)
{
    if (isOpen() || (kip & WriteOnly))
        return false;
    const QString hata = ArsiviYenidenAc(m->Dosya, m->Yol, m->DosyaBoyutu, m->VeriBas);
    if (!hata.isEmpty()) {
        setErrorString(hata);
        return false;
    }
    m->Uretici = std::make_unique<GirdiUretici>(m->Dosya, m->Girdi);
    m->Bitti = false;
    m->Durdur = false;
    m->Kuyruk.clear();
    m->Elde = Parca();
    m->EldeKonum = 0;
    if (m->OnOku)
        m->Is = std::thread([this] { m->Calis(); });
    return QIODevice::open(kip | QIODevice::Unbuffered);
}

void TZipGirdiAkisi::close()
{
    m->ThreadiDurdur();
    m->Uretici.reset();
    m->Dosya.close();
    if (isOpen())
        QIODevice::close();
}

qint64 TZipGirdiAkisi::readData(char* veri, qint64 boyut)
{
    if (m->Bitti || boyut <= 0)
        return 0;
    auto hata = [&](const QString& neden) {
        setErrorString(m->Yol + QStringLiteral(": ") + neden);
        return qint64(-1);
    };
    if (!m->OnOku) {
        QString neden;
        const qint64 n = m->Uretici->Uret(veri, boyut, neden);
        if (n < 0)
            return hata(neden);
        m->Bitti = n == 0;
        return n;
    }
    if (m->EldeKonum >= m->Elde.Veri.size()) {
        std::unique_lock<std::mutex> k(m->Kilit);
        m->Doldu.wait(k, [&] { return !m->Kuyruk.empty(); });
        if (m->Elde.Veri.capacity() >= kParca)
            m->Bos.push_back(std::move(m->Elde.Veri));
        m->Elde = std::move(m->Kuyruk.front());
        m->Kuyruk.pop_front();
        m->EldeKonum = 0;
        m->Bosaldi.notify_one();
    }
    if (m->Elde.Son) {
        if (m->Is.joinable())
            m->Is.join();
        if (!m->Elde.Neden.isEmpty())
            return hata(m->Elde.Neden);
        m->Bitti = true;
        return 0;
    }
    const qint64 n = std::min<qint64>(boyut, m->Elde.Veri.size() - m->EldeKonum);
    std::memcpy(veri, m->Elde.Veri.constData() + m->EldeKonum, size_t(n));
    m->EldeKonum += n;
    return n;
}

qint64 TZipGirdiAkisi::writeData(const char*, qint64) { return -1; }
