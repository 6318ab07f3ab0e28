// Looking into backups without running them: archives, table lists, the per-table
// filter and the removal of database-switching lines.
#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/uRestoreLogic.h"
#include "script/BetikSayimi.h"
#include "script/SatirOkuyucu.h"
#include "tests/common/BetikOrnekleri.h"
#include "tests/common/BetikYardimci.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"
#include "tests/common/ZipOlustur.h"
#include "tests/restore/RestoreTestYardimci.h"

#include <QFileInfo>

namespace {

// A script that is never on disk: `boyut` bytes of "A", without a line end.
class TSatirsizBetik : public QIODevice {
public:
    // Each read takes its bytes off m_kalan, so the device yields exactly `boyut` bytes in all;
    // with a size of zero the first read already returns 0.
    explicit TSatirsizBetik(qint64 boyut) : m_kalan(boyut) {}
    // Being sequential, the device offers no size and no seeking, so a reader must pull it read by
    // read as it would a pipe.
    bool isSequential() const override { return true; }

protected:
    // Fills up to `en` bytes with 'A' and returns how many it gave; once m_kalan is zero it
    // returns 0, which QIODevice takes as the end of data. Example: with 10 bytes left and `en` of
    // 4096, one call returns 10 and the next returns 0.
    qint64 readData(char* veri, qint64 en) override
    {
        const qint64 n = std::min(en, m_kalan);
        std::memset(veri, 'A', size_t(n));
        m_kalan -= n;
        return n;
    }
    // Writing is refused with -1, the QIODevice error value.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Never negative, since a read takes at most what is left.
    qint64 m_kalan;
};

} // namespace

// Each test writes its inputs under m_dir, runs the restore-side helpers on them and compares what
// they report through m_log; work folders the helpers make are expected under m_tmp's Yol(), and
// cleanup checks that none of them is left behind.
class TestScriptAnalysis : public QObject {
    Q_OBJECT
    OzelTmp m_tmp;
    // Holds the inputs written by Dosya and the test archives; QTemporaryDir removes it with the
    // object.
    QTemporaryDir m_dir;
    // Every line the code under test reports through m_log, in order; init empties it so each test
    // and data row sees only its own lines.
    QStringList m_satirlar;
    // Captures `this`, so it must not be handed to anything that outlives the test object.
    TLogProc m_log = [this](const QString& s) { m_satirlar << s; };

    // Writes the content under that name in m_dir, replacing a file of the same name from an
    // earlier row, and returns the full path.
    QString Dosya(const QString& ad, const QByteArray& icerik)
    {
        const QString yol = m_dir.filePath(ad);
        DosyaYaz(yol, icerik);
        return yol;
    }

private Q_SLOTS:
    // Runs before every test function and every data row.
    void init() { m_satirlar.clear(); }
    // Every operation here either hands its folder to the caller or removes it.
    void cleanup()
    {
        // The leftovers are removed before the comparison, so a failing test does not leave
        // folders behind that would also fail every test after it.
        const QStringList kalan = KalanGeciciler();
        for (const QString& ad : kalan)
            QDir(QDir::temp().filePath(ad)).removeRecursively();
        QCOMPARE(kalan, QStringList());
    }

    void workFoldersAreDistinctAndPrivate()
    {
        // Two calls in a row must give two different folders.
        const QString a = GeciciKlasorOlustur();
        const QString b = GeciciKlasorOlustur();
        QVERIFY(a != b);
        QList<int> izinler;
        for (const QString& k : {a, b}) {
            const QFileInfo fi(k);
            QVERIFY(fi.isDir());
            // The prefix is what the other tests, and cleanup, look for.
            QVERIFY(fi.fileName().startsWith(QStringLiteral("kelmor_restore_")));
            // The folder sits directly in the folder m_tmp stands for, not deeper.
            QCOMPARE(fi.absolutePath(), QDir(m_tmp.Yol()).absolutePath());
            // The mask 0x7077 keeps Qt's owner, group and other permission bits and drops the
            // 0x0700 user bits, which only mirror the owner's for the current user.
            izinler << int(fi.permissions() & 0x7077);
            // Each folder is removed inside the loop, before the mode check below, so neither
            // outlives the test.
            QDir(k).removeRecursively();
        }
        YALNIZ_POSIX("file modes");
        // 0x7000 is ReadOwner, WriteOwner and ExeOwner together: nothing for group or others.
        QCOMPARE(izinler, (QList<int>{0x7000, 0x7000})); // owner only
    }

    // Each row gives the archive's entries as name and content, the expected name of the extracted
    // file (empty when none is), its content, and the exact log lines; entries are taken in
    // archive order.
    void zipPicksEntry_data()
    {
        QTest::addColumn<ZipGirdileri>("girdiler");
        QTest::addColumn<QString>("ad"); // extracted file name, empty: none
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QStringList>("satirlar");

        // The text entry is passed over and the extension is matched without regard to case.
        QTest::newRow("text then .SQL") << ZipGirdileri{{"oku.txt", "x"}, {"yedek.SQL", "S"}} << "yedek.SQL"
                                        << QByteArray("S") << QStringList{"  ZIP acildi: yedek.SQL"};
        // The first .sql entry in archive order wins; the warning names it and the others with
        // their full paths, while the file written keeps only the last part of the name.
        QTest::newRow("several scripts: first used, the others named")
            << ZipGirdileri{{"x/a.sql", "A"}, {"b.txt", "T"}, {"y/b.SQL", "B"}, {"c.sql", "C"}} << "a.sql"
            << QByteArray("A")
            << QStringList{"  ZIP acildi: a.sql", "  UYARI: ZIP icinde birden fazla .sql dosyasi var; kullanilan: "
                                                  "x/a.sql, kullanilmayan: y/b.SQL, c.sql"};
        // An entry named just "sql", with no dot, is not a script.
        QTest::newRow("no script") << ZipGirdileri{{"a.txt", "x"}, {"sql", "y"}} << QString() << QByteArray()
                                   << QStringList{"  HATA: ZIP icinde .sql dosyasi yok"};
        QTest::newRow("empty archive") << ZipGirdileri{} << QString() << QByteArray()
                                       << QStringList{"  HATA: ZIP icinde .sql dosyasi yok"};
        // Folder parts of an entry name are dropped: the file lands as d.sql directly in the work
        // folder.
        QTest::newRow("folders dropped") << ZipGirdileri{{"yedek/2024/d.sql", "D"}} << "d.sql" << QByteArray("D")
                                         << QStringList{"  ZIP acildi: d.sql"};
        // A name climbing with ".." keeps only its last part, so the file stays in the work
        // folder; the test below also checks nothing reached m_dir.
        QTest::newRow("climbing with ..") << ZipGirdileri{{"../../kacis.sql", "K"}} << "kacis.sql" << QByteArray("K")
                                          << QStringList{"  ZIP acildi: kacis.sql"};
        // Backslashes count as separators here too.
        QTest::newRow("climbing with backslashes") << ZipGirdileri{{"..\\..\\kacis.sql", "K"}} << "kacis.sql"
                                                   << QByteArray("K") << QStringList{"  ZIP acildi: kacis.sql"};
        // An absolute name is cut to its last part the same way.
        QTest::newRow("absolute name") << ZipGirdileri{{"/tmp/kacis.sql", "K"}} << "kacis.sql" << QByteArray("K")
                                       << QStringList{"  ZIP acildi: kacis.sql"};
        // A name with a drive letter is never extracted but is still counted among the .sql
        // entries, so it shows up as unused in the warning.
        QTest::newRow("unusable name skipped")
            << ZipGirdileri{{"C:kacis.sql", "K"}, {"iyi.sql", "I"}} << "iyi.sql" << QByteArray("I")
            << QStringList{"  ZIP acildi: iyi.sql",
                           "  UYARI: ZIP icinde birden fazla .sql dosyasi var; kullanilan: iyi.sql, kullanilmayan: "
                           "C:kacis.sql"};
        // When the only .sql entry is unusable, it is reported as if there were none.
        QTest::newRow("only unusable name") << ZipGirdileri{{"C:kacis.sql", "K"}} << QString() << QByteArray()
                                            << QStringList{"  HATA: ZIP icinde .sql dosyasi yok"};
    }
    void zipPicksEntry()
    {
        QFETCH(ZipGirdileri, girdiler);
        QFETCH(QString, ad);
        QFETCH(QByteArray, icerik);
        QFETCH(QStringList, satirlar);
        // The archive sits one folder down in m_dir.
        const QString zip = m_dir.filePath(QStringLiteral("z/yedek.zip"));
        QDir().mkpath(QFileInfo(zip).absolutePath());
        ZipYaz(zip, girdiler);
        // Returns the extracted file's path, or an empty string when nothing could be extracted.
        const QString yol = ZipAc(zip, m_log);
        QCOMPARE(m_satirlar, satirlar);
        if (ad.isEmpty()) {
            QCOMPARE(yol, QString());
            return;
        }
        // Always directly in a new work folder, whatever the entry name says.
        const QFileInfo fi(yol);
        QCOMPARE(fi.fileName(), ad);
        // The work folder's path starts with m_tmp's folder plus the "kelmor_restore_" prefix.
        QVERIFY(fi.absolutePath().startsWith(QDir(m_tmp.Yol()).absoluteFilePath(QStringLiteral("kelmor_restore_"))));
        QCOMPARE(DosyaOku(yol), icerik);
        // Only the chosen entry is written; the work folder holds nothing else.
        QCOMPARE(QDir(fi.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{ad});
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("kacis.sql"))));
        // The folder is handed to the caller, so the test removes it itself; otherwise cleanup's
        // check would fail.
        QDir(fi.absolutePath()).removeRecursively();
    }

    void damagedArchiveIsRefused_data()
    {
        // Names the kind of damage done to the archive.
        QTest::addColumn<QString>("bozulma");
        // Text that must appear in the error line; an empty string matches any reason.
        QTest::addColumn<QString>("neden");
        QTest::newRow("not an archive") << "metin"
                                        << "ZIP arsivi degil";
        QTest::newRow("stored entry, byte changed (CRC)") << "crc"
                                                          << "CRC";
        QTest::newRow("deflated entry, data damaged") << "veri"
                                                      << "";
        QTest::newRow("cut short") << "kesik"
                                   << "";
    }
    void damagedArchiveIsRefused()
    {
        QFETCH(QString, bozulma);
        QFETCH(QString, neden);
        const QString zip = m_dir.filePath(QStringLiteral("bozuk.zip"));
        QByteArray govde;
        // 2000 lines so the entry is large enough for the damage offsets and the cut below to land
        // in data; i * 7919 % 1000 varies the values (i = 1 gives 919, i = 2 gives 838), so the
        // text is not one repeated line.
        for (int i = 0; i < 2000; ++i)
            govde += "INSERT INTO `t` VALUES (" + QByteArray::number(i * 7919 % 1000) + ");\n";
        if (bozulma == QLatin1String("metin")) {
            DosyaYaz(zip, "CREATE TABLE t (id int);\n");
        } else {
            // The third argument is false only for the crc row, whose row name calls its entry
            // stored.
            ZipYaz(zip, {{"d.sql", govde}}, bozulma != QLatin1String("crc"));
            QByteArray b = DosyaOku(zip);
            if (bozulma == QLatin1String("kesik")) {
                // Keeping the first half of the bytes drops the end of the archive, where the ZIP
                // format keeps its central directory.
                b.truncate(b.size() / 2);
            } else {
                // The entry's data starts after its 30-byte local header and the name.
                const int veri = 30 + 5;
                // The crc row changes byte 100 of the stored text, so it still reads but its
                // checksum no longer matches; the other row changes byte 40 of the compressed
                // stream.
                const int i = bozulma == QLatin1String("crc") ? veri + 100 : veri + 40;
                // XOR with 0x55 always changes the byte.
                b[i] = char(b[i] ^ 0x55);
            }
            DosyaYaz(zip, b);
        }
        // Every kind of damage gives an empty path and exactly one log line.
        QCOMPARE(ZipAc(zip, m_log), QString());
        QCOMPARE(m_satirlar.size(), 1);
        // The prefix "  HATA: ZIP acilamadi: " is 23 characters long, so the size test demands
        // that a reason follow it.
        QVERIFY2(m_satirlar[0].startsWith(QStringLiteral("  HATA: ZIP acilamadi: ")) && m_satirlar[0].size() > 23 &&
                     m_satirlar[0].contains(neden),
                 qPrintable(m_satirlar[0]));
        // The listing of such a file gives nothing and leaves nothing behind.
        m_satirlar.clear();
        // Listing the same damaged file through DosyadakiTablolar gives an empty list.
        QCOMPARE(DosyadakiTablolar(zip, m_log), QStringList());
        // value(0) yields an empty string when nothing was logged, so the check fails instead of
        // reading past the list.
        QVERIFY(m_satirlar.value(0).startsWith(QStringLiteral("  HATA: ZIP acilamadi: ")));
    }

    // Each row pairs a script with the names it creates, each once and sorted; DROP alone adds
    // nothing, a database part is dropped, and quoting is undone.
    void tablesOfScript_data()
    {
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<QStringList>("tablolar");

        QTest::newRow("drop and create, each once, sorted")
            << QByteArray("DROP TABLE IF EXISTS `b`;\nCREATE TABLE `b` (x int);\n"
                          "DROP TABLE IF EXISTS `a`;\nCREATE TABLE `a` (x int);\n")
            << QStringList{"a", "b"};
        QTest::newRow("lower case") << QByteArray("create table orders (id int);\n") << QStringList{"orders"};
        QTest::newRow("two blanks between the words")
            << QByteArray("create  table orders (id int);\n") << QStringList{"orders"};
        QTest::newRow("a drop creates nothing") << QByteArray("DROP TABLE t1,t2;\n") << QStringList{};
        // The sort is by code unit, without regard to case rules: 'O' (0x4F) comes before 'b'
        // (0x62), which comes before 'o' (0x6F).
        QTest::newRow("case kept, upper first")
            << QByteArray("CREATE TABLE `orders` (a int);\nCREATE TABLE `Orders` (a int);\nCREATE TABLE `b` (a int);\n")
            << QStringList{"Orders", "b", "orders"};
        // Only the part after the dot is the table's name.
        QTest::newRow("quoted db part") << QByteArray("CREATE TABLE `db`.`t` (a int);\n") << QStringList{"t"};
        QTest::newRow("bare db part") << QByteArray("CREATE TABLE db . t (a int);\n") << QStringList{"t"};
        QTest::newRow("if not exists, double quotes")
            << QByteArray("CREATE TABLE IF NOT EXISTS \"q\" (a int);\n") << QStringList{"q"};
        // Both phrases on one line: only the CREATE adds a name.
        QTest::newRow("both phrases: create only")
            << QByteArray("DROP TABLE x; CREATE TABLE y (a int);\n") << QStringList{"y"};
        // The byte-order mark is skipped and the UTF-8 names come back as they were written.
        QTest::newRow("BOM, CR LF, non-ASCII")
            << QByteArray(kBom + "CREATE TABLE `müşteri` (a int);\r\nCREATE TABLE `ürün`(a int);\r\n")
            << QStringList{QStringLiteral("müşteri"), QStringLiteral("ürün")};
        QTest::newRow("lone CR line ends")
            << QByteArray("CREATE TABLE `a` (x int);\rCREATE TABLE `b` (x int);\r") << QStringList{"a", "b"};
        // "b" sorts before "ş1" since the code unit of "ş" lies above ASCII.
        QTest::newRow("UTF-16 LE") << Utf16(
                                          QStringLiteral("CREATE TABLE `ş1` (a int);\r\nCREATE TABLE `b` (a int);\r\n"),
                                          true)
                                   << QStringList{"b", QStringLiteral("ş1")};
        QTest::newRow("UTF-16 BE") << Utf16(QStringLiteral("CREATE TABLE `ş1` (a int);\nCREATE TABLE `b` (a int);\n"),
                                            false)
                                   << QStringList{"b", QStringLiteral("ş1")};
        QTest::newRow("dump") << QByteArray(kOnSoz + kA + kAVeri + kB + kBVeri + kKapanis) << QStringList{"a", "b"};
        // The expected list shows that kSatirliAd creates a table named "x\ny"; a name holding
        // line feeds is followed across the lines it spans, and a CREATE whose name is on the next
        // line still counts.
        QTest::newRow("a name with a line feed, read over its lines")
            << QByteArray(kSatirliAd + "CREATE TABLE `db`.`p\n\nq` (a int);\nCREATE TABLE\n  r (a int);\n")
            << QStringList{"p\n\nq", "r", "x\ny"};
        // Backquoted names may hold commas, blanks, parentheses and double quotes, and a doubled
        // backquote stands for one.
        QTest::newRow("names as the dump tool writes them")
            << QByteArray("DROP TABLE IF EXISTS `a,b`;\nCREATE TABLE `a,b` (\n  `id` int\n);\n"
                          "CREATE TABLE `my table` (id int);\nCREATE TABLE `x(y` (id int);\n"
                          "CREATE TABLE `we``ird` (id int);\nCREATE TABLE `q\"q`(id int);\n")
            << QStringList{"a,b", "my table", "q\"q", "we`ird", "x(y"};
        QTest::newRow("only the script's own statements")
            << QByteArray("DELIMITER ;;\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 'x\nCREATE TABLE inproc (x int);\n';\n"
                          "  CREATE TABLE inbody (x int);\nEND ;;\nDELIMITER ;\n"
                          "INSERT INTO t VALUES ('CREATE TABLE zz (a int)'),\n('\\'; CREATE TABLE yy (a int);');\n"
                          "-- CREATE TABLE yorum (a int);\n/* CREATE TABLE yorum2 (a int); */\n"
                          "/*!50001 CREATE VIEW `v w` AS SELECT 1 AS `a` */;\n"
                          "CREATE TEMPORARY TABLE gecici (a int);\nSELECT 1; create or replace table c (a int);\n")
            << QStringList{"c", "v w"};
    }
    void tablesOfScript()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QStringList, tablolar);
        // The plain script is read through SqldekiTablolar.
        const QString sql = Dosya(QStringLiteral("t.sql"), betik);
        QCOMPARE(SqldekiTablolar(sql), tablolar);
        // A .zip holding the same script lists the same, and its work folder goes.
        const QString zip = m_dir.filePath(QStringLiteral("t.ZIP"));
        ZipYaz(zip, {{"t.sql", betik}});
        // Both paths through DosyadakiTablolar, the archive and the plain script, must give the
        // list the plain reading gave.
        QCOMPARE(DosyadakiTablolar(zip, m_log), tablolar);
        QCOMPARE(DosyadakiTablolar(sql, m_log), tablolar);
    }

    // A .zip's tables are read as its script is inflated: nothing is written to the
    // temporary folder (here one that cannot hold anything). Damage found on the way
    // is told, and nothing is listed.
    void zipIsListedWithoutExtracting()
    {
        const QString zip = m_dir.filePath(QStringLiteral("liste.zip"));
        // The script is the second entry and sits in a folder, so the text entry before it must be
        // passed over.
        ZipYaz(zip, {{"not.txt", "x"}, {"yedek/liste.sql", kOnSoz + kA + kAVeri + kB + kBVeri + kKapanis}});
        // A plain file, given below as the temporary folder.
        const QString dosya = Dosya(QStringLiteral("tmp-dosya"), "not a folder");
        QStringList tablolar;
        {
            // The override lasts only for this block, so cleanup and later tests use the usual
            // folder.
            TestPlatformu::GeciciKlasor tmp(dosya);
            tablolar = DosyadakiTablolar(zip, m_log);
        }
        QCOMPARE(tablolar, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Only the open message appears: no error from the unusable temporary folder.
        QCOMPARE(m_satirlar, QStringList{QStringLiteral("  ZIP acildi: liste.sql")});
    }

    void missingFilesListNothing()
    {
        // A missing file lists nothing through either call, and neither of them logs a line.
        QCOMPARE(SqldekiTablolar(m_dir.filePath(QStringLiteral("yok.sql"))), QStringList());
        QCOMPARE(DosyadakiTablolar(m_dir.filePath(QStringLiteral("yok.zip")), m_log), QStringList());
        QCOMPARE(m_satirlar, QStringList());
    }

    void longLinesAcrossReadBuffers()
    {
        // A CR LF split between two reads is one line end, and a line longer than a
        // read stays whole.
        const qsizetype n = TSatirOkuyucu::kOkumaTamponu;
        // The line is "-- " plus n − 4 bytes: n − 1 bytes, so when reads are n bytes long the CR
        // is the first read's last byte and the LF the second read's first.
        const QByteArray yorum = "-- " + QByteArray(n - 4, 'x');
        QByteArray betik = yorum + "\r\nUSE `a`;\r\n";
        // A table name 5000 bytes longer than one read.
        betik += "CREATE TABLE `" + QByteArray(n + 5000, 'y') + "` (a int);\n";
        const QString sql = Dosya(QStringLiteral("uzun.sql"), betik);
        QCOMPARE(SqldekiTablolar(sql), QStringList{QString(n + 5000, QLatin1Char('y'))});
        // The cleaned copy drops the USE line, writes CR LF line ends and puts a byte-order mark
        // first.
        const QString temiz = SqlTemizle(sql, m_log);
        QCOMPARE(DosyaOku(temiz), kBom + yorum + "\r\nCREATE TABLE `" + QByteArray(n + 5000, 'y') + "` (a int);\r\n");
        // The caller owns the cleaned copy's work folder and removes it.
        QDir(QFileInfo(temiz).absolutePath()).removeRecursively();

        // The UTF-16 code unit of "ş" ends the first read.
        const QString ad = QString(n / 2 - 16, QLatin1Char('k')) + QStringLiteral("ş");
        const QString utf16 =
            Dosya(QStringLiteral("uzun16.sql"),
                  Utf16(QStringLiteral("CREATE TABLE `") + ad + QStringLiteral("` (a int);\r\n"), true));
        QCOMPARE(SqldekiTablolar(utf16), QStringList{ad});
    }

    void endlessLineKeepsMemoryFlat()
    {
        // A script without a line end once grew the reader's buffer with it until the
        // memory ran out: it comes in pieces now, through buffers that stay small.
        const qint64 boyut = qint64(48) << 20;
        TSatirOkuyucu okuyucu(std::make_unique<TSatirsizBetik>(boyut));
        qint64 toplam = 0, parcalar = 0;
        qsizetype bellek = 0;
        QByteArrayView satir, ham;
        while (okuyucu.Sonraki(satir, ham)) {
            // SatirBasi is true only for the first piece: every later piece continues the same
            // line.
            QCOMPARE(okuyucu.SatirBasi(), parcalar++ == 0);
            // A piece never exceeds kParca plus the kIleri bytes read ahead.
            QVERIFY(satir.size() <= TSatirOkuyucu::kParca + TSatirOkuyucu::kIleri);
            toplam += satir.size();
            // TamponBellegi is sampled after each piece and the largest value kept.
            bellek = std::max(bellek, okuyucu.TamponBellegi());
        }
        // The pieces together give every byte of the device.
        QCOMPARE(toplam, boyut);
        QVERIFY(okuyucu.SatirSonu());
        // The peak stays under four pieces while the line runs to 48 MiB.
        QVERIFY2(bellek < 4 * TSatirOkuyucu::kParca, qPrintable(QString::number(bellek)));

        // A pass stops at the first line longer than its limit (the run's is 1 GiB): the
        // rest of such a script may never end.
        TSatirOkuyucu gecis(std::make_unique<TSatirsizBetik>(boyut));
        // A limit of 8 MiB, which the 48 MiB line exceeds.
        TBetikDenetimi denetim(qint64(8) << 20);
        TemizlikSay(gecis, &denetim);
        // The single over-long line is counted once, and the script is not taken as empty.
        QCOMPARE(denetim.UzunSatir(), qint64(1));
        QVERIFY(!denetim.Bos());
        // The pass stops soon after the limit: less than 12 MiB of the 48 MiB is read.
        QVERIFY2(gecis.Okunan() < qint64(12) << 20, qPrintable(QString::number(gecis.Okunan())));
    }

    // Lines held while the filter waits to see whether they begin a header go out once,
    // in their place, however long the line that releases them: a "--" before a line of
    // several pieces went out again after each of its later pieces, inside its literal.
    void heldLinesStayInPlaceBesideLongLines_data()
    {
        // What stands before table t's header.
        QTest::addColumn<QByteArray>("once"); // what stands before table t's header
        const QByteArray uzun(3 * TSatirOkuyucu::kParca, 'x');
        // A lone "--" line, then an INSERT three pieces long.
        QTest::newRow("lone -- before a long line") << "--\nINSERT INTO t VALUES ('" + uzun + "');\n";
    }
    void heldLinesStayInPlaceBesideLongLines()
    {
        QFETCH(QByteArray, once);
        // t's header is "--", "-- Table structure for table `t`", "--"; with t chosen and the
        // preamble kept, the filter must give back the whole script.
        const QByteArray betik = once + "--\n-- Table structure for table `t`\n--\nCREATE TABLE `t` (a int);\n";
        const QString sql = Dosya(QStringLiteral("tutulan.sql"), betik);
        const QString filtreli = m_dir.filePath(QStringLiteral("tutulan_filtreli.sql"));
        QFile::remove(filtreli); // the filter makes its file new
        // The reader opens the script by path.
        TSatirOkuyucu okuyucu(sql);
        BetikFiltrele(okuyucu, {QStringLiteral("t")}, filtreli);
        const QByteArray cikti = DosyaOku(filtreli);
        // The length is compared with QCOMPARE and the bytes only with QVERIFY, so a failure
        // reports two numbers rather than the contents.
        QCOMPARE(cikti.size(), kBom.size() + betik.size());
        QVERIFY(cikti == kBom + betik);
    }

    void longLinesPassThroughInPieces()
    {
        // One line four pieces long, cut where a mark of the statement reader would
        // break in two: a backslash and the quote it escapes, a table's name, the
        // "/*" of a comment that runs on to the next line. The lines after it must be
        // read as the client reads them.
        const qsizetype k = TSatirOkuyucu::kParca;
        // Pads s with c to exactly kadar bytes.
        const auto doldur = [](QByteArray& s, qsizetype kadar, char c) { s += QByteArray(kadar - s.size(), c); };
        QByteArray uzun = "INSERT INTO `a` VALUES (1,'";
        // Padding to k − 1 makes the backslash the first piece's last byte and the quote it
        // escapes the second piece's first.
        doldur(uzun, k - 1, 'x');
        uzun += "\\'; USE y; -- /* '),(2,'";
        const QByteArray olustur = "'); CREATE TABLE `kes";
        // Padding to 2k minus the next text makes "`kes" end at byte 2k, splitting the name
        // `kesik` between the second and third pieces.
        doldur(uzun, 2 * k - olustur.size(), 'y');
        uzun += olustur + "ik` (a int); INSERT INTO `a` VALUES (3,'";
        const QByteArray yorum = "'); /";
        // The "/" becomes the third piece's last byte, and the "*" that follows it the fourth
        // piece's first.
        doldur(uzun, 3 * k - yorum.size(), 'z');
        // Long enough that the piece ends there, whatever was read ahead.
        uzun += yorum + "* USE z;" + QByteArray(TSatirOkuyucu::kOkumaTamponu + 2 * TSatirOkuyucu::kIleri, ' ');
        // These three checks confirm that each split sits where the padding above put it.
        QCOMPARE(uzun.indexOf("\\'"), k - 1);
        QCOMPARE(uzun.indexOf("`kesik`") + 4, 2 * k);
        QCOMPARE(uzun.lastIndexOf("/*"), 3 * k - 1);
        // The comment opened in the long line closes here, so USE `yorumda` is inside it and
        // stays, while USE `diger` is a statement of its own and goes.
        const QByteArray sonra = "USE `yorumda`; */ SELECT 1;\nUSE `diger`;\nCREATE TABLE `sonra` (a int);\n";
        const QByteArray basliklar = "-- onsoz\n--\n-- Table structure for table `a`\n--\n";
        const QByteArray betik = basliklar + uzun + "\n" + sonra;
        const QString sql = Dosya(QStringLiteral("parcali.sql"), betik);

        // `kesik` is found across the piece boundary; `a` is only inserted into, so it is not
        // listed.
        QCOMPARE(SqldekiTablolar(sql), (QStringList{QStringLiteral("kesik"), QStringLiteral("sonra")}));
        const QString temiz = SqlTemizle(sql, m_log);
        const QByteArray beklenen =
            kBom + QByteArray(basliklar + uzun + "\n" + sonra).replace("USE `diger`;\n", "").replace("\n", "\r\n");
        QCOMPARE(DosyaOku(temiz).size(), beklenen.size());
        QVERIFY(DosyaOku(temiz) == beklenen);
        QDir(QFileInfo(temiz).absolutePath()).removeRecursively();
        TSatirOkuyucu sayilan(sql);
        const TTemizlikSayimi sayim = TemizlikSay(sayilan);
        // The counting pass sees the same single removal.
        QCOMPARE(sayim.Silinen, qint64(1));
        // TemizBoyut equals the size of what SqlTemizle writes, so counting predicts the cleaned
        // size without writing.
        QCOMPARE(sayim.TemizBoyut, qint64(beklenen.size()));

        const QString filtreli = m_dir.filePath(QStringLiteral("parcali_filtreli.sql"));
        TSatirOkuyucu okuyucu(sql);
        const TFiltreSonucu f = BetikFiltrele(okuyucu, {QStringLiteral("a")}, filtreli);
        // The long line stays inside section a.
        QCOMPARE(f.Bolumler, QStringList{QStringLiteral("a")});
        // With a chosen, the filter gives back the whole script with its LF line ends, behind a
        // byte-order mark.
        QVERIFY(DosyaOku(filtreli) == kBom + betik);
    }

    void filterKeepsChosenSections_data()
    {
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<QStringList>("secili");
        QTest::addColumn<QByteArray>("beklenen");
        QTest::addColumn<QString>("satir");
        const QByteArray dump = kOnSoz + kA + kAVeri + kB + kBVeri + kKapanis;

        // The closing lines are kept like the preamble, whichever table is chosen.
        QTest::newRow("a: closing lines kept too")
            << dump << QStringList{"a"} << QByteArray(kOnSoz + kA + kAVeri + kKapanis) << "  1 tablo seçildi";
        QTest::newRow("b: closing lines and raw bytes stay")
            << dump << QStringList{"b"} << QByteArray(kOnSoz + kB + kBVeri + kKapanis) << "  1 tablo seçildi";
        // Names match with their case: "Orders" takes nothing of `orders`, leaving only the
        // preamble.
        QTest::newRow("Orders keeps nothing of orders")
            << QByteArray(kOnSoz + QByteArray(kA).replace("`a`", "`orders`")) << QStringList{"Orders"} << kOnSoz
            << "  1 tablo seçildi";
        // The count is of names asked for, a duplicate and an unknown one included: three.
        QTest::newRow("count is of names asked for")
            << dump << QStringList{"a", "a", "yok"} << QByteArray(kOnSoz + kA + kAVeri + kKapanis)
            << "  3 tablo seçildi";
        // The input's byte-order mark is not copied, so the output starts with only the one the
        // test adds, and its CR LF line ends stay.
        QTest::newRow("BOM dropped, CR LF kept")
            << QByteArray(kBom + QByteArray(kOnSoz + kA + kB).replace("\n", "\r\n")) << QStringList{"b"}
            << QByteArray(QByteArray(kOnSoz + kB).replace("\n", "\r\n")) << "  1 tablo seçildi";
        // Both view headers belong to the view's section, whatever their letter case; table a's
        // section between them is dropped.
        QTest::newRow("non-ASCII name, view headers")
            << QByteArray(kOnSoz + "--\n-- Temporary table structure for view `görünüm`\n--\nV1;\n" + kA +
                          "--\n-- FINAL VIEW STRUCTURE FOR VIEW `görünüm`\n--\nV2;\n")
            << QStringList{QStringLiteral("görünüm")}
            << QByteArray(kOnSoz + "--\n-- Temporary table structure for view `görünüm`\n--\nV1;\n"
                                   "--\n-- FINAL VIEW STRUCTURE FOR VIEW `görünüm`\n--\nV2;\n")
            << "  1 tablo seçildi";
        // A UTF-16 input comes out as UTF-8.
        QTest::newRow("UTF-16 read, UTF-8 written")
            << Utf16(QString::fromUtf8(kOnSoz + kA + kAVeri + QByteArray(kB).replace("`b`", "`ş`")), true)
            << QStringList{QStringLiteral("ş")} << QByteArray(kOnSoz + QByteArray(kB).replace("`b`", "`ş`"))
            << "  1 tablo seçildi";
        // A doubled backquote in a header: the section before it ends there.
        const QByteArray garip = QByteArray(kB + kBVeri).replace("`b`", "`we``ird`");
        // With the header's name `we``ird`, section a still ends at that header.
        QTest::newRow("doubled backquote, the section before")
            << QByteArray(kOnSoz + kA + kAVeri + garip + kKapanis) << QStringList{"a"}
            << QByteArray(kOnSoz + kA + kAVeri + kKapanis) << "  1 tablo seçildi";
        // Asking for "we`ird", with a single backquote, picks out the section whose header doubles
        // it.
        QTest::newRow("doubled backquote, its own section")
            << QByteArray(kOnSoz + kA + kAVeri + garip + kKapanis) << QStringList{"we`ird"}
            << QByteArray(kOnSoz + garip + kKapanis) << "  1 tablo seçildi";
        // The routines and events follow the last table without a table header: they
        // belong to no table; the closing lines after them are kept.
        QTest::newRow("routines and events stay out")
            << QByteArray(dump).insert(dump.indexOf(kKapanis), kOlaylar + kRutinler) << QStringList{"b"}
            << QByteArray(kOnSoz + kB + kBVeri + kKapanis) << "  1 tablo seçildi";
        // A name that holds a line feed: its header takes two lines.
        const QByteArray satirli = kOnSoz + kA + kAVeri + kSatirliAd + kB + kBVeri + kKapanis;
        // The two-line header of "x\ny" ends section a.
        QTest::newRow("a name with a line feed, the section before")
            << satirli << QStringList{"a"} << QByteArray(kOnSoz + kA + kAVeri + kKapanis) << "  1 tablo seçildi";
        // The whole two-line header belongs to the section of "x\ny".
        QTest::newRow("a name with a line feed, its own section")
            << satirli << QStringList{"x\ny"} << QByteArray(kOnSoz + kSatirliAd + kKapanis) << "  1 tablo seçildi";
        // Header lines inside a string literal or a routine body are text, not headers.
        const QByteArray icinde =
            "INSERT INTO `a` VALUES ('x\n--\n-- Dumping data for table `b`\n--\n');\n"
            "DELIMITER ;;\nCREATE PROCEDURE p()\nBEGIN\n--\n-- Table structure for table `b`\n--\n"
            "SELECT 1;\nEND ;;\nDELIMITER ;\n";
        // With the header lines inside a literal and a routine body, everything up to kB stays in
        // section a.
        QTest::newRow("header lines in a literal or a body")
            << QByteArray(kOnSoz + kA + icinde + kB) << QStringList{"a"} << QByteArray(kOnSoz + kA + icinde)
            << "  1 tablo seçildi";
    }
    void filterKeepsChosenSections()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QStringList, secili);
        QFETCH(QByteArray, beklenen);
        QFETCH(QString, satir);
        // Returns the path of "filtreli.sql" in a new work folder that the caller must remove.
        const QString yol = SqlFiltrele(Dosya(QStringLiteral("f.sql"), betik), secili, m_log);
        QCOMPARE(QFileInfo(yol).fileName(), QStringLiteral("filtreli.sql"));
        QCOMPARE(DosyaOku(yol), kBom + beklenen);
        // Exactly one log line, giving how many names were asked for.
        QCOMPARE(m_satirlar, QStringList{satir});
        QDir(QFileInfo(yol).absolutePath()).removeRecursively();

        // Packed in sections as a backup is: the sections a restore of the choice reads
        // give the filter the same. A UTF-16 script has no sections.
        const QString zip = m_dir.filePath(QStringLiteral("f.zip"));
        // Packs the row's script, just written as f.sql.
        QVERIFY(ZipOlustur(m_dir.filePath(QStringLiteral("f.sql")), zip, m_log));
        TBetikKaynagi kaynak;
        QString hata;
        QVERIFY(kaynak.Ac(zip, hata));
        qint64 boyut = 0;
        // Gives a device with the chosen sections only, and fills boyut.
        std::unique_ptr<QIODevice> bolumler = kaynak.SeciliBolumler(secili, boyut);
        // The device is null exactly when the script starts with a UTF-16 byte-order mark.
        QCOMPARE(!bolumler, betik.startsWith("\xFF\xFE") || betik.startsWith("\xFE\xFF"));
        if (bolumler) {
            TSatirOkuyucu okuyucu(std::move(bolumler));
            const QString cikti = m_dir.filePath(QStringLiteral("bolumlerden.sql"));
            // The output name is reused from row to row, so an earlier row's file is removed
            // first.
            QFile::remove(cikti);
            // The filter must give the same from the sections alone as from the whole script.
            BetikFiltrele(okuyucu, secili, cikti);
            QCOMPARE(DosyaOku(cikti), kBom + beklenen);
        }
    }

    void filterNeedsHeaders()
    {
        const QString sql =
            Dosya(QStringLiteral("basliksiz.sql"), "CREATE TABLE a (x int);\nINSERT INTO a VALUES (1);\n");
        // Without dump headers the filter writes nothing, returns an empty path and logs one
        // warning.
        QCOMPARE(SqlFiltrele(sql, {QStringLiteral("a")}, m_log), QString());
        QCOMPARE(m_satirlar, QStringList{QStringLiteral("  UYARI: SQL formati tanınmadı, filtreleme yapılamadı")});
        // Lone CR line ends hide the headers too.
        m_satirlar.clear();
        // The same dump with lone CR line ends also gives an empty path and one line.
        const QString cr = Dosya(QStringLiteral("cr.sql"), QByteArray(kOnSoz + kA).replace("\n", "\r"));
        QCOMPARE(SqlFiltrele(cr, {QStringLiteral("a")}, m_log), QString());
        QCOMPARE(m_satirlar.size(), 1);
    }

    void cleanRemovesOnlyStatementLines_data()
    {
        QTest::addColumn<QByteArray>("betik");
        // Empty means the script comes back unchanged.
        QTest::addColumn<QByteArray>("beklenen"); // empty: the script comes back unchanged
        // How many lines are removed.
        QTest::addColumn<int>("silinen");

        QTest::newRow("nothing to remove")
            << QByteArray("CREATE TABLE a (x int);\nINSERT INTO a VALUES ('USE x');") << QByteArray() << 0;
        // Removed: "USE `shop`;", the indented "use `shop`;" and "\tUSE x;"; kept: "USE`shop`;"
        // with no blank, "USER_DATA;", and a bare "USE".
        QTest::newRow("USE lines") << QByteArray("USE `shop`;\n   use `shop`;\nUSE`shop`;\nUSER_DATA;\nUSE\n\tUSE x;\n")
                                   << QByteArray("USE`shop`;\r\nUSER_DATA;\r\nUSE\r\n") << 3;
        // Only a CREATE DATABASE that begins its line goes; those in literals or after another
        // statement on the same line stay.
        QTest::newRow("CREATE DATABASE statements only")
            << QByteArray("CREATE DATABASE /*!32312 IF NOT EXISTS*/ `shop` /*!40100 DEFAULT CHARACTER SET utf8mb4 */;\n"
                          "  create database x;\n"
                          "INSERT INTO t VALUES ('CREATE DATABASE x'),('create database y;'),('USE z');\n"
                          "SELECT 1; CREATE DATABASE q;\n")
            << QByteArray("INSERT INTO t VALUES ('CREATE DATABASE x'),('create database y;'),('USE z');\r\n"
                          "SELECT 1; CREATE DATABASE q;\r\n")
            << 2;
        // The open last line gets a CR LF too.
        QTest::newRow("LF, no BOM, last line open")
            << QByteArray("USE a;\nSELECT 1;\nSELECT 2;") << QByteArray("SELECT 1;\r\nSELECT 2;\r\n") << 1;
        // Lone CR line ends are read as line ends; the bytes FF 00 80 pass through unchanged, and
        // the empty line stays.
        QTest::newRow("lone CR, BOM, raw bytes")
            << QByteArray(kBom + QByteArrayLiteral("USE a;\rINSERT INTO b VALUES ('\xFF\x00\x80');\r\r"))
            << QByteArrayLiteral("INSERT INTO b VALUES ('\xFF\x00\x80');\r\n\r\n") << 1;
        // In an LF script a CR is a byte of its line, so the "USE b;" after it sits within the
        // INSERT's line and stays.
        QTest::newRow("LF script: a lone CR is a byte of its line, as for the client")
            << QByteArray("USE a;\nINSERT INTO `x\ry` VALUES (1); -- c\rUSE b;\n")
            << QByteArray("INSERT INTO `x\ry` VALUES (1); -- c\rUSE b;\r\n") << 1;
        // UTF-16 input is written as UTF-8.
        QTest::newRow("UTF-16 BE in, UTF-8 out")
            << Utf16(QStringLiteral("USE `ş`;\nINSERT INTO ş VALUES ('ğ');\n"), false)
            << QStringLiteral("INSERT INTO ş VALUES ('ğ');\r\n").toUtf8() << 1;
        // A DROP DATABASE inside a versioned comment and "drop  schema" with two blanks go; "DROP
        // DATABASEX" is another word and stays.
        QTest::newRow("DROP DATABASE statements")
            << QByteArray("/*!40000 DROP DATABASE IF EXISTS `shop`*/;\ndrop  schema y;\nDROP DATABASEX;\n"
                          "INSERT INTO t VALUES ('DROP DATABASE z');\n")
            << QByteArray("DROP DATABASEX;\r\nINSERT INTO t VALUES ('DROP DATABASE z');\r\n") << 2;
        // Lines in the procedure body and in literals stay, a backslash before a line end
        // included; only the last USE goes.
        QTest::newRow("lines in literals and routine bodies stay")
            << QByteArray("DELIMITER ;;\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 'a\nuse the code below\n"
                          "create database is not run here';\n  USE x;\nEND ;;\nDELIMITER ;\n"
                          "INSERT INTO t VALUES ('a\\\nUSE b;\n');\nUSE `shop`;\n")
            << QByteArray("DELIMITER ;;\r\nCREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 'a\r\nuse the code below\r\n"
                          "create database is not run here';\r\n  USE x;\r\nEND ;;\r\nDELIMITER ;\r\n"
                          "INSERT INTO t VALUES ('a\\\r\nUSE b;\r\n');\r\n")
            << 1;
        // Each line of a statement that runs over two lines is removed and counted: 2.
        QTest::newRow("a statement over several lines goes whole")
            << QByteArray("CREATE DATABASE x\n  CHARACTER SET utf8mb4;\nSELECT 1;\n") << QByteArray("SELECT 1;\r\n")
            << 2;
        // A USE without a semicolon, ended by its line, is removed too.
        QTest::newRow("USE as the client's own command")
            << QByteArray("use other\nSELECT 1;\n") << QByteArray("SELECT 1;\r\n") << 1;
    }
    void cleanRemovesOnlyStatementLines()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QByteArray, beklenen);
        QFETCH(int, silinen);
        // Dosya replaces the file left by the previous row.
        const QString sql = Dosya(QStringLiteral("c.sql"), betik);
        const QString yol = SqlTemizle(sql, m_log);
        QCOMPARE(DosyaOku(sql), betik); // the source is only read
        if (silinen == 0) {
            // Nothing removed: the source path comes back and nothing is logged.
            QCOMPARE(yol, sql);
            QCOMPARE(m_satirlar, QStringList());
            return;
        }
        // Otherwise a new "temiz.sql" in a new work folder.
        QCOMPARE(QFileInfo(yol).fileName(), QStringLiteral("temiz.sql"));
        QCOMPARE(DosyaOku(yol), kBom + beklenen);
        // One line giving the count of removed lines.
        QCOMPARE(m_satirlar, QStringList{QStringLiteral("  %1 satir temizlendi (CREATE DATABASE / USE)").arg(silinen)});
        QDir(QFileInfo(yol).absolutePath()).removeRecursively();
    }

    void completeAndEmptyScripts_data()
    {
        // Each row gives a script, whether it counts as complete, and whether it counts as empty.
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<bool>("tam");
        QTest::addColumn<bool>("bos");
        const QByteArray bas =
            "/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump 10.19  Distrib 10.11.6\n--\n";
        const QByteArray govde = "CREATE TABLE a (x int);\nINSERT INTO a VALUES (1);\n";
        const QByteArray son = "\n-- Dump completed on 2024-05-01 10:00:00\n";
        // A dump-tool header at the top means the script must end with a "Dump completed" line to
        // count as complete.
        QTest::newRow("dump tool, complete") << QByteArray(bas + govde + son) << true << false;
        QTest::newRow("dump tool, cut after a statement") << QByteArray(bas + govde) << false << false;
        // An end line cut short does not count.
        QTest::newRow("dump tool, cut in the last line")
            << QByteArray(bas + govde + "\n-- Dump compl") << false << false;
        // Blank lines after the end line do not matter.
        QTest::newRow("MySQL, CR LF, blank lines after the end")
            << QByteArray("-- MySQL dump 10.13\r\n" + govde + "-- Dump completed\r\n\r\n  \r\n") << true << false;
        QTest::newRow("MySQL, cut") << QByteArray("-- MySQL dump 10.13\r\n" + govde) << false << false;
        // UTF-16 scripts are judged by the same rules.
        QTest::newRow("UTF-16, cut") << Utf16(QString::fromUtf8(bas + govde), true) << false << false;
        QTest::newRow("UTF-16, complete") << Utf16(QString::fromUtf8(bas + govde + son), false) << true << false;
        // Without a dump-tool header a script counts as complete.
        QTest::newRow("no header: from elsewhere") << govde << true << false;
        // A header after a SELECT and four blank lines is not taken as one, so the script counts
        // as complete.
        QTest::newRow("header too far down")
            << QByteArray("SELECT 1;\n\n\n\n\n-- MariaDB dump\n" + govde) << true << false;
        // An empty script is complete and empty.
        QTest::newRow("empty") << QByteArray() << true << true;
        // A byte-order mark and whitespace alone still count as empty.
        QTest::newRow("blanks and a byte-order mark") << QByteArray(kBom + " \r\n\t\n") << true << true;
        // A comment line is content.
        QTest::newRow("a comment is not empty") << QByteArray("-- x\n") << true << false;
    }
    void completeAndEmptyScripts()
    {
        QFETCH(QByteArray, betik);
        QFETCH(bool, tam);
        QFETCH(bool, bos);
        // The end of a long script counts, wherever the lines before it end.
        const QByteArray uzun = betik.startsWith("--") || betik.startsWith("/*")
                                    ? QByteArray(betik).insert(betik.indexOf("CREATE"), QByteArray(100000, '\n'))
                                    : betik;
        // Each script is judged twice: as written and stretched.
        for (const QByteArray& b : {betik, uzun}) {
            const QString sql = Dosya(QStringLiteral("tam.sql"), b);
            // One pass through the script, as a restore checks it.
            TBetikDenetimi denetim;
            TSatirOkuyucu okuyucu(sql);
            QByteArrayView satir, ham;
            while (okuyucu.Sonraki(satir, ham))
                denetim.Satir(satir);
            // Eksik is true for an incomplete script.
            QCOMPARE(!denetim.Eksik(), tam);
            QCOMPARE(denetim.Bos(), bos);
        }
    }

    void missingScriptIsLeftAlone()
    {
        const QString yok = m_dir.filePath(QStringLiteral("yok.sql"));
        // A missing script is returned by path as it was, with nothing logged.
        QCOMPARE(SqlTemizle(yok, m_log), yok);
        QCOMPARE(m_satirlar, QStringList());
    }

    void nothingTellsWithoutCallback()
    {
        // An empty callback is simply not called.
        const QString sql = Dosya(QStringLiteral("n.sql"), kOnSoz + kA + "USE x;\n");
        // An empty TLogProc is passed to each call.
        const QString f = SqlFiltrele(sql, {QStringLiteral("a")}, TLogProc());
        const QString t = SqlTemizle(f, TLogProc());
        // The filter keeps "USE x;" in section a, so cleaning has something to remove and gives a
        // new path.
        QVERIFY(t != f);
        // Both work folders go, one from the filter and one from the cleaning.
        QDir(QFileInfo(f).absolutePath()).removeRecursively();
        QDir(QFileInfo(t).absolutePath()).removeRecursively();
        // A plain script is not an archive: the result is empty, and the empty callback is not
        // called.
        QCOMPARE(ZipAc(sql, TLogProc()), QString());
    }

    // The proof counts an INSERT's value tuples as the client would read them: groups of
    // parentheses at the statement's top level, not those inside literals, comments,
    // names or values, nor the column list; each statement apart; and a line longer than
    // a piece of the reader is followed from piece to piece, even where an escaping
    // backslash is a piece's last byte.
    void valueTuplesCounted_data()
    {
        // Each row gives a script and the counts it must produce.
        QTest::addColumn<QByteArray>("betik");
        // "table:rows" pairs joined by commas, in the order Satirlar gives them; empty when
        // nothing is counted.
        QTest::addColumn<QString>("satirlar"); // table:rows, by name
        QTest::newRow("extended insert") << QByteArray("INSERT INTO `t` VALUES (1,'a'),(2,'b'),(3,'c');\n") << "t:3";
        QTest::newRow("column list") << QByteArray("INSERT INTO t (a,b) VALUES (1,2),(3,4);\n") << "t:2";
        // Parentheses inside quoted literals, a doubled quote and a backslash-escaped double quote
        // are skipped.
        QTest::newRow("parentheses in literals")
            << QByteArray("INSERT INTO t VALUES (1,'a),(b'),(2,'it''s (x)'),(3,\"q\\\")(\");\n") << "t:3";
        // Parentheses in function calls are inside a tuple and do not count.
        QTest::newRow("parentheses in values")
            << QByteArray("INSERT INTO t VALUES (1,POINT(1,2)),(2,CONCAT('a','b'));\n") << "t:2";
        // INSERT IGNORE counts, and each statement is counted for its own table.
        QTest::newRow("two statements on a line")
            << QByteArray("INSERT INTO a VALUES (1);INSERT IGNORE INTO b VALUES (1),(2);\n") << "a:1,b:2";
        // Comments are skipped, and REPLACE adds to the same table's count: 2 + 1 = 3.
        QTest::newRow("over lines, with comments")
            << QByteArray("INSERT INTO t VALUES\n(1), -- (9),(9)\n(2) /* ,(8) */;\nREPLACE INTO t VALUES (3);\n")
            << "t:3";
        QTest::newRow("name in backquotes") << QByteArray("INSERT INTO `t(1)` VALUES (1),(2);\n") << "t(1):2";
        // Inserts inside a routine body are not counted.
        QTest::newRow("insert inside a routine body")
            << QByteArray(
                   "DELIMITER ;;\nCREATE PROCEDURE p() BEGIN INSERT INTO t VALUES (1),(2); END ;;\nDELIMITER ;\n")
            << "";
        // A statement without its semicolon is still counted once Bitir is called.
        QTest::newRow("statement left open at the end") << QByteArray("INSERT INTO t VALUES (1),(2)") << "t:2";
        const QByteArray bas = "INSERT INTO t VALUES (1,'";
        // The backslash lands at byte kParca − 1, so it is the first piece's last byte and the
        // quote it escapes starts the next piece.
        QByteArray uzun = bas + QByteArray(TSatirOkuyucu::kParca - 1 - bas.size(), 'x');
        uzun += "\\'(((((('),(2,'b');\n"; // the backslash ends the reader's first piece
        QTest::newRow("escape at a piece's end") << uzun << "t:2";
    }
    void valueTuplesCounted()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QString, satirlar);
        // The script is read from memory rather than from a file.
        TSatirOkuyucu okuyucu(BellekCihazi(betik));
        TDeyimOkuyucu deyim;
        // Turns on tuple counting before any piece is given.
        deyim.GruplariSay();
        TBetikSayaci sayac;
        QByteArrayView satir, ham;
        while (okuyucu.Sonraki(satir, ham)) {
            // Each piece goes with whether it starts its line and with the reader's look-ahead;
            // the counter then reads the statement state after that piece.
            deyim.Parca(satir, okuyucu.SatirBasi(), okuyucu.Ileri());
            sayac.Satir(deyim, satir);
        }
        // Closes a statement left open at the end.
        sayac.Bitir();
        QStringList bulunan;
        // Satirlar is walked in its own key order, which the expected strings follow.
        for (auto it = sayac.Satirlar().cbegin(); it != sayac.Satirlar().cend(); ++it)
            bulunan << it.key() + QLatin1Char(':') + QString::number(it.value());
        QCOMPARE(bulunan.join(QLatin1Char(',')), satirlar);
    }

    // The check packing made on what it read back stands for the archive it was made on,
    // and then the proof reads only its headers (so a byte of data flipped after the
    // backup goes unseen there; /dogrula sees it). Another archive under the name is
    // read whole, with its own verdict.
    void checkMadeWhilePackingStandsForItsArchiveOnly()
    {
        using namespace BetikOrnekleri;
        const QString zip = m_dir.filePath(QStringLiteral("akan.zip"));
        // ZipOlustur fills this with the check made while packing.
        std::shared_ptr<const TAkanDogrulama> akan;
        QVERIFY(ZipOlustur(Dosya(QStringLiteral("akan.sql"), kOnSoz + kA + kAVeri + kB + kKapanis), zip, m_log, &akan));
        QVERIFY(akan);
        // One verdict reads the archive; the other uses the check made while packing.
        const TDogrulamaSonucu okunarak = YedekDogrula(zip, false, TKelmorAyar(), m_log);
        const TDogrulamaSonucu akanla = YedekDogrula(zip, false, TKelmorAyar(), m_log, {}, akan.get());
        QVERIFY2(okunarak.Basarili && akanla.Basarili, qPrintable(okunarak.Hata + akanla.Hata));
        // Both verdicts must give the same summary.
        QCOMPARE(akanla.Ozet(), okunarak.Ozet());

        QByteArray ham = DosyaOku(zip);
        // Taken as where the entry's data begins: the 30-byte local header, the 8 bytes of
        // "akan.sql", and 20 more bytes.
        const qsizetype veri = 30 + QByteArray("akan.sql").size() + 20;
        // XOR with 0x08 flips one bit of the data.
        ham[veri + 10] = char(ham[veri + 10] ^ 0x08);
        DosyaYaz(zip, ham);
        // With the packing check, only the headers are read, so the flipped bit passes unseen.
        QVERIFY(YedekDogrula(zip, false, TKelmorAyar(), m_log, {}, akan.get()).Basarili);
        // Without it the whole archive is read and the damage stops it from opening.
        QVERIFY(YedekDogrula(zip, false, TKelmorAyar(), m_log).Hata.startsWith(QStringLiteral("ZIP acilamadi")));

        // A new archive under the same name, without kB and the closing lines.
        QVERIFY(ZipOlustur(Dosya(QStringLiteral("akan.sql"), kOnSoz + kA + kAVeri), zip, m_log));
        // The old check does not stand for this archive, so it is read whole and judged on its
        // own.
        const TDogrulamaSonucu baska = YedekDogrula(zip, false, TKelmorAyar(), m_log, {}, akan.get());
        QVERIFY2(baska.Hata.startsWith(QStringLiteral("Yedek eksik")), qPrintable(baska.Hata));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestScriptAnalysis)
#include "TestScriptAnalysis.moc"
