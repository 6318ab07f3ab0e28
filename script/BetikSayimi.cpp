#include "script/BetikSayimi.h"

#include "script/BaslikIzi.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// How much of a statement is looked at to tell what it creates: the dump tool's
// clauses before the name are short.
constexpr qsizetype kDeyimBasi = 512;

// Built per call: a pattern object is not shared between threads. It sees one byte per
// character (Latin-1), so its offsets are byte offsets.
QRegularExpression NesneKalibi()
{
    static const QString kTanimlayan = QStringLiteral(R"((?:`(?:[^`]|``)*`|'(?:[^'\\]|\\.|'')*'|[\w.$%:-]+))");
    return QRegularExpression(
        QStringLiteral(R"(\ACREATE\s+(?:OR\s+REPLACE\s+)?(?:ALGORITHM\s*=\s*\w+\s+)?)") +
            QStringLiteral(R"((?:DEFINER\s*=\s*%1(?:\s*@\s*%1)?(?:\s*\(\s*\))?\s+)?)").arg(kTanimlayan) +
            QStringLiteral(R"((?:SQL\s+SECURITY\s+\w+\s+)?(?:AGGREGATE\s+)?)"
                           R"((TABLE|VIEW|PROCEDURE|FUNCTION|TRIGGER|EVENT)\b(?:\s+IF\s+NOT\s+EXISTS\b)?\s*)"),
        QRegularExpression::CaseInsensitiveOption);
}

// The statement's text without the markers of version comments ("/*!50003 ", "/*M!100000 ",
// "*/"), which the server reads through.
QByteArray IsaretsizMetin(QByteArrayView metin)
{
    QByteArray sonuc;
    sonuc.reserve(metin.size());
    for (qsizetype i = 0; i < metin.size();) {
        if (metin.sliced(i).startsWith("/*!") || metin.sliced(i).startsWith("/*M!")) {
            i += metin[i + 2] == 'M' ? 4 : 3;
            while (i < metin.size() && metin[i] >= '0' && metin[i] <= '9')
                ++i;
            sonuc.append(' ');
            continue;
        }
        if (metin.sliced(i).startsWith("*/")) {
            i += 2;
            sonuc.append(' ');
            continue;
        }
        sonuc.append(metin[i++]);
    }
    return sonuc;
}

// Skips blanks and then `kelime` (any case) when it stands at `i` as a whole word.
bool KelimeAtla(QByteArrayView metin, qsizetype& i, QByteArrayView kelime)
{
    qsizetype k = i;
    while (k < metin.size() && uchar(metin[k]) <= 32)
        ++k;
    if (!AsciiOnEkVar(metin, k, kelime))
        return false;
    const qsizetype son = k + kelime.size();
    if (son < metin.size()) {
        const char c = metin[son];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            return false;
    }
    i = son;
    return true;
}

void Bosluklari(QByteArrayView metin, qsizetype& i)
{
    while (i < metin.size() && uchar(metin[i]) <= 32)
        ++i;
}

} // namespace

TNesneTuru OlusturulanNesne(QByteArrayView deyimBasi, QByteArray& ad)
{
    ad.clear();
    const QByteArray metin = IsaretsizMetin(deyimBasi);
    const QRegularExpressionMatch m = NesneKalibi().match(QString::fromLatin1(metin));
    if (!m.hasMatch())
        return TNesneTuru::Yok;
    qsizetype i = m.capturedEnd(0);
    ad = AdOku(metin, i);
    if (ad.isEmpty())
        return TNesneTuru::Yok;
    const QString tur = m.captured(1).toUpper();
    if (tur == QLatin1String("TABLE"))
        return TNesneTuru::Tablo;
    if (tur == QLatin1String("VIEW"))
        return TNesneTuru::Gorunum;
    if (tur == QLatin1String("TRIGGER"))
        return TNesneTuru::Tetikleyici;
    if (tur == QLatin1String("EVENT"))
        return TNesneTuru::Olay;
    // A procedure and a function may share a name.
    ad.prepend(tur == QLatin1String("PROCEDURE") ? "p:" : "f:");
    return TNesneTuru::Rutin;
}

void TBetikSayaci::Satir(const TDeyimOkuyucu& deyim, QByteArrayView satir)
{
    Q_ASSERT(deyim.GruplariSayiyor());
    const QList<qsizetype>& baslar = deyim.Baslangiclar();
    const QList<qint64>& gruplar = deyim.BaslangicGruplari();
    DeyimSurer(satir.first(baslar.isEmpty() ? satir.size() : baslar.first()));
    for (qsizetype k = 0; k < baslar.size(); ++k) {
        const qsizetype son = k + 1 < baslar.size() ? baslar[k + 1] : satir.size();
        DeyimBitir(gruplar[k]);
        DeyimBasla(satir.sliced(baslar[k], son - baslar[k]), gruplar[k]);
    }
    m_sonGrup = deyim.Gruplar();
    if (!deyim.SonundaAcik())
        DeyimBitir(m_sonGrup);
}

void TBetikSayaci::Bitir() { DeyimBitir(m_sonGrup); }

void TBetikSayaci::DeyimBasla(QByteArrayView parca, qint64 grup)
{
    const char c = parca.isEmpty() ? 0 : parca[0];
    if (c == 'C' || c == 'c') {
        m_basAcik = true;
        m_bas = parca.first(std::min(parca.size(), kDeyimBasi)).toByteArray();
        return;
    }
    qsizetype i = 0;
    if (!KelimeAtla(parca, i, "insert") && !KelimeAtla(parca, i, "replace"))
        return;
    for (const QByteArrayView kelime : {"low_priority", "delayed", "high_priority", "ignore", "into"})
        KelimeAtla(parca, i, kelime);
    Bosluklari(parca, i);
    const QByteArray ad = AdOku(parca, i);
    if (ad.isEmpty())
        return;
    m_ekleme = true;
    m_ekTablo = QString::fromUtf8(ad);
    Bosluklari(parca, i);
    // A parenthesis right after the name opens the column list, not a tuple. (Nothing
    // before the name opens a group: the statement's words and a quoted name.)
    m_ekBas = grup + (i < parca.size() && parca[i] == '(' ? 1 : 0);
}

void TBetikSayaci::DeyimSurer(QByteArrayView parca)
{
    if (parca.isEmpty())
        return;
    if (m_basAcik && m_bas.size() < kDeyimBasi) {
        m_bas.append(' ');
        m_bas.append(parca.first(std::min(parca.size(), kDeyimBasi - m_bas.size())));
    }
}

void TBetikSayaci::DeyimBitir(qint64 grup)
{
    if (m_ekleme)
        m_satirlar[m_ekTablo] += std::max<qint64>(0, grup - m_ekBas);
    m_ekleme = false;
    if (!m_basAcik)
        return;
    m_basAcik = false;
    QByteArray ad;
    const TNesneTuru tur = OlusturulanNesne(m_bas, ad);
    if (tur != TNesneTuru::Yok)
        m_nesneler[int(tur)].insert(QString::fromUtf8(ad));
}

QStringList TBetikSayaci::Tablolar() const
{
    QStringList sonuc;
    for (const QString& t : Nesneler(TNesneTuru::Tablo))
        if (!Nesneler(TNesneTuru::Gorunum).contains(t))
            sonuc << t;
    std::sort(sonuc.begin(), sonuc.end());
    return sonuc;
}

qint64 TBetikSayaci::ToplamSatir() const
{
    qint64 toplam = 0;
    for (const qint64 n : m_satirlar)
        toplam += n;
    return toplam;
}
