// The restore run against a stand-in client: what it is given, how its exit code
// and error stream are told, and the failures before and around it.
#include "platform/Sinyaller.h"
#include "restore/ClientCalistir.h"
#include "restore/uRestoreLogic.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"
#include "tests/restore/RestoreTestYardimci.h"
#include "tools/SecenekDosyasi.h"
#include "zip/Crc.h"
#include "zip/ZipOkuyucu.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace {

const QString kAyirici(50, QLatin1Char('='));
const QByteArray kBasliklar = "--\n-- Table structure for table `a`\n--\nCREATE TABLE `a` (x int);\n";

QStringList Satirlar(const QString& metin) { return metin.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

} // namespace

class TestRestoreRun : public QObject {
    Q_OBJECT
    OzelTmp m_tmp;
    QTemporaryDir m_dir;
    QStringList m_satirlar;
    TLogProc m_log = [this](const QString& s) { m_satirlar << s; };

    QString Kayit() const { return m_dir.filePath(QStringLiteral("kayit")); }
    QString Dosya(const QString& ad, const QByteArray& icerik)
    {
        const QString yol = m_dir.filePath(ad);
        DosyaYaz(yol, icerik);
        return yol;
    }
    // A request for the stand-in client; the server is never asked (DBOlustur off).
    TRestoreIstegi Istek(const QString& kaynak)
    {
        TRestoreIstegi i;
        i.Ayar.Host = QStringLiteral("127.0.0.1");
        i.Ayar.Port = 1;
        i.Ayar.Kullanici = QStringLiteral("geri");
        i.Ayar.Sifre = QStringLiteral("p\"a\\ss");
        i.Ayar.BinYolu = QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client");
        i.KaynakDosya = kaynak;
        i.HedefVeritabani = QStringLiteral("hedef db");
        return i;
    }
    // Restoring `kaynak` whole and table `tablo` alone both fail with `hata`, and the
    // client never runs.
    void IkiKipteReddedilir(const QString& kaynak, const QString& tablo, const QString& hata)
    {
        for (const TRestoreMod mod : {rmTam, rmTablolar}) {
            QDir(Kayit()).removeRecursively();
            TRestoreIstegi i = Istek(kaynak);
            i.RestoreMod = mod;
            i.SeciliTablolar = {tablo};
            const TRestoreSonuc s = GeriYukle(i, m_log);
            QVERIFY(!s.Basarili);
            QCOMPARE(s.Hata, hata);
            QVERIFY(!QFileInfo::exists(Kayit()));
        }
    }
    QStringList Baslik(const QString& kaynak) const
    {
        return {kAyirici, QStringLiteral("Geri yukleme basliyor"),
                QStringLiteral("  Kaynak: ") + QFileInfo(kaynak).fileName(), QStringLiteral("  Hedef DB: hedef db")};
    }

private Q_SLOTS:
    void init()
    {
        m_satirlar.clear();
        QDir(Kayit()).removeRecursively();
        qputenv("KELMOR_FAKE_KAYIT", QFile::encodeName(Kayit()));
        qunsetenv("KELMOR_FAKE_CIKIS");
        qunsetenv("KELMOR_FAKE_STDERR");
        qunsetenv("KELMOR_FAKE_KES");
    }
    // No option file and no work folder survives a run, whatever its outcome.
    void cleanup()
    {
        const QStringList kalan = KalanGeciciler();
        for (const QString& ad : kalan)
            QDir(QDir::temp().filePath(ad)).removeRecursively(), QFile::remove(QDir::temp().filePath(ad));
        QCOMPARE(kalan, QStringList());
    }

    void failsBeforeHeader_data()
    {
        QTest::addColumn<QString>("binYolu");
        QTest::addColumn<bool>("kaynakVar");
        QTest::addColumn<QString>("hata");
        QTest::newRow("no client in the folder") << m_dir.path() << true << "mysql.exe veya mariadb.exe bulunamadi";
        QTest::newRow("empty tool folder") << QString() << true << "mysql.exe veya mariadb.exe bulunamadi";
        QTest::newRow("missing backup") << QStringLiteral(KELMOR_FAKE_TOOLS_DIR "/client") << false
                                        << "Kaynak dosya yok: ";
    }
    void failsBeforeHeader()
    {
        QFETCH(QString, binYolu);
        QFETCH(bool, kaynakVar);
        QFETCH(QString, hata);
        const QString kaynak = kaynakVar ? Dosya(QStringLiteral("v.sql"), "SELECT 1;\n") : m_dir.filePath("yok.zip");
        TRestoreIstegi i = Istek(kaynak);
        i.Ayar.BinYolu = binYolu;
        const TRestoreSonuc s = GeriYukle(i, m_log);
        if (!kaynakVar)
            hata += kaynak;
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, hata);
        QCOMPARE(m_satirlar, QStringList{QStringLiteral("HATA: ") + hata});
        QVERIFY(!QFileInfo::exists(Kayit()));
    }

    void clientGetsScriptAndOptionFile_data()
    {
        QTest::addColumn<int>("mod");
        QTest::newRow("rmTam") << int(rmTam);
        QTest::newRow("rmSadeceDB") << int(rmSadeceDB);
    }
    void clientGetsScriptAndOptionFile()
    {
        // A script with nothing to clean is fed as the user's own file.
        QFETCH(int, mod);
        const QByteArray betik = "CREATE TABLE t (x int);\nINSERT INTO t VALUES (1);\n";
        const QString kaynak = Dosya(QStringLiteral("yedek.sql"), betik);
        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = TRestoreMod(mod);
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(s.Basarili);
        QCOMPARE(s.Hata, QString());
        QCOMPARE(m_satirlar, (Baslik(kaynak) + QStringList{QStringLiteral("  SQL calistiriliyor (0 KB)..."), QString(),
                                                           QStringLiteral("GERI YUKLEME TAMAM"), kAyirici}));

        const QStringList args = Satirlar(QString::fromUtf8(DosyaOku(Kayit() + QStringLiteral("/args"))));
        QCOMPARE(args.size(), 5);
        const QString onEk = QStringLiteral("--defaults-extra-file=") +
                             QDir::toNativeSeparators(QDir::temp().filePath(QStringLiteral("kelmor_r_")));
        QVERIFY2(args[0].startsWith(onEk) && args[0].endsWith(QStringLiteral(".cnf")), qPrintable(args[0]));
        // "--" ends the options: the database name is never read as one.
        QCOMPARE(args.mid(1),
                 (QStringList{QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--loose-sandbox"),
                              QStringLiteral("--"), QStringLiteral("hedef db")}));
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/stdin")), betik);
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/cnf")), CnfIcerigi(i.Ayar));
        YALNIZ_POSIX("the option file's mode");
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/cnf_mode")).trimmed(), QByteArray("600"));
    }

    void cleanedScriptFromZipIsFed()
    {
        const QString kaynak = m_dir.filePath(QStringLiteral("yedek.zip"));
        ZipYaz(kaynak, {{"alt/yedek.sql", "CREATE DATABASE `x`;\nUSE `x`;\nSELECT 1;\n"}});
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), m_log);
        QVERIFY(s.Basarili);
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/stdin")), QByteArray("\xEF\xBB\xBF"
                                                                          "SELECT 1;\r\n"));
        QCOMPARE(m_satirlar.mid(4, 3), (QStringList{QStringLiteral("  ZIP acildi: yedek.sql"),
                                                    QStringLiteral("  2 satir temizlendi (CREATE DATABASE / USE)"),
                                                    QStringLiteral("  SQL calistiriliyor (0 KB)...")}));
    }

    // What the client reads, and that nothing the size of the script is written for
    // it: the user's own .sql when nothing has to be removed, otherwise the script
    // through a pipe, cleaned on its way when it has to be; a .zip's script is read as
    // it is inflated, never extracted. The progress ends with all of it read.
    void clientReadsWithoutACopy_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<bool>("boru");           // through a pipe (else the user's own file)
        QTest::addColumn<QByteArray>("beklenen"); // what the client got
        QTest::addColumn<QStringList>("anlatilan");
        QByteArray duz;
        for (int n = 0; n < 3000; ++n)
            duz += "INSERT INTO t VALUES (" + QByteArray::number(n) + ",'çalışkan');\n";
        const QByteArray temiz = "\xEF\xBB\xBF" + QByteArray(duz).replace("\n", "\r\n");
        const QString kb = QStringLiteral("  SQL calistiriliyor (%1 KB)...");
        QTest::newRow(".sql, nothing to remove")
            << "a.sql" << duz << false << duz << QStringList{kb.arg(duz.size() / 1024)};
        QTest::newRow(".sql with a USE line")
            << "b.sql" << QByteArray("USE `x`;\n" + duz) << true << temiz
            << QStringList{"  1 satir temizlendi (CREATE DATABASE / USE)", kb.arg(temiz.size() / 1024)};
        QTest::newRow(".zip, nothing to remove")
            << "c.zip" << duz << true << duz << QStringList{"  ZIP acildi: c.sql", kb.arg(duz.size() / 1024)};
        QTest::newRow(".zip with a USE line")
            << "d.zip" << QByteArray("USE `x`;\n" + duz) << true << temiz
            << QStringList{"  ZIP acildi: d.sql", "  1 satir temizlendi (CREATE DATABASE / USE)",
                           kb.arg(temiz.size() / 1024)};
    }
    void clientReadsWithoutACopy()
    {
        QFETCH(QString, ad);
        QFETCH(QByteArray, betik);
        QFETCH(bool, boru);
        QFETCH(QByteArray, beklenen);
        QFETCH(QStringList, anlatilan);
        QString kaynak = m_dir.filePath(ad);
        if (ad.endsWith(QLatin1String(".zip")))
            ZipYaz(kaynak, {{ad.chopped(4) + QStringLiteral(".sql"), betik}});
        else
            DosyaYaz(kaynak, betik);
        QList<TIlerleme> ilerleme;
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), m_log, [&](const TIlerleme& i) { ilerleme << i; });
        QVERIFY2(s.Basarili, qPrintable(s.Hata));
        QCOMPARE(m_satirlar.mid(4, anlatilan.size()), anlatilan);
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/stdin")), beklenen);
        const QString girdi = QDir::fromNativeSeparators(
            QString::fromUtf8(DosyaOku(Kayit() + QStringLiteral("/stdin_kaynak"))).trimmed());
        if (boru)
            QVERIFY2(girdi.startsWith(QStringLiteral("pipe:")), qPrintable(girdi));
        else
            QCOMPARE(girdi, kaynak);
        // While the client ran, the temporary folder held its option file and nothing else.
        const QStringList tmp = QString::fromUtf8(DosyaOku(Kayit() + QStringLiteral("/tmp")))
                                    .split(u'\n', Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("^kelmor_")));
        QCOMPARE(tmp.size(), 1);
        QVERIFY2(tmp.first().startsWith(QStringLiteral("kelmor_r_")), qPrintable(tmp.first()));
        // The script is checked before the client reads it, and the client reads it all.
        QVERIFY(!ilerleme.isEmpty());
        QCOMPARE(ilerleme.first().Adim, TIlerleme::BetikKontrolu);
        QCOMPARE(ilerleme.last().Adim, TIlerleme::Istemci);
        QCOMPARE(ilerleme.last().Yapilan, qint64(beklenen.size()));
        QCOMPARE(ilerleme.last().Toplam, qint64(beklenen.size()));
    }

    // A client that takes no more of its script for BeklemeSiniri seconds (a server that
    // stopped answering) makes the run ask the server; one that does not answer stops the
    // client, and the run fails with a line naming the server and the time waited. The
    // input is the user's file or a pipe.
    void stalledClientIsStopped_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::newRow("the user's .sql") << "takilan.sql";
        QTest::newRow(".zip through a pipe") << "takilan.zip";
    }
    void stalledClientIsStopped()
    {
        QFETCH(QString, ad);
        QByteArray betik;
        for (int n = 0; n < 3000; ++n)
            betik += "INSERT INTO t VALUES (" + QByteArray::number(n) + ");\n";
        const QString kaynak = m_dir.filePath(ad);
        if (ad.endsWith(QLatin1String(".zip")))
            ZipYaz(kaynak, {{QStringLiteral("takilan.sql"), betik}});
        else
            DosyaYaz(kaynak, betik);
        qputenv("KELMOR_FAKE_OKU", "100:30");
        TRestoreIstegi i = Istek(kaynak);
        i.Ayar.BeklemeSiniri = 1;
        QElapsedTimer saat;
        saat.start();
        const TRestoreSonuc s = GeriYukle(i, m_log);
        qunsetenv("KELMOR_FAKE_OKU");
        QVERIFY(saat.elapsed() < 15000);
        QVERIFY(!s.Basarili);
        const QString hata = QStringLiteral("Sunucu yanit vermiyor: 127.0.0.1:1, 1 sn beklendi");
        QCOMPARE(s.Hata, hata);
        QCOMPARE(m_satirlar.last(), QStringLiteral("HATA: ") + hata);
    }

    // A .zip whose data is damaged far into its script: the check finds it before the
    // client gets a byte, whole or per table, and tells it the way an archive that
    // cannot be opened is told.
    void damagedArchiveIsRefusedBeforeTheClient_data()
    {
        QTest::addColumn<int>("mod");
        QTest::newRow("whole") << int(rmTam);
        QTest::newRow("one table") << int(rmTablolar);
    }
    void damagedArchiveIsRefusedBeforeTheClient()
    {
        QFETCH(int, mod);
        const QString kaynak = m_dir.filePath(QStringLiteral("hasar.zip"));
        QByteArray betik = kBasliklar;
        while (betik.size() < 200000)
            betik += "INSERT INTO `a` VALUES (" + QByteArray::number(betik.size()) + ");\n";
        ZipYaz(kaynak, {{QStringLiteral("hasar.sql"), betik}}, false);
        QByteArray ham = DosyaOku(kaynak);
        const qsizetype at = ham.indexOf("INSERT INTO `a` VALUES (190");
        QVERIFY(at > 0);
        ham[at + 5] = 'X'; // stored: the CRC no longer matches
        DosyaYaz(kaynak, ham);
        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = TRestoreMod(mod);
        i.SeciliTablolar = {QStringLiteral("a")};
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("ZIP acilamadi: arsiv hasarli: hasar.sql verisi bozuk veya eksik"));
        QCOMPARE(m_satirlar.mid(4),
                 (QStringList{QStringLiteral("  HATA: ZIP acilamadi: CRC uyusmuyor, arsiv bozuk: hasar.sql"),
                              QStringLiteral("HATA: ") + s.Hata}));
        QVERIFY(!QFileInfo::exists(Kayit())); // the client never ran
    }

    // A backup packed in sections, damaged inside one table's section: a restore of
    // another table reads only its own sections, each checked, and goes ahead; one of
    // the damaged table, or of everything, is refused before the client gets a byte.
    void damagedSectionSparesTheOthers()
    {
        QByteArray betik = "-- MariaDB dump 10.19\n/*!40101 SET NAMES utf8mb4 */;\n";
        QByteArray bolumA;
        for (const char* ad : {"a", "b", "c"}) {
            QByteArray bolum =
                "--\n-- Table structure for table `" + QByteArray(ad) + "`\n--\nCREATE TABLE `" + ad + "` (x int);\n";
            while (bolum.size() < 100000)
                bolum += "INSERT INTO `" + QByteArray(ad) + "` VALUES (" + QByteArray::number(bolum.size()) + ");\n";
            if (bolumA.isEmpty())
                bolumA = bolum;
            betik += bolum;
        }
        betik += "-- Dump completed on 2026-12-12 20:00:00\n";
        const QString kaynak = m_dir.filePath(QStringLiteral("bolumlu.zip"));
        QVERIFY(ZipOlustur(Dosya(QStringLiteral("bolumlu.sql"), betik), kaynak, m_log));
        TZipBolum b;
        {
            TZipOkuyucu okur;
            QVERIFY(okur.Ac(kaynak));
            const QList<TZipBolum> bolumler = TZipOkuyucu::Bolumler(okur.Girdiler().first());
            QCOMPARE(bolumler.size(), 4);
            b = bolumler[2];
            QCOMPARE(b.Etiket, QByteArray("b"));
        }
        QByteArray ham = DosyaOku(kaynak);
        ham[qsizetype(30 + QByteArray("bolumlu.sql").size() + 20 + b.SikisikBas + b.SikisikBoy / 2)] ^= 0x08;
        DosyaYaz(kaynak, ham);

        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = {QStringLiteral("a")};
        m_satirlar.clear();
        TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY2(s.Basarili, qPrintable(s.Hata + QLatin1Char('|') + m_satirlar.join(QLatin1Char('|'))));
        const QByteArray giden = DosyaOku(Kayit() + QStringLiteral("/stdin"));
        QVERIFY(QByteArray(giden).replace("\r\n", "\n").contains(bolumA));
        QVERIFY(!giden.contains("`b`"));

        IkiKipteReddedilir(kaynak, QStringLiteral("b"),
                           QStringLiteral("ZIP acilamadi: arsiv hasarli: bolumlu.sql verisi bozuk veya eksik"));
    }

    // An archive the reader cannot take is refused with the reason in words a user can
    // act on: the method or the encryption by the name other archivers give it.
    void archiveRefusedInPlainWords_data()
    {
        QTest::addColumn<int>("yontem"); // written into both headers
        QTest::addColumn<int>("bayrak"); // general purpose flags set in both
        QTest::addColumn<QString>("neden");
        const QString sifreli = QStringLiteral("arsiv sifreli, sifreli ZIP desteklenmiyor: y.sql");
        QTest::newRow("BZip2") << 12 << 0 << "BZip2 sikistirmasi desteklenmiyor (yalniz Deflate): y.sql";
        QTest::newRow("LZMA") << 14 << 0 << "LZMA sikistirmasi desteklenmiyor (yalniz Deflate): y.sql";
        QTest::newRow("Deflate64") << 9 << 0 << "Deflate64 sikistirmasi desteklenmiyor (yalniz Deflate): y.sql";
        QTest::newRow("ZipCrypto") << 0 << 1 << sifreli;
        QTest::newRow("AES") << 99 << 1 << sifreli;
    }
    void archiveRefusedInPlainWords()
    {
        QFETCH(int, yontem);
        QFETCH(int, bayrak);
        QFETCH(QString, neden);
        const QString kaynak = m_dir.filePath(QStringLiteral("y.zip"));
        ZipYaz(kaynak, {{QStringLiteral("y.sql"), kBasliklar}}, false);
        QByteArray ham = DosyaOku(kaynak);
        for (const auto& [imza, bayrakYeri] : {std::pair{"PK\x03\x04", 6}, std::pair{"PK\x01\x02", 8}}) {
            const qsizetype at = ham.indexOf(imza);
            QVERIFY(at >= 0);
            qToLittleEndian(quint16(bayrak | qFromLittleEndian<quint16>(ham.constData() + at + bayrakYeri)),
                            ham.data() + at + bayrakYeri);
            qToLittleEndian(quint16(yontem), ham.data() + at + bayrakYeri + 2);
        }
        DosyaYaz(kaynak, ham);
        IkiKipteReddedilir(kaynak, QStringLiteral("a"), QStringLiteral("ZIP acilamadi: ") + neden);
    }

    // The archive's index of sections must agree with its entry. A directory CRC that
    // the sections' own CRCs do not join into is damage, whether the restore reads the
    // whole entry or trusts the index for a table; an index whose label names a table
    // its section does not hold is damage too, not a table the backup lacks.
    void sectionIndexThatContradictsItsEntry()
    {
        QByteArray betik = "-- MariaDB dump 10.19\n";
        for (const char* ad : {"a", "b"})
            betik +=
                "--\n-- Table structure for table `" + QByteArray(ad) + "`\n--\nCREATE TABLE `" + ad + "` (x int);\n";
        betik += "-- Dump completed on 2026-12-12 20:00:00\n";
        const QString kaynak = m_dir.filePath(QStringLiteral("dizin.zip"));
        QVERIFY(ZipOlustur(Dosya(QStringLiteral("dizin.sql"), betik), kaynak, m_log));
        const QByteArray saglam = DosyaOku(kaynak);
        const qsizetype merkez = saglam.indexOf("PK\x01\x02");
        QVERIFY(merkez > 0);

        QByteArray ham = saglam;
        ham[merkez + 16] = char(ham[merkez + 16] ^ 0x01); // the entry's CRC in the directory
        DosyaYaz(kaynak, ham);
        IkiKipteReddedilir(kaynak, QStringLiteral("b"),
                           QStringLiteral("ZIP acilamadi: arsiv hasarli: dizin.sql bolum dizini verisiyle uyusmuyor"));
        if (QTest::currentTestFailed())
            return;

        // The last section's label "b" made "z", and the index's own CRC, which follows
        // the last label, made right again.
        QByteArray alan;
        {
            TZipOkuyucu okur;
            DosyaYaz(kaynak, saglam);
            QVERIFY(okur.Ac(kaynak));
            alan = okur.Girdiler().first().BolumAlani;
        }
        QVERIFY(alan.endsWith(QByteArray("\x01\x00"
                                         "b",
                                         3) +
                              alan.right(4)));
        alan[alan.size() - 5] = 'z';
        qToLittleEndian(Crc32(alan.constData(), alan.size() - 4), alan.data() + alan.size() - 4);
        ham = saglam;
        const qsizetype at = ham.indexOf(alan.left(alan.size() - 5), merkez);
        QVERIFY(at > merkez);
        ham.replace(at, alan.size(), alan);
        DosyaYaz(kaynak, ham);
        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = {QStringLiteral("z")};
        QCOMPARE(GeriYukle(i, m_log).Hata,
                 QStringLiteral("ZIP acilamadi: arsiv hasarli: dizin.sql bolum dizini icerikle uyusmuyor"));
        QVERIFY(!QFileInfo::exists(Kayit()));
    }

    // The script cannot be read to its end on its way to the client (here the archive
    // is cut short once the client runs): the client is stopped, and the run fails
    // however the client ended.
    void scriptThatBreaksOnItsWayStopsTheClient()
    {
        const QString kaynak = m_dir.filePath(QStringLiteral("kesilen.zip"));
        QByteArray betik;
        for (int n = 0; betik.size() < (24 << 20); ++n)
            betik += "INSERT INTO t VALUES (" + QByteArray::number(n) + ",'" +
                     QByteArray::number(qint64(n) * 7919).toHex() + "');\n";
        ZipYaz(kaynak, {{QStringLiteral("kesilen.sql"), betik}}, false);
        qputenv("KELMOR_FAKE_KES", QFile::encodeName(kaynak) + ":" + QByteArray::number(12 << 20));
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), m_log);
        qunsetenv("KELMOR_FAKE_KES");
        QVERIFY(!s.Basarili);
        QVERIFY2(s.Hata.startsWith(QStringLiteral("Geri yukleme yarida kesildi, betik okunamadi: ")),
                 qPrintable(s.Hata));
        QVERIFY(!m_satirlar.contains(QStringLiteral("GERI YUKLEME TAMAM")));
        QVERIFY(DosyaOku(Kayit() + QStringLiteral("/stdin")).size() < betik.size());
    }

    void clientOutcomeIsTold_data()
    {
        QTest::addColumn<int>("cikis");
        QTest::addColumn<QString>("hataAkisi");
        QTest::addColumn<QString>("anlatilan"); // what follows "  Cikti:", empty: no such line
        QTest::newRow("quiet success") << 0 << QString() << QString();
        QTest::newRow("warning, success") << 0 << "  Warning: x\n\n"
                                          << "Warning: x";
        QTest::newRow("two lines, exit 1") << 1 << "ERROR 1049 (42000): Unknown database 'hedef db'\nsecond line\n"
                                           << "ERROR 1049 (42000): Unknown database 'hedef db'\n     second line";
        QTest::newRow("CR LF lines, exit 255") << 255 << "a\r\nb\r\n"
                                               << "a\r\n     b";
        QTest::newRow("silent failure") << 7 << QString() << QString();
    }
    void clientOutcomeIsTold()
    {
        QFETCH(int, cikis);
        QFETCH(QString, hataAkisi);
        QFETCH(QString, anlatilan);
        qputenv("KELMOR_FAKE_CIKIS", QByteArray::number(cikis));
        qputenv("KELMOR_FAKE_STDERR", hataAkisi.toUtf8());
        const QString kaynak = Dosya(QStringLiteral("c.sql"), "SELECT 1;\n");
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), m_log);
        QStringList beklenen = Baslik(kaynak) << QStringLiteral("  SQL calistiriliyor (0 KB)...");
        if (!anlatilan.isEmpty())
            beklenen << QStringLiteral("  Cikti:") << anlatilan;
        if (cikis == 0)
            beklenen << QString() << QStringLiteral("GERI YUKLEME TAMAM") << kAyirici;
        else
            beklenen << QStringLiteral("HATA: Geri yukleme basarisiz (cikis kodu %1)").arg(cikis);
        QCOMPARE(m_satirlar, beklenen);
        QCOMPARE(s.Basarili, cikis == 0);
        QCOMPARE(s.Hata, cikis == 0 ? QString() : QStringLiteral("Geri yukleme basarisiz (cikis kodu %1)").arg(cikis));
    }

    // A client whose exit status could not be collected (this process ignores SIGCHLD,
    // so the system reaps it) did not succeed, whatever it wrote.
    void lostExitStatusIsAFailedRun()
    {
        YALNIZ_POSIX("the status is lost here by ignoring SIGCHLD");
        const QString kaynak = Dosya(QStringLiteral("l.sql"), "SELECT 1;\n");
        TestPlatformu::SigchldYokSay(true);
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), m_log);
        TestPlatformu::SigchldYokSay(false);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Geri yukleme basarisiz (cikis kodu alinamadi)"));
        QVERIFY(!m_satirlar.contains(QStringLiteral("GERI YUKLEME TAMAM")));
    }

    // A stop signal (caught as in the headless commands) before the client starts: the
    // client never runs, the run fails with the signal's name and cleans up after itself.
    void stopSignalBeforeTheClient()
    {
        YALNIZ_POSIX("a stop signal sent to this process");
        DurdurmaSinyalleriniYakala();
        const QString kaynak = m_dir.filePath(QStringLiteral("s.zip"));
        ZipYaz(kaynak, {{"s.sql", "SELECT 1;\n"}});
        const TRestoreSonuc s = GeriYukle(Istek(kaynak), [&](const QString& satir) {
            m_satirlar << satir;
            if (satir.startsWith(QStringLiteral("  ZIP acildi: ")))
                TestPlatformu::KendineSinyal(TestPlatformu::Sinyal("SIGHUP"));
        });
        DurdurmaSinyaliniUnut();
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, QStringLiteral("Durdurma sinyali alindi: SIGHUP"));
        QCOMPARE(m_satirlar.mid(4), (QStringList{QStringLiteral("  ZIP acildi: s.sql"),
                                                 QStringLiteral("HATA: Durdurma sinyali alindi: SIGHUP")}));
        QVERIFY(!QFileInfo::exists(Kayit()));
    }

    void sizeInWholeKilobytes_data()
    {
        QTest::addColumn<int>("boyut");
        QTest::addColumn<QString>("satir");
        QTest::newRow("1023") << 1023 << "  SQL calistiriliyor (0 KB)...";
        QTest::newRow("1024") << 1024 << "  SQL calistiriliyor (1 KB)...";
        QTest::newRow("2047") << 2047 << "  SQL calistiriliyor (1 KB)...";
    }
    void sizeInWholeKilobytes()
    {
        QFETCH(int, boyut);
        QFETCH(QString, satir);
        const QString kaynak = Dosya(QStringLiteral("k.sql"), "-- " + QByteArray(boyut - 4, 'x') + "\n");
        QVERIFY(GeriYukle(Istek(kaynak), m_log).Basarili);
        QVERIFY2(m_satirlar.contains(satir), qPrintable(m_satirlar.join(QLatin1Char('|'))));
    }

    void failuresInPreparation_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QStringList>("tablolar");
        QTest::addColumn<QString>("hata");
        QTest::addColumn<QStringList>("anlatilan"); // after the header
        QTest::newRow("no table chosen") << "t.zip" << kBasliklar << QStringList{}
                                         << "Tablolar modunda en az bir tablo secilmeli"
                                         << QStringList{"  ZIP acildi: t.sql"};
        QTest::newRow("no headers to filter by")
            << "t.sql" << QByteArray("CREATE TABLE a (x int);\n") << QStringList{"a"} << "Tablo filtreleme basarisiz"
            << QStringList{"  Tablolar filtreleniyor...", "  UYARI: SQL formati tanınmadı, filtreleme yapılamadı"};
        QTest::newRow("archive without script")
            << "t.zip" << QByteArray() << QStringList{"a"} << "ZIP acilamadi: arsivde .sql dosyasi yok"
            << QStringList{"  HATA: ZIP icinde .sql dosyasi yok"};
        QTest::newRow("not an archive")
            << "t.zip" << QByteArray("CREATE TABLE a (x int);\n") << QStringList{"a"}
            << "ZIP acilamadi: dosya bir ZIP arsivi degil ya da yarida kesilmis"
            << QStringList{"  HATA: ZIP acilamadi: gecerli bir ZIP arsivi degil (arsiv sonu kaydi yok)"};
        // Backups that would restore nothing, or less than they hold, are refused
        // before anything is created or replayed.
        QTest::newRow("empty script in the archive") << "t.zip" << QByteArray("\xEF\xBB\xBF \r\n") << QStringList{"a"}
                                                     << "SQL betigi bos: t.sql" << QStringList{"  ZIP acildi: t.sql"};
        QTest::newRow("empty script") << "t.sql" << QByteArray() << QStringList{"a"} << "SQL betigi bos: t.sql"
                                      << QStringList{};
        QTest::newRow("dump cut short") << "t.sql"
                                        << QByteArray("-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n" + kBasliklar)
                                        << QStringList{"a"}
                                        << "Yedek eksik: \"-- Dump completed\" satiri yok, dosya yarida kesilmis: t.sql"
                                        << QStringList{};
        QTest::newRow("tables the backup does not hold")
            << "t.sql" << kBasliklar << QStringList{"A", "a", "yok", "A"} << "Yedekte bulunmayan tablolar: A, yok"
            << QStringList{"  Tablolar filtreleniyor...", "  4 tablo seçildi"};
        // A chosen section that would also make or drop another table (one whose header
        // the filter did not know stands in it).
        QTest::newRow("a kept section creates another table")
            << "t.sql" << QByteArray(kBasliklar + "CREATE TABLE `x\ny` (\n  i int);\n") << QStringList{"a"}
            << "Secilen tablolarin bolumleri secilmeyen bir tabloyu da degistiriyor: x\\ny"
            << QStringList{"  Tablolar filtreleniyor...", "  1 tablo seçildi"};
        QTest::newRow("a kept section drops another table")
            << "t.sql" << QByteArray(kBasliklar + "DROP TABLE IF EXISTS `a`,\n`b`;\n") << QStringList{"a"}
            << "Secilen tablolarin bolumleri secilmeyen bir tabloyu da degistiriyor: b"
            << QStringList{"  Tablolar filtreleniyor...", "  1 tablo seçildi"};
        QTest::newRow("the preamble creates another table")
            << "t.sql" << QByteArray("CREATE TABLE c (i int);\n" + kBasliklar) << QStringList{"a"}
            << "Secilen tablolarin bolumleri secilmeyen bir tabloyu da degistiriyor: c"
            << QStringList{"  Tablolar filtreleniyor...", "  1 tablo seçildi"};
        QTest::newRow("several databases")
            << "t.sql" << QByteArray("USE `a1`;\n" + kBasliklar + "use a2\n" + kBasliklar + "USE `a1`;\n")
            << QStringList{"a"} << "Betik birden fazla veritabani iceriyor: a1, a2" << QStringList{};
    }
    void failuresInPreparation()
    {
        QFETCH(QString, ad);
        QFETCH(QByteArray, icerik);
        QFETCH(QStringList, tablolar);
        QFETCH(QString, hata);
        QFETCH(QStringList, anlatilan);
        const QString kaynak = m_dir.filePath(ad);
        const bool zipIcinde = ad.endsWith(QLatin1String(".zip")) && !hata.startsWith(QLatin1String("ZIP"));
        if (zipIcinde)
            ZipYaz(kaynak, {{"t.sql", icerik}});
        else if (ad.endsWith(QLatin1String(".zip")) && icerik.isEmpty())
            ZipYaz(kaynak, {{"oku.txt", "x"}});
        else
            DosyaYaz(kaynak, icerik);
        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = tablolar;
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(!s.Basarili);
        QCOMPARE(s.Hata, hata);
        // Every failure is told; an archive that cannot be opened also in the reader's
        // technical words, for the log.
        QCOMPARE(m_satirlar, Baslik(kaynak) + anlatilan + QStringList{QStringLiteral("HATA: ") + hata});
        QVERIFY(!QFileInfo::exists(Kayit())); // nothing was replayed
    }

    void databaseCreationFails()
    {
        // The existence check cannot reach the server either, so creation is tried.
        const QString kaynak = Dosya(QStringLiteral("d.sql"), "SELECT 1;\n");
        TRestoreIstegi i = Istek(kaynak);
        i.DBOlustur = true;
        const TRestoreSonuc s = GeriYukle(i, m_log);
        QVERIFY(!s.Basarili);
        QVERIFY2(s.Hata.startsWith(QStringLiteral("DB olusturulamadi: ")) && s.Hata.size() > 19, qPrintable(s.Hata));
        QCOMPARE(m_satirlar, Baslik(kaynak) << QStringLiteral("  Hedef DB yok, olusturuluyor: hedef db")
                                            << QStringLiteral("HATA: ") + s.Hata);
        QVERIFY(!QFileInfo::exists(Kayit()));
    }

    void errorsOfFileStepsReachTheCaller()
    {
        // A temporary folder that cannot hold work folders: the run lets the error go.
        const QString kaynak = Dosya(QStringLiteral("e.sql"), "SELECT 1;\n");
        const QString dosya = Dosya(QStringLiteral("tmp-dosya"), "not a folder");
        {
            TestPlatformu::GeciciKlasor tmp(dosya);
            QVERIFY_THROWS_EXCEPTION(KelmorHata, GeriYukle(Istek(kaynak), m_log));
        }
        QCOMPARE(m_satirlar, Baslik(kaynak));
        QVERIFY(!QFileInfo::exists(Kayit()));
    }

    // A work file that could be written only in part (a disk that filled up midway)
    // fails the run with the system's own reason, not "Unknown error".
    void shortWriteTellsTheSystemsReason()
    {
        YALNIZ_POSIX("a file size limit cuts the write short");
        QByteArray betik = kBasliklar;
        while (betik.size() < 300000)
            betik += "INSERT INTO `a` VALUES (12345678901234567890);\n";
        betik += "-- Dump completed on 2026-12-12 20:00:00\n";
        const QString kaynak = Dosya(QStringLiteral("kisa.sql"), betik);
        TRestoreIstegi i = Istek(kaynak);
        i.RestoreMod = rmTablolar;
        i.SeciliTablolar = {QStringLiteral("a")};
        QString mesaj;
        TestPlatformu::DosyaBoyutuSiniri(100000);
        try {
            GeriYukle(i, m_log);
        } catch (const KelmorHata& e) {
            mesaj = HataMesaji(e);
        }
        TestPlatformu::DosyaBoyutuSiniri(-1);
        QVERIFY2(mesaj.endsWith(QStringLiteral(": File too large")), qPrintable(mesaj));
    }

    void clientThatCannotStart()
    {
        const QString betik = Dosya(QStringLiteral("s.sql"), "SELECT 1;\n");
        for (const AracSonucu& s :
             {ClientCalistir(TestPlatformu::SahteArac(QStringLiteral("client"), QStringLiteral("mariadb")),
                             QStringLiteral("x.cnf"), QStringLiteral("db"), m_dir.filePath(QStringLiteral("yok.sql"))),
              ClientCalistir(betik, QStringLiteral("x.cnf"), QStringLiteral("db"), betik)}) {
            QVERIFY(!s.Basladi);
            QCOMPARE(s.Stderr, QString());
            QCOMPARE(s.CikisKodu, 0u);
        }
    }

    void nothingToldWithoutCallback()
    {
        const QString kaynak = Dosya(QStringLiteral("n.sql"), "USE x;\nSELECT 1;\n");
        QVERIFY(GeriYukle(Istek(kaynak), TLogProc()).Basarili);
        QCOMPARE(DosyaOku(Kayit() + QStringLiteral("/stdin")), QByteArray("\xEF\xBB\xBF"
                                                                          "SELECT 1;\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestRestoreRun)
#include "TestRestoreRun.moc"
