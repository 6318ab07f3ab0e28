#include "script/TabloDeyimleri.h"

#include "script/Kelimeler.h"

namespace {

// The patterns look at this much of a statement's beginning: the words before the
// name are short.
constexpr qsizetype kBasUzunlugu = 256;
// A statement's beginning is followed over lines up to this size: a name of 64
// characters with line feeds fits many times over.
constexpr qsizetype kBekleyenSiniri = 4096;

// Whether the quoted name that opens at `i` closes before the end of `s` (a doubled
// quote stays inside).
bool TirnakKapanir(QByteArrayView s, qsizetype i)
{
    const char tirnak = s[i];
    for (qsizetype k = i + 1; k < s.size(); ++k) {
        if (s[k] != tirnak)
            continue;
        if (k + 1 < s.size() && s[k + 1] == tirnak)
            ++k;
        else
            return true;
    }
    return false;
}

} // namespace

TTabloDeyimleri::TTabloDeyimleri()
    // The statement's words up to its (first) name; a version comment may hold IF
    // [NOT] EXISTS. It sees one byte per character (Latin-1), so its offsets are byte
    // offsets; the names after it are read by AdOku.
    : m_olusturma(QStringLiteral(R"(\ACREATE\s+(?:OR\s+REPLACE\s+)?(?:TABLE|VIEW)\b)"
                                 R"((?:\s*(?:/\*!\d*)?\s*IF\s+NOT\s+EXISTS\b(?:\s*\*/)?)?\s*)"),
                  QRegularExpression::CaseInsensitiveOption),
      m_silme(QStringLiteral(R"(\ADROP\s+(?:TABLE|VIEW)\b(?:\s*(?:/\*!\d*)?\s*IF\s+EXISTS\b(?:\s*\*/)?)?\s*)"),
              QRegularExpression::CaseInsensitiveOption)
{}

void TTabloDeyimleri::Oku(const TDeyimOkuyucu& deyim, QByteArrayView satir, QByteArrayView ham)
{
    m_adlar.clear();
    if (!m_bekleyen.isEmpty()) {
        m_bekleyen += satir;
        if (Coz(m_bekleyen) == Okuma::Eksik) {
            if (m_bekleyen.size() < kBekleyenSiniri) {
                m_bekleyen += ham.sliced(satir.size());
                return;
            }
            m_adlar.append({QByteArray(), m_bekleyen[0] == 'C' || m_bekleyen[0] == 'c'});
        }
        m_bekleyen.clear();
    }
    for (const qsizetype bas : deyim.Baslangiclar()) {
        // A byte test first keeps the pattern engine away from every statement that
        // cannot be one of these (all the data).
        const char c = satir[bas];
        if (c != 'C' && c != 'c' && c != 'D' && c != 'd')
            continue;
        // Only the line's last statement can run on: its name is still open.
        if (Coz(satir.sliced(bas)) == Okuma::Eksik)
            m_bekleyen = ham.sliced(bas).toByteArray();
    }
}

TTabloDeyimleri::Okuma TTabloDeyimleri::Coz(QByteArrayView bas)
{
    const bool olusturur = bas[0] == 'C' || bas[0] == 'c';
    const QRegularExpressionMatch m =
        (olusturur ? m_olusturma : m_silme).match(QString::fromLatin1(bas.first(std::min(bas.size(), kBasUzunlugu))));
    if (!m.hasMatch())
        return Okuma::Degil;
    QList<TAd> adlar;
    qsizetype i = m.capturedEnd(0);
    for (;;) {
        i = BosluklariAtla(bas, i);
        if (i >= bas.size())
            return Okuma::Eksik; // the name is on a line of its own
        const bool tirnakli = bas[i] == '`' || bas[i] == '"';
        if (tirnakli && !TirnakKapanir(bas, i))
            return Okuma::Eksik;
        QByteArray ad = AdOku(bas, i);
        if (ad.isEmpty())
            return Okuma::Degil;
        i = BosluklariAtla(bas, i);
        // A qualified name whose table part is still open.
        if (i < bas.size() && bas[i] == '.')
            return Okuma::Eksik;
        adlar.append({std::move(ad), olusturur});
        // A DROP may name several; a CREATE names one.
        if (olusturur || i >= bas.size() || bas[i] != ',')
            break;
        ++i;
    }
    m_adlar.append(adlar);
    return Okuma::Tamam;
}
