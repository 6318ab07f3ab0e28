/*
 * Holds the shared pieces of the command line. These are: which command the first word asks for,
 * the program name used in usage texts, and the path by which a failure reaches the log, standard
 * error and a list kept for later. It also builds the help, version and no-display texts. The
 * program name and the failure list are process-wide state read and changed only under one mutex.
 * main sets the name once, and YazilanHataSatirlari returns a copy of every line HataSatiri
 * recorded so far.
 */
#include "app/KomutSatiri.h"

#include "core/Metin.h"
#include "core/uConfig.h"
#include "core/uLog.h"
#include "platform/Sistem.h"
#include "platform/Yollar.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <cstdio>

namespace {
QMutex g_kilit;
QString g_programAdi;
QStringList g_hataSatirlari;

// Converts to the local 8-bit encoding and flushes at once, so nothing written waits in the C
// stream buffer.
void Yaz(FILE* akim, const QString& metin)
{
    const QByteArray b = metin.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), akim);
    std::fflush(akim);
}
} // namespace

KomutModu KomutModuBul(const QStringList& argumanlar)
{
    if (argumanlar.isEmpty())
        return KomutModu::Pencereli;
    const QString& ilk = argumanlar.first();
    // The slash commands compare through AsciiEsit, while the dash options below must match
    // exactly.
    if (AsciiEsit(ilk, u"/yedek"))
        return KomutModu::Yedek;
    if (AsciiEsit(ilk, u"/geriyukle"))
        return KomutModu::GeriYukle;
    if (AsciiEsit(ilk, u"/dogrula"))
        return KomutModu::Dogrula;
    if (AsciiEsit(ilk, u"/zamanla"))
        return KomutModu::Zamanla;
    if (ilk == QLatin1String("--help") || ilk == QLatin1String("-h"))
        return KomutModu::Yardim;
    if (ilk == QLatin1String("--version"))
        return KomutModu::Surum;
    // Any other first word, an unknown option included, falls through to the window.
    return KomutModu::Pencereli;
}

QString ProgramAdi()
{
    QMutexLocker l(&g_kilit);
    // Until main sets a name, the fallback is the product name with AracUzantisi appended.
    return g_programAdi.isEmpty() ? QStringLiteral("KelmorBackup") + AracUzantisi() : g_programAdi;
}

void ProgramAdiAyarla(const QString& ad)
{
    QMutexLocker l(&g_kilit);
    g_programAdi = ad;
}

void HataSatiri(const QString& satir)
{
    {
        QMutexLocker l(&g_kilit);
        g_hataSatirlari << satir;
    }
    LogYaz(satir);
    StandartHataya(satir + QLatin1Char('\n'));
}

void UyariysaHatayaYaz(const QString& satir, const QString& onek)
{
    static const QString kUyari = QStringLiteral("UYARI: ");
    // Blanks are trimmed before the prefix test, and the line goes only to standard error here,
    // not to the log: "  UYARI: disk low" with onek "db=a: " prints "UYARI: db=a: disk low".
    const QString kirpik = KirpAscii(satir);
    if (kirpik.startsWith(kUyari))
        StandartHataya(kUyari + onek + kirpik.mid(kUyari.size()) + QLatin1Char('\n'));
}

QStringList YazilanHataSatirlari()
{
    QMutexLocker l(&g_kilit);
    return g_hataSatirlari;
}

void StandartCikisa(const QString& metin) { Yaz(stdout, metin); }
void StandartHataya(const QString& metin) { Yaz(stderr, metin); }

QString SurumMetni(const QString& surum) { return QStringLiteral("KelmorBackup ") + surum + QLatin1Char('\n'); }

QString YardimMetni(const QString& surum)
{
    const QString p = ProgramAdi();
    const QString ayarlar = QDir::toNativeSeparators(AyarDosyasi());
    TKelmorAyar ayar;
    AyarlariYukle(ayar); // only read: --help writes nothing
    QString yedekler;
    // When the folder cannot be resolved, help shows the setting as written instead of failing.
    if (!KlasoruCoz(ayar.YedekKlasoru, yedekler))
        yedekler = ayar.YedekKlasoru;
    QString t;
    t += QStringLiteral("KelmorBackup %1 — MariaDB/MySQL yedekleme ve geri yükleme\n\n").arg(surum);
    t += QStringLiteral("Kullanım:\n");
    t += QStringLiteral("  %1\n      Pencereyi açar: yedek ve geri yükleme sihirbazları, ayarlar.\n").arg(p);
    t += QStringLiteral("  %1 /yedek <dbadi> [dbadi ...]\n"
                        "      Her veritabanının tam yedeğini sırayla alır; her biri için eksiksiz en yeni\n"
                        "      10 tam yedek kalır, onlardan eski dosyalar silinir.\n")
             .arg(p);
    t += QStringLiteral("  %1 /geriyukle <dosya> <dbadi> [tablo ...]\n"
                        "      Bir .sql veya .zip yedeği veritabanına yükler (veritabanı yoksa oluşturulur,\n"
                        "      varsa sormadan üzerine yüklenir): tümünü ya da yalnızca adı verilen tabloları.\n")
             .arg(p);
    t += QStringLiteral("  %1 /dogrula <dosya> [--tam]\n"
                        "      Yedeğin geri yüklenebildiğini kanıtlar: sunucusuz arşiv denetimi (CRC'ler, \"-- Dump\n"
                        "      completed\", her deyim sonuna kadar); --tam ile geçici bir veritabanına deneme geri\n"
                        "      yüklemesi ve sayıların karşılaştırılması. Özet standart çıkışa yazılır.\n")
             .arg(p);
    t += QStringLiteral("  %1 /zamanla [HH:MM <dbadi> [dbadi ...] | --kaldir]\n"
                        "      Her gece HH:MM'de /yedek'i çalıştıran zamanlamayı kurar (öncekinin yerine),\n"
                        "      --kaldir ile kaldırır; yalnız /zamanla: zamanlamayı ve sonraki çalışmayı gösterir.\n")
             .arg(p);
    t += QStringLiteral("  %1 --help | -h\n      Bu yardımı gösterir.\n").arg(p);
    t += QStringLiteral("  %1 --version\n      Sürümü gösterir.\n\n").arg(p);
    t += QStringLiteral("Çıkış kodları:\n"
                        "  0  başarılı; hiçbir şey yazılmaz\n"
                        "  1  başarısız; neden standart hataya ve loga yazılır (birden çok veritabanında:\n"
                        "     en az biri başarısız, her biri adıyla)\n"
                        "  2  hatalı kullanım; kullanım satırı standart hataya yazılır\n\n");
    t += QStringLiteral("Dosyalar:\n");
    t += QStringLiteral("  Ayarlar:  %1%2\n")
             .arg(ayarlar,
                  QFileInfo::exists(AyarDosyasi()) ? QString() : QStringLiteral(" (henüz yok: varsayılanlar geçerli)"));
    t += QStringLiteral("  Log:      %1 (önceki çalıştırmalar: .1 ... .5)\n")
             .arg(QDir::toNativeSeparators(LogDosyasi()));
    t += QStringLiteral("  Yedekler: %1\n").arg(QDir::toNativeSeparators(yedekler));
    return t;
}

QString EkranYokMetni(const QString& neden)
{
    // %1 appears twice, so the program name both opens the line and ends the hint, as in "prog:
    // pencere açılamıyor: ... Komut satırı için: prog --help".
    return QStringLiteral("%1: pencere açılamıyor: %2. Komut satırı için: %1 --help\n").arg(ProgramAdi(), neden);
}

QString AyarDosyasiSatiri()
{
    const QString yol = AyarDosyasi();
    // The note tells the reader of the log when the run fell back to the default settings.
    return QStringLiteral("Ayar dosyasi: ") + QDir::toNativeSeparators(yol) +
           (QFileInfo::exists(yol) ? QString() : QStringLiteral(" (yok, varsayilan ayarlar)"));
}
