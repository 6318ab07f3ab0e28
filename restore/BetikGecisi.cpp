#include "restore/BetikGecisi.h"
#include "platform/DiskeIsle.h"
#include "restore/BetikKaynagi.h"
#include "restore/BolumHaritasi.h"
#include "restore/GeciciKlasor.h"
#include "restore/uRestoreLogic.h"
#include "script/BaslikIzi.h"
#include "script/DeyimOkuyucu.h"
#include "script/Kelimeler.h"
#include "script/SatirOkuyucu.h"
#include "script/SatirSonu.h"
#include "script/TabloDeyimleri.h"

#include "core/Metin.h"
#include "tools/Dosyalar.h"
#include "tools/TemizlikBekcisi.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// A statement that creates, drops or selects a database of the script's own choosing.
bool VeritabaniDeyimi(QByteArrayView deyim)
{
    if (AsciiOnEkVar(deyim, 0, "use") && deyim.size() > 3 && (deyim[3] == ' ' || deyim[3] == '\t'))
        return true;
    for (const QByteArrayView eylem : {QByteArrayView("create"), QByteArrayView("drop")})
        for (const QByteArrayView nesne : {QByteArrayView("database"), QByteArrayView("schema")})
            if (KelimelerleBaslar(deyim, {eylem, nesne}))
                return true;
    return false;
}

// Hands the line, or the piece of one, that the reader gave last to the statement reader.
void DeyimeVer(TDeyimOkuyucu& deyim, const TSatirOkuyucu& okuyucu, QByteArrayView satir)
{
    deyim.Parca(satir, okuyucu.SatirBasi(), okuyucu.Ileri());
}

// Collects output and writes it in blocks of 64 KiB; a longer piece is written as it is.
class TamponluYazici {
public:
    explicit TamponluYazici(const QString& yol) : m_dosya(yol)
    {
        if (!m_dosya.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw KelmorHata(YazmaHatasi(UstKlasor(yol), yol + QStringLiteral(": ") + m_dosya.errorString()));
        m_tampon.reserve(kTampon);
    }
    void Ekle(QByteArrayView b)
    {
        if (m_tampon.size() + b.size() > kTampon) {
            Bosalt();
            if (b.size() >= kTampon) {
                Yaz(b);
                return;
            }
        }
        m_tampon.append(b);
    }
    void Bosalt()
    {
        if (!m_tampon.isEmpty())
            Yaz(m_tampon);
        m_tampon.resize(0);
    }

private:
    void Yaz(QByteArrayView b)
    {
        if (!TumunuYaz(m_dosya, b.data(), b.size()))
            throw KelmorHata(YazmaHatasi(UstKlasor(m_dosya.fileName()),
                                         m_dosya.fileName() + QStringLiteral(": ") + m_dosya.errorString()));
    }

    static constexpr qsizetype kTampon = 64 * 1024;
    QFile m_dosya;
    QByteArray m_tampon;
};

} // namespace

QStringList BetiktekiTablolar(TSatirOkuyucu& okuyucu)
{
    QStringList sonuc;
    QSet<QString> gorulen;
    TDeyimOkuyucu deyim;
    TTabloDeyimleri tablolar;
    QByteArrayView satir, ham;
    while (okuyucu.Sonraki(satir, ham)) {
        DeyimeVer(deyim, okuyucu, satir);
        tablolar.Oku(deyim, satir, ham);
        for (const TTabloDeyimleri::TAd& t : tablolar.Adlar()) {
            const QString ad = QString::fromUtf8(t.Ad);
            if (t.Olusturur && !ad.isEmpty() && !gorulen.contains(ad)) {
                gorulen.insert(ad);
                sonuc << ad;
            }
        }
    }
    // QString's operator< compares UTF-16 code units, with no locale rules.
    std::sort(sonuc.begin(), sonuc.end());
    return sonuc;
}

QStringList SqldekiTablolar(const QString& sqlYolu)
{
    if (!DosyaVar(sqlYolu))
        return {};
    TSatirOkuyucu okuyucu(sqlYolu);
    return BetiktekiTablolar(okuyucu);
}

// ---------------------------------------------------------------- passes

bool TTemizleyici::Sil(const TDeyimOkuyucu& deyim, QByteArrayView satir, bool satirBasi)
{
    // Only lines that begin a statement between statements: a line inside a string
    // literal or a routine body, or a data line whose values mention these words, must
    // reach the server intact.
    if (satirBasi) {
        m_sil = m_siliyor;
        if (!m_sil && deyim.BasindaSerbest()) {
            if (!deyim.Baslangiclar().isEmpty())
                m_sil = VeritabaniDeyimi(satir.sliced(deyim.Baslangiclar().first()));
            else
                m_sil = deyim.Komut() == "use" && !deyim.KomutArgumani().isEmpty();
        }
    }
    // Such a statement of several lines goes with all its lines.
    m_siliyor = m_sil && deyim.SonundaAcik();
    return m_sil;
}

TGecisIlerlemesi::TGecisIlerlemesi(const TIlerlemeProc& ilerleme, qint64 toplam)
    : m_ilerleme(ilerleme), m_toplam(toplam)
{
    m_saat.start();
}

void TGecisIlerlemesi::Bildir(qint64 okunan)
{
    if (!m_ilerleme)
        return;
    const qint64 simdi = m_saat.elapsed();
    if (m_son >= 0 && simdi - m_son < 200)
        return;
    m_son = simdi;
    IlerlemeBildir(m_ilerleme, TIlerleme::BetikKontrolu, okunan, m_toplam);
}

namespace {

// The next line (or piece) of a pass through the whole script: the checks see it and
// the progress counts it. A line too long for the server ends the pass at once: the
// script is refused, and what is left of it may be endless.
bool GecisSatiri(TSatirOkuyucu& okuyucu, QByteArrayView& satir, QByteArrayView& ham, TBetikDenetimi* denetim,
                 TGecisIlerlemesi* ilerleme)
{
    if (!okuyucu.Sonraki(satir, ham)) {
        if (denetim && okuyucu.KodHatasi())
            denetim->KodHatasiVar();
        return false;
    }
    if (denetim) {
        denetim->Satir(satir, okuyucu.SatirBasi());
        if (denetim->UzunSatir() > 0)
            return false;
    }
    if (ilerleme)
        ilerleme->Bildir(okuyucu.Okunan());
    return true;
}

} // namespace

TFiltreSonucu BetikFiltrele(TSatirOkuyucu& okuyucu, const QStringList& secili, const QString& ciktiYolu,
                            TBetikDenetimi* denetim, TGecisIlerlemesi* ilerleme)
{
    TFiltreSonucu sonuc;
    // One pass, line by line. A header block is three lines, so up to two lines wait
    // until it is known whether they begin a section; they are short (a header's first
    // two lines), every other line is copied or skipped at once. Everything is copied
    // byte for byte with its own line end.
    TamponluYazici yazici(ciktiYolu);
    yazici.Ekle(kUtf8Bom);
    TDeyimOkuyucu deyim;
    TBaslikIzi iz;
    TTabloDeyimleri tablolar;
    bool kopyala = true; // the preamble is kept
    QList<QByteArray> tutulan;
    auto ver = [&](QByteArrayView b) {
        if (kopyala)
            yazici.Ekle(b);
    };
    QByteArrayView satir, ham;
    while (GecisSatiri(okuyucu, satir, ham, denetim, ilerleme)) {
        DeyimeVer(deyim, okuyucu, satir);
        if (denetim)
            denetim->Deyim(deyim, satir);
        tablolar.Oku(deyim, satir, ham);
        // A long line's later pieces stay where its first one went; the lines its first
        // piece released went before it, once.
        const bool satirBasi = okuyucu.SatirBasi();
        const TBaslikIzi::Olay olay = satirBasi ? iz.Oku(deyim, satir, ham) : TBaslikIzi::Olay::Satir;
        for (int k = 0; satirBasi && k < iz.Birakilan(); ++k)
            ver(tutulan[k]);
        switch (olay) {
        case TBaslikIzi::Olay::Tutuldu:
            tutulan.resize(iz.Tutulan() - 1);
            tutulan.append(ham.toByteArray());
            break;
        case TBaslikIzi::Olay::Bolum:
            // A new section begins with the header's first line. The routines and
            // events belong to no table: a table restore brings none of them.
            if (!iz.Ad().isEmpty() && !sonuc.Bolumler.contains(iz.Ad()))
                sonuc.Bolumler << iz.Ad();
            // The closing lines are kept like the preamble: they put back what it set.
            // No lines were held for them (those that were went before, as released).
            kopyala = iz.Kapanis() || (!iz.Ad().isEmpty() && secili.contains(iz.Ad()));
            if (iz.Kapanis())
                tutulan.clear();
            for (const QByteArray& t : std::as_const(tutulan))
                ver(t);
            tutulan.clear();
            ver(ham);
            break;
        case TBaslikIzi::Olay::Satir:
            ver(ham);
            break;
        }
        // What is kept may touch only the chosen tables: a section that holds another
        // table's statements (a header the filter did not know) would replace it too.
        if (kopyala && !sonuc.YabanciVar) {
            for (const TTabloDeyimleri::TAd& t : tablolar.Adlar()) {
                const QString ad = QString::fromUtf8(t.Ad);
                if (t.Ad.isEmpty() || !secili.contains(ad)) {
                    sonuc.YabanciVar = true;
                    sonuc.Yabanci = ad;
                    break;
                }
            }
        }
    }
    for (int k = 0; k < iz.Tutulan(); ++k)
        ver(tutulan[k]);
    yazici.Bosalt();
    sonuc.BaslikVar = !sonuc.Bolumler.isEmpty();
    return sonuc;
}

TTemizlikSayimi TemizlikSay(TSatirOkuyucu& okuyucu, TBetikDenetimi* denetim, TGecisIlerlemesi* ilerleme,
                            TBolumHaritasi* harita)
{
    TTemizlikSayimi sayim;
    sayim.TemizBoyut = kUtf8Bom.size();
    TDeyimOkuyucu deyim;
    TTemizleyici temizleyici;
    QByteArrayView satir, ham;
    while (GecisSatiri(okuyucu, satir, ham, denetim, ilerleme)) {
        DeyimeVer(deyim, okuyucu, satir);
        if (denetim)
            denetim->Deyim(deyim, satir);
        const bool sil = temizleyici.Sil(deyim, satir, okuyucu.SatirBasi());
        if (sil)
            sayim.Silinen += okuyucu.SatirBasi() ? 1 : 0;
        else
            sayim.TemizBoyut += satir.size() + (okuyucu.SatirSonu() ? 2 : 0);
        if (harita)
            harita->Satir(deyim, satir, ham, okuyucu.SatirBasi(), okuyucu.SatirSonu(), sil);
    }
    if (harita)
        harita->Bitir(okuyucu.Okunan(), okuyucu.Utf16());
    return sayim;
}

TTemizAkis::TTemizAkis(std::unique_ptr<QIODevice> kaynak)
    : m_okuyucu(std::move(kaynak)), m_bekleyen(kUtf8Bom.toByteArray())
{}

qint64 TTemizAkis::Oku(char* hedef, qint64 boyut)
{
    if (!m_hata.isEmpty())
        return -1;
    try {
        // Whole lines are made until there is enough; a long line waits in part.
        while (!m_bitti && m_bekleyen.size() - m_bas < boyut) {
            if (m_bas > 0) {
                m_bekleyen.remove(0, m_bas);
                m_bas = 0;
            }
            QByteArrayView satir, ham;
            if (!m_okuyucu.Sonraki(satir, ham)) {
                m_bitti = true;
                break;
            }
            DeyimeVer(m_deyim, m_okuyucu, satir);
            if (m_temizleyici.Sil(m_deyim, satir, m_okuyucu.SatirBasi()))
                continue;
            m_bekleyen.append(satir.data(), satir.size());
            if (m_okuyucu.SatirSonu())
                m_bekleyen.append("\r\n", 2);
        }
    } catch (const std::exception& e) {
        m_hata = HataMesaji(e);
        return -1;
    }
    const qint64 n = std::min<qint64>(boyut, m_bekleyen.size() - m_bas);
    std::memcpy(hedef, m_bekleyen.constData() + m_bas, size_t(n));
    m_bas += n;
    return n;
}

// ---------------------------------------------------------------- the operations

QString SqlTemizle(const QString& sqlYolu, const TLogProc& log)
{
    if (!DosyaVar(sqlYolu))
        return sqlYolu;
    const QString klasor = GeciciKlasorOlustur();
    // The folder goes again when nothing was removed or when anything below fails.
    TemizlikBekcisi bekci(klasor);
    const QString yol = klasor + QStringLiteral("/temiz.sql");
    qint64 silinen = 0;
    {
        TSatirOkuyucu okuyucu(sqlYolu);
        TamponluYazici yazici(yol);
        yazici.Ekle(kUtf8Bom);
        TDeyimOkuyucu deyim;
        TTemizleyici temizleyici;
        QByteArrayView satir, ham;
        while (okuyucu.Sonraki(satir, ham)) {
            DeyimeVer(deyim, okuyucu, satir);
            if (temizleyici.Sil(deyim, satir, okuyucu.SatirBasi())) {
                silinen += okuyucu.SatirBasi() ? 1 : 0;
                continue;
            }
            yazici.Ekle(satir);
            if (okuyucu.SatirSonu())
                yazici.Ekle("\r\n");
        }
        yazici.Bosalt();
    }
    if (silinen == 0)
        return sqlYolu;
    bekci.Birak();
    Bildir(log, QStringLiteral("  ") + QString::number(silinen) +
                    QStringLiteral(" satir temizlendi (CREATE DATABASE / USE)"));
    return yol;
}

QStringList DosyadakiTablolar(const QString& dosya, const TLogProc& log)
{
    if (!DosyaVar(dosya))
        return {};
    if (!TBetikKaynagi::ArsivMi(dosya))
        return SqldekiTablolar(dosya);
    // The archive's script is read as it is inflated; nothing is extracted.
    TBetikKaynagi kaynak;
    QString hataSatiri;
    if (!kaynak.Ac(dosya, hataSatiri)) {
        Bildir(log, hataSatiri);
        return {};
    }
    QStringList tablolar;
    try {
        TSatirOkuyucu okuyucu(kaynak.Cihaz());
        tablolar = BetiktekiTablolar(okuyucu);
    } catch (const KaynakOkumaHatasi& e) {
        Bildir(log, kaynak.OkumaHatasiSatiri(e));
        return {};
    }
    for (const QString& satir : kaynak.AcilisSatirlari())
        Bildir(log, satir);
    return tablolar;
}

QByteArray BetikSonu(const QString& sqlYolu)
{
    QFile f(sqlYolu);
    if (!f.open(QIODevice::ReadOnly))
        throw KelmorHata(sqlYolu + QStringLiteral(": ") + f.errorString());
    qsizetype isaret = 0;
    const TBom tur = KodlamaBul(f.read(kKodlamaBaytlari), isaret);
    const bool utf16Le = tur == TBom::Utf16Le;
    const bool utf16Be = tur == TBom::Utf16Be;
    qint64 konum = std::max<qint64>(0, f.size() - kBetikSonuBoyu);
    if ((utf16Le || utf16Be) && konum % 2 != 0)
        ++konum; // whole UTF-16 code units only
    if (!f.seek(konum))
        throw KelmorHata(sqlYolu + QStringLiteral(": ") + f.errorString());
    QByteArray son = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw KelmorHata(sqlYolu + QStringLiteral(": ") + f.errorString());
    if (utf16Le || utf16Be) {
        QStringDecoder d(utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        son = QString(d.decode(son)).toUtf8();
    }
    return son;
}

bool TamamlanmaylaBiter(QByteArrayView son)
{
    qsizetype e = son.size();
    while (e > 0 && uchar(son[e - 1]) <= 32)
        --e;
    qsizetype b = e;
    while (b > 0 && son[b - 1] != '\n' && son[b - 1] != '\r')
        --b;
    return son.sliced(b, e - b).startsWith(kTamamlanmaSatiri);
}
