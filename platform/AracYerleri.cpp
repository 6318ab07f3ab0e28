/*
 * Lists the folders where the server's command-line tools may be installed and keeps those holding
 * a dump tool. Adaylar gathers raw candidates for each platform. AracKlasoruAdaylari cleans each
 * path, converts it to native separators and drops case-insensitive duplicates, keeping the first.
 * DumpAraciVar looks for a file named by kDumpAraciAdlari plus AracUzantisi(), and
 * DumpAraciOlanKlasorler applies it to the candidates in order.
 */
#include "platform/AracYerleri.h"

#include "platform/Sistem.h"
#include "platform/Yollar.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

#ifdef _WIN32
// The "bin" folders of `desen` ("MariaDB *") under `kok`, newest version first: a
// numeric sort, so that 10.11 comes before 10.6.
QStringList SurumKlasorleri(const QString& kok, const QString& desen)
{
    QStringList adlar = QDir(kok).entryList({desen}, QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator sirala;
    sirala.setNumericMode(true);
    // A descending compare in numeric mode puts "MariaDB 10.11" before "MariaDB 10.6", because 11
    // is greater than 6; plain text order would put 10.6 first.
    std::sort(adlar.begin(), adlar.end(), [&](const QString& a, const QString& b) { return sirala.compare(a, b) > 0; });
    QStringList sonuc;
    for (const QString& ad : adlar)
        sonuc << QDir(kok).filePath(ad + QStringLiteral("/bin"));
    return sonuc;
}

// Every installer leaves its product in the uninstall list; MariaDB's and MySQL's give
// their install folder there. MySQL's own key names it too.
QStringList KayitDefterindekiler()
{
    QStringList sonuc;
    // Both the native view and the WOW6432Node view are read, since 32-bit installers register
    // under the latter.
    for (const char* anahtar :
         {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
          "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}) {
        // Each subkey is one installed product. A missing DisplayName or InstallLocation reads as
        // an empty string, so the product is skipped.
        QSettings liste(QString::fromLatin1(anahtar), QSettings::NativeFormat);
        for (const QString& urun : liste.childGroups()) {
            const QString ad = liste.value(urun + QStringLiteral("/DisplayName")).toString();
            const QString yer = liste.value(urun + QStringLiteral("/InstallLocation")).toString();
            if (!yer.isEmpty() &&
                (ad.startsWith(QLatin1String("MariaDB")) || ad.startsWith(QLatin1String("MySQL Server"))))
                sonuc << QDir(QDir::fromNativeSeparators(yer)).filePath(QStringLiteral("bin"));
        }
    }
    QSettings mysql(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MySQL AB"), QSettings::NativeFormat);
    for (const QString& urun : mysql.childGroups()) {
        const QString yer = mysql.value(urun + QStringLiteral("/Location")).toString();
        if (!yer.isEmpty())
            sonuc << QDir(QDir::fromNativeSeparators(yer)).filePath(QStringLiteral("bin"));
    }
    return sonuc;
}

QStringList Adaylar()
{
    // The folder from VarsayilanBinYolu comes first, so it leads the final list.
    QStringList sonuc{QDir::fromNativeSeparators(VarsayilanBinYolu())};
    // These variables may name the same folder; the resulting duplicates are removed in
    // AracKlasoruAdaylari.
    for (const char* degisken : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"}) {
        const QString kok = qEnvironmentVariable(degisken);
        if (kok.isEmpty())
            continue;
        sonuc << SurumKlasorleri(kok, QStringLiteral("MariaDB *"));
        sonuc << SurumKlasorleri(kok + QStringLiteral("/MySQL"), QStringLiteral("MySQL Server *"));
    }
    return sonuc + KayitDefterindekiler();
}
#else
QStringList Adaylar()
{
    return {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/mysql/bin")};
}
#endif

} // namespace

QStringList AracKlasoruAdaylari()
{
    QStringList sonuc;
    for (const QString& aday : Adaylar()) {
        // The path is cleaned on forward slashes and then made native, so "C:/Program
        // Files//MariaDB 11/bin/" and "C:\Program Files\MariaDB 11\bin" collapse into one entry.
        const QString temiz = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(aday)));
        if (!sonuc.contains(temiz, Qt::CaseInsensitive))
            sonuc << temiz;
    }
    return sonuc;
}

bool DumpAraciVar(const QString& klasor)
{
    // A blank setting means no folder, not the current directory.
    if (klasor.trimmed().isEmpty())
        return false;
    const QDir d(QDir::fromNativeSeparators(klasor));
    for (const char* ad : kDumpAraciAdlari)
        if (QFileInfo(d.filePath(QLatin1String(ad) + AracUzantisi())).isFile())
            return true;
    return false;
}

QStringList DumpAraciOlanKlasorler()
{
    QStringList sonuc;
    for (const QString& klasor : AracKlasoruAdaylari())
        if (DumpAraciVar(klasor))
            sonuc << klasor;
    return sonuc;
}
