/*
 * Qt Test cases for the settings file. They cover defaults when no file exists, the exact CRLF
 * layout of a save and lenient parsing of odd values. They also check password scrambling round
 * trips, keeping foreign sections and comments, a failed save that leaves the old file, and
 * owner-only file and folder modes. Before each test, init points the executable's folder at one
 * temporary folder and deletes the settings file there, so no test sees another's file. main also
 * serves as a helper: started with a single special argument it only saves twice, so one test can
 * trace this same binary under strace.
 */
#include "core/Ortak.h"
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/SistemIzi.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The one argument that makes main save twice instead of running the tests.
const char kIzIcinKaydet[] = "--iz-icin-kaydet";

// The file is removed first so the first save creates it and the second replaces it, the two cases
// the trace test expects in that order; the folder comes from the environment because the traced
// child has no m_dir.
int IzIcinIkiKezKaydet()
{
    ExeKlasoruAyarla(qEnvironmentVariable("KELMOR_IZ_KLASORU"));
    QFile::remove(AyarDosyasi());
    TKelmorAyar a;
    VarsayilanAyar(a);
    AyarlariKaydet(a);
    a.Host = QStringLiteral("yeni");
    AyarlariKaydet(a);
    return 0;
}

} // namespace

// m_dir lives as long as the test object and is the settings folder for every test.
class TestConfig : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes raw bytes, so tests can feed LF endings, odd case and blanks that a save never
    // produces.
    void iniYaz(const QByteArray& icerik) { DosyaYaz(AyarDosyasi(), icerik); }

private Q_SLOTS:
    // Runs before each test function.
    void init()
    {
        ExeKlasoruAyarla(m_dir.path());
        QFile::remove(AyarDosyasi());
    }

    void checkValueOfScrambling()
    {
        // One fixed stored value checked in both directions; an empty password stays empty both
        // ways.
        QCOMPARE(SifreKodla(QStringLiteral("vabnek407")), QStringLiteral("OwQQGAo6QVFZ"));
        QCOMPARE(SifreCoz(QStringLiteral("OwQQGAo6QVFZ")), QStringLiteral("vabnek407"));
        QCOMPARE(SifreKodla(QString()), QString());
        QCOMPARE(SifreCoz(QString()), QString());
        // Line breaks and padding in a stored value are skipped.
        QCOMPARE(SifreCoz(QStringLiteral("OwQQ\r\nGAo6QVFZ==")), QStringLiteral("vabnek407"));
    }

    // Loading with no file gives defaults and must not create one.
    void missingFileGivesDefaultsAndCreatesNothing()
    {
        TKelmorAyar a;
        AyarlariYukle(a);
        QCOMPARE(a.Host, QStringLiteral("localhost"));
        QCOMPARE(a.Port, 3307);
        QCOMPARE(a.Kullanici, QStringLiteral("root"));
        QCOMPARE(a.Sifre, QStringLiteral("vabnek407"));
        const QString exe = QCoreApplication::applicationFilePath();
        QCOMPARE(a.BinYolu, TestPlatformu::VarsayilanBinYolu(exe));
        QCOMPARE(a.YedekKlasoru, TestPlatformu::VarsayilanYedekKlasoru(exe));
        QVERIFY(a.ZipYap);
        QVERIFY(a.AyarSifresi.isEmpty() && a.SonYedek.isEmpty() && a.SonYedekDosya.isEmpty());
        QVERIFY(!AyarDosyasiVarMi());
    }

    void defaultsSavedWithAllTenKeys()
    {
        TKelmorAyar a;
        VarsayilanAyar(a);
        AyarlariKaydet(a);
        QVERIFY(AyarDosyasiVarMi());
        const QString exe = QCoreApplication::applicationFilePath();
        // The exact bytes of a default save: four sections, ten keys and CRLF after every line.
        const QByteArray beklenen =
            "[Baglanti]\r\nHost=localhost\r\nPort=3307\r\nKullanici=root\r\n"
            "Sifre=OwQQGAo6QVFZ\r\nBinYolu=" +
            TestPlatformu::VarsayilanBinYolu(exe).toUtf8() +
            "\r\n[Yedek]\r\nKlasor=" + TestPlatformu::VarsayilanYedekKlasoru(exe).toUtf8() +
            "\r\nZipYap=1\r\nDogrulama=1\r\n[Guvenlik]\r\nAyarSifresi=\r\n[Durum]\r\nSonYedek=\r\n"
            "SonYedekDosya=\r\nSonYedekDogrulandi=0\r\n";
        QCOMPARE(DosyaOku(AyarDosyasi()), beklenen);
        YALNIZ_POSIX("file modes");
        // Group and other read and write bits must all be clear on the saved file.
        const auto baskalari =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(AyarDosyasi()) & baskalari, QFileDevice::Permissions());
        TKelmorAyar b;
        AyarlariYukle(b);
        // Loading back what was saved gives a struct equal to the one saved.
        QCOMPARE(b, a);
    }

    void valuesReadFromFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("port abc") << QByteArray("[Baglanti]\nPort=abc\n") << "Port"
                                  << "3307";
        QTest::newRow("port empty") << QByteArray("[Baglanti]\nPort=\n") << "Port"
                                    << "3307";
        // 0x0CEA is 12·256 + 14·16 + 10 = 3306, so hex values are accepted with either case of the
        // x.
        QTest::newRow("port hex") << QByteArray("[Baglanti]\nPort=0x0CEA\n") << "Port"
                                  << "3306";
        QTest::newRow("port HEX") << QByteArray("[Baglanti]\nPort=0X0cea\n") << "Port"
                                  << "3306";
        // Section and key names match in any case, and blanks around key and value are trimmed.
        QTest::newRow("port blanks") << QByteArray("[baglanti]\r\n  port =  3310  \r\n") << "Port"
                                     << "3310";
        QTest::newRow("zip 0") << QByteArray("[Yedek]\nZipYap=0\n") << "ZipYap"
                               << "0";
        // Only 0 turns ZipYap off; 2, false and an empty value all leave it on.
        QTest::newRow("zip 2") << QByteArray("[Yedek]\nZipYap=2\n") << "ZipYap"
                               << "1";
        QTest::newRow("zip false") << QByteArray("[Yedek]\nZipYap=false\n") << "ZipYap"
                                   << "1";
        QTest::newRow("zip empty") << QByteArray("[Yedek]\nZipYap=\n") << "ZipYap"
                                   << "1";
        // The proof after each backup: a value out of range proves as much as the default.
        QTest::newRow("proof 0") << QByteArray("[Yedek]\nDogrulama=0\n") << "Dogrulama"
                                 << "0";
        // Dogrulama keeps values 0 to 2; 3 and -1 fall back to 1.
        QTest::newRow("proof 2") << QByteArray("[Yedek]\nDogrulama=2\n") << "Dogrulama"
                                 << "2";
        QTest::newRow("proof 3") << QByteArray("[Yedek]\nDogrulama=3\n") << "Dogrulama"
                                 << "1";
        QTest::newRow("proof -1") << QByteArray("[Yedek]\nDogrulama=-1\n") << "Dogrulama"
                                  << "1";
        // The clients of a whole restore: a count of at least one, else the machine's default.
        const QString paralel = QString::number(VarsayilanParalellik());
        QTest::newRow("clients 3") << QByteArray("[Yedek]\nGeriYuklemeParalel=3\n") << "GeriYuklemeParalel"
                                   << "3";
        QTest::newRow("clients 1") << QByteArray("[Yedek]\nGeriYuklemeParalel=1\n") << "GeriYuklemeParalel"
                                   << "1";
        // Counts below 1, non-numbers and an absent key all give VarsayilanParalellik().
        QTest::newRow("clients 0") << QByteArray("[Yedek]\nGeriYuklemeParalel=0\n") << "GeriYuklemeParalel" << paralel;
        QTest::newRow("clients abc") << QByteArray("[Yedek]\nGeriYuklemeParalel=abc\n") << "GeriYuklemeParalel"
                                     << paralel;
        QTest::newRow("clients missing") << QByteArray("[Yedek]\nZipYap=1\n") << "GeriYuklemeParalel" << paralel;
        QTest::newRow("no Sifre key: empty password") << QByteArray("[Baglanti]\nHost=h\n") << "Sifre"
                                                      << "";
        QTest::newRow("no Host key: default host") << QByteArray("[Baglanti]\nSifre=\n") << "Host"
                                                   << "localhost";
        QTest::newRow("empty Host value") << QByteArray("[Baglanti]\nHost=\n") << "Host"
                                          << "";
        // A password stored unscrambled does not load as itself; this row expects it to load
        // empty.
        QTest::newRow("plain Sifre is unscrambled") << QByteArray("[Baglanti]\nSifre=secret\n") << "Sifre"
                                                    << "";
        // A 3000-character value is cut to 2047 characters.
        QTest::newRow("long value cut") << QByteArray("[Durum]\nSonYedekDosya=" + QByteArray(3000, 'x') + "\n")
                                        << "SonYedekDosya" << QString(2047, QLatin1Char('x'));
        // A key is taken only from its own section: Host before any header, or under [Yedek], is
        // ignored.
        QTest::newRow("key outside its section") << QByteArray("Host=x\n[Yedek]\nHost=y\n") << "Host"
                                                 << "localhost";
    }

    void valuesReadFromFile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, alan);
        QFETCH(QString, beklenen);
        iniYaz(ini);
        TKelmorAyar a;
        AyarlariYukle(a);
        // Any field name not listed falls through to SonYedekDosya.
        const QString deger = alan == QLatin1String("Port")                 ? QString::number(a.Port)
                              : alan == QLatin1String("ZipYap")             ? QString::number(int(a.ZipYap))
                              : alan == QLatin1String("Dogrulama")          ? QString::number(a.Dogrulama)
                              : alan == QLatin1String("GeriYuklemeParalel") ? QString::number(a.GeriYuklemeParalel)
                              : alan == QLatin1String("Sifre")              ? a.Sifre
                              : alan == QLatin1String("Host")               ? a.Host
                                                                            : a.SonYedekDosya;
        QCOMPARE(deger, beklenen);
    }

    // A file that is there but cannot be read is read as one without keys: the default
    // password never stands in for the stored one.
    void unreadableFileGivesEmptyPasswords()
    {
        // A folder where the file should be cannot be read, even by root.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("ayarlar.ini")));
        TKelmorAyar b;
        AyarlariYukle(b);
        // The folder is removed before the comparisons, because a failed QCOMPARE returns at once
        // and would leave it in the way of later tests.
        QDir(m_dir.path()).rmdir(QStringLiteral("ayarlar.ini"));
        QCOMPARE(b.Sifre, QString());
        QCOMPARE(b.AyarSifresi, QString());
        QCOMPARE(b.Host, QStringLiteral("localhost"));
        QCOMPARE(b.Port, 3307);
        YALNIZ_POSIX("a file without read permission");
        if (!TestPlatformu::HerYereYazar()) {
            // A file without read permission, for an ordinary user.
            TKelmorAyar a;
            VarsayilanAyar(a);
            a.AyarSifresi = QStringLiteral("gate");
            AyarlariKaydet(a);
            // Only the owner's write bit is left, so an ordinary user cannot read the file.
            QVERIFY(QFile::setPermissions(AyarDosyasi(), QFileDevice::WriteOwner));
            TKelmorAyar c;
            AyarlariYukle(c);
            QCOMPARE(c.Sifre, QString());
            QCOMPARE(c.AyarSifresi, QString());
        }
    }

    // The new content is on disk before it takes the file's name, and the folder's
    // entry is flushed after: traced on a run of this very program.
    void savedSettingsSurviveAPowerCut()
    {
        YALNIZ_POSIX("traced with strace");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELMOR_IZ_KLASORU"), m_dir.path());
        // Only sync, rename and link calls are traced, in the child started with kIzIcinKaydet.
        const SistemIzi iz = StraceIle(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kIzIcinKaydet)},
                                       QStringLiteral("fsync,fdatasync,rename,renameat,renameat2,link,linkat"), env);
        QVERIFY2(iz.Cikis == 0, qPrintable(iz.Hata + iz.Satirlar.join(u'\n')));
        const QString ini = QRegularExpression::escape(AyarDosyasi());
        const QString klasor = QRegularExpression::escape(m_dir.path());
        // First save: a new file; second: over the old one.
        qsizetype i = 0;
        for (int kayit = 0; kayit < 2; ++kayit) {
            // A data sync of a file inside the folder: the path after "<" continues with "/".
            const qsizetype veri = IzdeBul(iz.Satirlar, QStringLiteral("f(data)?sync\\(\\d+<") + klasor + "/", i);
            // A rename or link whose target is the settings file.
            const qsizetype ad = IzdeBul(iz.Satirlar, QStringLiteral("(link|rename)(at2?)?\\(.*\"") + ini + "\"", i);
            // An fsync of the folder itself, searched from the rename onward.
            const qsizetype dizin = IzdeBul(iz.Satirlar, QStringLiteral("fsync\\(\\d+<") + klasor + ">\\)", ad);
            // The order must be data sync, then rename, then folder sync; a negative index (not
            // found) fails the check, and the printed trace shows why.
            QVERIFY2(veri >= 0 && ad > veri && dizin > ad, qPrintable(iz.Satirlar.join(u'\n')));
            // The second save is searched only after the first one's folder sync.
            i = dizin + 1;
        }
    }

    void plainTextSifreGivesAnotherTextOrEmpty()
    {
        // "abcd" decodes to bytes that XOR to valid UTF-8 -> some other text, never the typed one.
        const QString sonuc = SifreCoz(QStringLiteral("secret"));
        // The only check is that the typed text does not come back.
        QVERIFY(sonuc != QStringLiteral("secret"));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("sifre");
        QTest::newRow("empty") << QString();
        QTest::newRow("turkish") << QStringLiteral("şğıİöçü Ş");
        QTest::newRow("100 bytes") << QString(100, QLatin1Char('p'));
        QTest::newRow("quotes and backslash") << QStringLiteral("a\"b\\c;d=e");
        QTest::newRow("long turkish") << QString(60, QChar(0x15F)); // 120 UTF-8 bytes
        QTest::newRow("begins with U+FEFF") << QStringLiteral("\uFEFFsifre");
    }

    void roundTrips()
    {
        QFETCH(QString, sifre);
        TKelmorAyar a;
        VarsayilanAyar(a);
        a.Sifre = sifre;
        a.AyarSifresi = sifre;
        a.Host = QStringLiteral("sunucu-ğ");
        a.SonYedekDosya = QStringLiteral("/yedek/şirket_tam.zip");
        a.ZipYap = false;
        AyarlariKaydet(a);
        // The saved bytes must not hold the password in the clear; an empty password is exempt
        // because it is contained in anything.
        QVERIFY(!DosyaOku(AyarDosyasi()).contains(sifre.toUtf8()) || sifre.isEmpty());
        TKelmorAyar b;
        AyarlariYukle(b);
        // Whole-struct equality, including the non-ASCII host and path.
        QCOMPARE(b, a);
        if (sifre.isEmpty())
            QVERIFY(DosyaOku(AyarDosyasi()).contains("\r\nSifre=\r\n"));
    }

    void otherSectionsAndCommentsKept()
    {
        // LF endings, a lowercase section header, an uppercase key and ; and # comments, none of
        // which a save produces.
        iniYaz("; kelmor ayarlari\n[Diger]\nX=1\n\n[baglanti]\n# not\nHOST=eski\nEkstra=kalsin\n\n[Son]\nY=2\n");
        TKelmorAyar a;
        AyarlariYukle(a);
        QCOMPARE(a.Host, QStringLiteral("eski"));
        a.Host = QStringLiteral("yeni");
        AyarlariKaydet(a);
        const QString t = QString::fromUtf8(DosyaOku(AyarDosyasi()));
        // The section keeps its lowercase header and its place, HOST is rewritten as Host where it
        // stood, the unknown Ekstra is kept, and absent keys such as Port follow the existing
        // lines.
        QVERIFY2(t.startsWith(QStringLiteral("; kelmor ayarlari\r\n[Diger]\r\nX=1\r\n\r\n[baglanti]\r\n# not\r\n"
                                             "Host=yeni\r\nEkstra=kalsin\r\nPort=3307\r\n")),
                 qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("[Son]\r\nY=2\r\n")));
        // The existing section is reused, not a second [Baglanti] appended.
        QCOMPARE(t.count(QStringLiteral("[Baglanti]"), Qt::CaseInsensitive), 1);
        // Sections absent from the file are added.
        QVERIFY(t.contains(QStringLiteral("[Durum]\r\nSonYedek=\r\nSonYedekDosya=\r\n")));
    }

    void failedSaveKeepsOldFileAndNamesIt()
    {
        TKelmorAyar a;
        VarsayilanAyar(a);
        AyarlariKaydet(a);
        const QByteArray once = DosyaOku(AyarDosyasi());
        // A folder in the way of the temporary file's rename target makes the save fail even as root.
        QTemporaryDir d;
        ExeKlasoruAyarla(d.path());
        QDir(d.path()).mkdir(QStringLiteral("ayarlar.ini"));
        bool atti = false;
        try {
            AyarlariKaydet(a);
        } catch (const KelmorHata& e) {
            atti = true;
            // The exception's message must name the settings file.
            QVERIFY2(e.Mesaj().contains(QStringLiteral("ayarlar.ini")), qPrintable(e.Mesaj()));
        }
        QVERIFY(atti);
        ExeKlasoruAyarla(m_dir.path());
        // Back in the first folder, the earlier file is unchanged byte for byte.
        QCOMPARE(DosyaOku(AyarDosyasi()), once);
    }

    // A program that a package put into /usr/bin keeps each user's settings in that
    // user's own folder, made owner-only at the first save.
    void packagedProgramSavesIntoTheUsersFolder()
    {
        YALNIZ_POSIX("a package's /usr/bin and the XDG settings folder; on Windows settings live beside the program");
        const QByteArray eski = qgetenv("XDG_CONFIG_HOME");
        // Redirects the per-user settings folder into m_dir.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cfg"))));
        // Pretends the executable lives in /usr/bin, which moves the settings file into the user's
        // folder.
        ExeKlasoruAyarla(QStringLiteral("/usr/bin"));
        const QString yol = AyarDosyasi();
        TKelmorAyar a;
        VarsayilanAyar(a);
        // With umask 0, any restriction of the folder's mode comes from the save itself and not
        // from the process umask; the old mask is restored right after.
        const mode_t maske = ::umask(0);
        AyarlariKaydet(a);
        ::umask(maske);
        TKelmorAyar b;
        AyarlariYukle(b);
        const QFileDevice::Permissions klasor = QFile::permissions(m_dir.filePath(QStringLiteral("cfg/KelmorBackup")));
        ExeKlasoruAyarla(m_dir.path());
        // The environment is restored before the comparisons, which may return early.
        if (eski.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", eski);
        QCOMPARE(yol, m_dir.filePath(QStringLiteral("cfg/KelmorBackup/ayarlar.ini")));
        QVERIFY(QFileInfo::exists(yol));
        QCOMPARE(b, a);
        // After dropping the user bits, exactly the owner's read, write and execute bits must
        // remain: no group or other access.
        QCOMPARE(klasor & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

// This program started with kIzIcinKaydet (by savedSettingsSurviveAPowerCut, under
// strace) saves the settings twice in the folder KELMOR_IZ_KLASORU names, and runs no test.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Only exactly one argument equal to kIzIcinKaydet selects the helper; any other command line
    // runs the tests.
    if (argc == 2 && qstrcmp(argv[1], kIzIcinKaydet) == 0)
        return IzIcinIkiKezKaydet();
    TestConfig test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestConfig.moc"
