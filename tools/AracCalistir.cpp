/*
 * Turns a tool request into a process request for SurecCalistir and copies the process result
 * back, adding the system's text for any error code. The remaining functions build failure text:
 * the stall message, the stop-signal message, and the one stderr line that best explains a
 * failure. TBasarisizlik writes each failure into the caller's string and logs it.
 */
#include "tools/AracCalistir.h"

#include "platform/Sinyaller.h"
#include "platform/Sistem.h"
#include "platform/Surec.h"

#include "core/Metin.h"

#include <QDir>

AracSonucu AracCalistir(const AracIstegi& istek)
{
    SurecIstegi s;
    s.Program = istek.Program;
    s.Argumanlar = istek.Argumanlar;
    // Windows hands a program one command line, which its C runtime splits again: each
    // value goes in quoted by that runtime's rules, so a name with a quote or a folder
    // ending in a backslash arrives as it was. What is logged is the caller's line.
    s.KomutSatiri = WindowsTirnakla(QDir::toNativeSeparators(istek.Program));
    for (const QString& a : istek.Argumanlar)
        s.KomutSatiri += QLatin1Char(' ') + WindowsTirnakla(a);
    // A pipe source wins over an input file; with neither set, GirisTuru keeps its default.
    if (istek.GirisKaynagi) {
        s.GirisTuru = SurecIstegi::Giris::Akis;
        s.GirisKaynagi = istek.GirisKaynagi;
    } else if (!istek.GirisDosyasi.isEmpty()) {
        s.GirisTuru = SurecIstegi::Giris::Dosya;
        s.GirisDosyasi = istek.GirisDosyasi;
    }
    s.Basladi = istek.Basladi;
    s.Ilerleme = istek.Ilerleme;
    s.BeklemeSiniriMs = istek.BeklemeSiniriMs;
    s.SunucuYanitVeriyor = istek.SunucuYanitVeriyor;
    s.Vazgec = istek.Vazgec;
    if (istek.CiktiDosyasi.isEmpty()) {
        s.CikisTuru = SurecIstegi::Cikis::Yok;
    } else {
        s.CikisTuru = SurecIstegi::Cikis::Dosya;
        s.CikisDosyasi = istek.CiktiDosyasi;
    }
    const SurecSonucu r = SurecCalistir(s);
    AracSonucu sonuc;
    sonuc.SistemHatasi = r.SistemHatasi;
    if (r.SistemHatasi != 0)
        sonuc.SistemHataMetni = SistemHataMetni(r.SistemHatasi);
    // A tool that never started returns only the system error fields; every other field keeps its
    // default, so Basladi stays false.
    if (!r.Basladi)
        return sonuc;
    sonuc.Basladi = true;
    sonuc.DurumAlindi = r.DurumAlindi;
    sonuc.CikisKodu = r.CikisKodu;
    sonuc.Stderr = r.Stderr;
    sonuc.GirisKesildi = r.GirisKesildi;
    sonuc.Takildi = r.Takildi;
    sonuc.BeklenenMs = r.BeklenenMs;
    return sonuc;
}

void BeklemeSiniriAyarla(AracIstegi& istek, int saniye, std::function<bool()> sunucuYanitVeriyor)
{
    // Negative seconds become 0, which means no limit; 30 seconds gives 30000 ms.
    istek.BeklemeSiniriMs = qint64(qMax(saniye, 0)) * 1000;
    istek.SunucuYanitVeriyor = std::move(sunucuYanitVeriyor);
}

QString TakilmaHatasi(const QString& host, int port, const AracSonucu& sonuc)
{
    // The wait is shown in whole seconds by integer division: 45999 ms prints as 45.
    return QStringLiteral("Sunucu yanit vermiyor: %1:%2, %3 sn beklendi")
        .arg(host)
        .arg(port)
        .arg(sonuc.BeklenenMs / 1000);
}

QString DurdurmaHatasi()
{
    const QString sinyal = DurdurmaSinyali();
    return sinyal.isEmpty() ? QString() : QStringLiteral("Durdurma sinyali alindi: ") + sinyal;
}

bool HataBildirenSatir(const QString& satir)
{
    const QString kucuk = AsciiKucuk(satir);
    // A line saying both words is not an error: "Warning: error in option" gives false.
    return kucuk.contains(QLatin1String("error")) && !kucuk.contains(QLatin1String("warning")) &&
           !kucuk.contains(QLatin1String("[note]"));
}

QString BelirleyiciHataSatiri(const QString& stderrMetni)
{
    constexpr qsizetype kSinir = 300;
    QString son;
    // Carriage returns become newlines so both CRLF and bare CR split; the empty pieces this
    // leaves are skipped below.
    for (const QString& ham : QString(stderrMetni).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(u'\n')) {
        const QString satir = KirpAscii(ham);
        if (satir.isEmpty() || AsciiKucuk(satir).contains(QLatin1String("using a password")))
            continue;
        if (HataBildirenSatir(satir))
            return satir.left(kSinir);
        // Remembers the last non-empty line that is not the password warning, used when no line
        // reports an error.
        son = satir;
    }
    return son.left(kSinir);
}

bool TBasarisizlik::Bildir(const QString& hata)
{
    // m_hata refers to the caller's string, so this sets the result's Hata directly.
    m_hata = hata;
    ::Bildir(m_log, QStringLiteral("HATA: ") + hata);
    return false;
}

bool TBasarisizlik::Durduruldu()
{
    const QString hata = DurdurmaHatasi();
    if (hata.isEmpty())
        return false;
    Bildir(hata);
    return true;
}
