// What a statement creates, told from its first bytes as the dump tool writes them:
// version-comment markers and the clauses before the name skipped, any case, names in
// backquotes; statements that create nothing counted are not mistaken for one.
#include "script/BetikSayimi.h"

#include <QTest>

// Registering the enum as a metatype lets QTest hold it in a data column and compare it with
// QCOMPARE.
Q_DECLARE_METATYPE(TNesneTuru)

class TestBetikSayimi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatAStatementCreates_data()
    {
        QTest::addColumn<QByteArray>("deyim");
        QTest::addColumn<TNesneTuru>("tur");
        QTest::addColumn<QByteArray>("ad");
        using T = TNesneTuru;
        // Adds one row: the row name, the statement's first bytes, the kind it must be read as,
        // and the name that must come back.
        const auto satir = [](const char* ad, const char* deyim, T tur, const char* nesne) {
            QTest::newRow(ad) << QByteArray(deyim) << tur << QByteArray(nesne);
        };
        satir("table", "CREATE TABLE `musteri` (\n  `id` int", T::Tablo, "musteri");
        // Inside backquotes a doubled backquote stands for one, so the name comes back as a`b.
        satir("if not exists, doubled backquote", "create table if not exists `a``b` (", T::Tablo, "a`b");
        // In a qualified name only the part after the dot comes back, and its UTF-8 bytes are kept
        // as they are.
        satir("utf-8 name, qualified", "CREATE TABLE `db`.`çalışan` (", T::Tablo, "çalışan");
        satir("view in version comments",
              "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */\n"
              "/*!50001 VIEW `v_ozet` AS select 1 */",
              T::Gorunum, "v_ozet");
        satir("or replace view", "CREATE OR REPLACE VIEW v AS SELECT 1", T::Gorunum, "v");
        // Routine names come back marked by kind: p: for a procedure, f: for a function, as the
        // next rows show.
        satir("procedure", "CREATE DEFINER=`root`@`%` PROCEDURE `hesapla`(IN x INT)", T::Rutin, "p:hesapla");
        satir("function, quoted definer", "CREATE DEFINER='o''neil'@'10.0.%' FUNCTION `f`() RETURNS int", T::Rutin,
              "f:f");
        satir("aggregate function", "CREATE DEFINER=`root`@`localhost` AGGREGATE FUNCTION `topla`(x INT)", T::Rutin,
              "f:topla");
        satir("trigger", "/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 TRIGGER `t_ekle` BEFORE",
              T::Tetikleyici, "t_ekle");
        satir("definer current_user()", "CREATE DEFINER=CURRENT_USER() TRIGGER t2 AFTER", T::Tetikleyici, "t2");
        satir("event", "/*!50106 CREATE*/ /*!50117 DEFINER=`root`@`localhost`*/ /*!50106 EVENT `gece` ON SCHEDULE",
              T::Olay, "gece");
        // Databases and indexes are not among the counted kinds, so they give Yok with no name.
        satir("database", "CREATE DATABASE `x`", T::Yok, "");
        satir("index", "CREATE INDEX i ON t (a)", T::Yok, "");
        // The keyword must end where the word ends; TABLEX and CREATED match no kind.
        satir("word runs on", "CREATE TABLEX `t` (", T::Yok, "");
        satir("not create", "CREATED TABLE `t` (", T::Yok, "");
        satir("no name", "CREATE TABLE ", T::Yok, "");
        // A definer whose backquote never closes yields no kind.
        satir("definer left open", "CREATE DEFINER=`root TRIGGER `t`", T::Yok, "");
    }

    void whatAStatementCreates()
    {
        QFETCH(QByteArray, deyim);
        QFETCH(TNesneTuru, tur);
        QFETCH(QByteArray, ad);
        QByteArray bulunan;
        // The kind is returned, and the name is written into the second argument; on Yok rows it
        // must stay empty.
        QCOMPARE(OlusturulanNesne(deyim, bulunan), tur);
        QCOMPARE(bulunan, ad);
    }
};

QTEST_GUILESS_MAIN(TestBetikSayimi)
#include "TestBetikSayimi.moc"
