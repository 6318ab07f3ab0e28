/*
 * Keeps the whole file as a list of text lines so that unknown content survives a load and save
 * unchanged. Yukle fills the list, and without it the document is empty. Bul scans the lines once
 * to find the first [section] with the given name, where that section ends, and its first matching
 * key. Oku and Yaz both work from that result, and Metin joins the lines back with CR LF.
 */
#include "core/IniDosyasi.h"

#include "core/Metin.h"

#include <QFile>

namespace {

bool BolumBasligi(const QString& satir, QString& ad)
{
    const QString t = satir.trimmed();
    // A header needs a '[' first and a ']' somewhere after it; "[]" gives an empty name, and
    // "[abc" is treated as an ordinary line.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('['))) {
        const qsizetype son = t.indexOf(QLatin1Char(']'));
        if (son > 0) {
            ad = t.mid(1, son - 1).trimmed();
            return true;
        }
    }
    return false;
}

bool Yorum(const QString& satir)
{
    const QString t = satir.trimmed();
    // Blank lines count as comments here, so the key search skips them.
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Section and key names match as the Windows INI service matches them: ASCII case only.

} // namespace

bool IniDosyasi::Yukle(const QString& yol)
{
    m_satirlar.clear();
    QFile f(yol);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray veri = f.readAll();
    if (veri.startsWith("\xEF\xBB\xBF"))
        veri.remove(0, 3);
    QString metin = QString::fromUtf8(veri);
    metin.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_satirlar = metin.split(QLatin1Char('\n'));
    // Text ending in a newline splits with an empty last item. Dropping it keeps "a\n" as one
    // line, so each save does not add a blank line.
    if (!m_satirlar.isEmpty() && m_satirlar.last().isEmpty())
        m_satirlar.removeLast();
    for (QString& s : m_satirlar)
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
    return true;
}

IniDosyasi::Konum IniDosyasi::Bul(const QString& bolum, const QString& anahtar) const
{
    Konum k;
    bool icinde = false;
    for (qsizetype i = 0; i < m_satirlar.size(); ++i) {
        const QString& s = m_satirlar.at(i);
        QString ad;
        if (BolumBasligi(s, ad)) {
            // The next header ends the section, so a later section with the same name is never
            // searched.
            if (icinde) {
                k.BolumSon = i;
                return k;
            }
            if (AsciiEsit(ad, bolum)) {
                icinde = true;
                k.BolumBas = i;
            }
            continue;
        }
        // Once a key is found the scan goes on only to find where the section ends; the first
        // occurrence of a key wins.
        if (!icinde || Yorum(s) || k.Anahtar >= 0)
            continue;
        const qsizetype esit = s.indexOf(QLatin1Char('='));
        // Requiring '=' past position 0 means a line like "=x" never matches any key.
        if (esit > 0 && AsciiEsit(s.left(esit).trimmed(), anahtar))
            k.Anahtar = i;
    }
    if (icinde)
        k.BolumSon = m_satirlar.size();
    return k;
}

bool IniDosyasi::Oku(const QString& bolum, const QString& anahtar, QString& deger) const
{
    const Konum k = Bul(bolum, anahtar);
    if (k.Anahtar < 0)
        return false;
    const QString& s = m_satirlar.at(k.Anahtar);
    // The value starts after the first '=', so it may itself contain '='.
    deger = s.mid(s.indexOf(QLatin1Char('=')) + 1).trimmed().left(2047);
    return true;
}

void IniDosyasi::Yaz(const QString& bolum, const QString& anahtar, const QString& deger)
{
    const QString satir = anahtar + QLatin1Char('=') + deger;
    const Konum k = Bul(bolum, anahtar);
    if (k.Anahtar >= 0) {
        m_satirlar[k.Anahtar] = satir;
        return;
    }
    if (k.BolumBas >= 0) {
        // After the section's last non-blank line, so blank separators stay below it.
        qsizetype yer = k.BolumSon;
        while (yer - 1 > k.BolumBas && m_satirlar.at(yer - 1).trimmed().isEmpty())
            --yer;
        m_satirlar.insert(yer, satir);
        return;
    }
    // With no such section, a new header and the key are appended at the end.
    m_satirlar << QLatin1Char('[') + bolum + QLatin1Char(']') << satir;
}

QByteArray IniDosyasi::Metin() const
{
    QString m;
    for (const QString& s : m_satirlar)
        m += s + QStringLiteral("\r\n");
    return m.toUtf8();
}
