#pragma once
// Dump scripts for the tests of the readers that follow them (script/, restore/).
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace BetikOrnekleri {

inline const QByteArray kBom("\xEF\xBB\xBF");

// A script laid out the way the dump tool writes it: preamble, tables a and b with
// structure and data sections, the tool's closing lines after b's data.
inline const QByteArray kOnSoz = "-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n"
                                 "--\n"
                                 "-- Host: 127.0.0.1    Database: shop\n"
                                 "-- ------------------------------------------------------\n"
                                 "/*!40101 SET NAMES utf8mb4 */;\n\n";
inline const QByteArray kA = "--\n"
                             "-- Table structure for table `a`\n"
                             "--\n\n"
                             "DROP TABLE IF EXISTS `a`;\n"
                             "CREATE TABLE `a` (\n  `id` int(11) NOT NULL\n);\n\n";
inline const QByteArray kAVeri = "--\n"
                                 "-- Dumping data for table `a`\n"
                                 "--\n\n"
                                 "INSERT INTO `a` VALUES (1),(2);\n\n";
inline const QByteArray kB = "--\n"
                             "-- Table structure for table `b`\n"
                             "--\n\n"
                             "DROP TABLE IF EXISTS `b`;\n"
                             "CREATE TABLE `b` (\n  `x` blob\n);\n\n";
inline const QByteArray kBVeri = QByteArray("--\n"
                                            "-- Dumping data for table `b`\n"
                                            "--\n\n") +
                                 QByteArrayLiteral("INSERT INTO `b` VALUES ('\xFF\x00\x80 raw bytes');\n\n");
inline const QByteArray kKapanis =
    "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n\n-- Dump completed on 2024-05-01 10:00:00\n";

// The database's events and routines as the dump tool writes them after the last table
// (--events --routines): blocks without a table header of their own.
inline const QByteArray kOlaylar =
    "--\n-- Dumping events for database 'shop'\n--\n"
    "DELIMITER ;;\n/*!50106 CREATE*/ /*!50106 EVENT `ev` ON SCHEDULE EVERY 1 DAY DO DELETE FROM `b` */ ;;\n"
    "DELIMITER ;\n\n";
inline const QByteArray kRutinler = "--\n-- Dumping routines for database 'shop'\n--\n"
                                    "DELIMITER ;;\nCREATE FUNCTION `kdv`(x int) RETURNS int(11)\n"
                                    "    DETERMINISTIC\nreturn x*18/100\n;;\nDELIMITER ;\n";
// A table named "x<LF>y": the tool writes a line feed of a name in a header as a line
// feed and "-- ".
inline const QByteArray kSatirliAd = "--\n-- Table structure for table `x\n-- y`\n--\n\n"
                                     "DROP TABLE IF EXISTS `x\ny`;\nCREATE TABLE `x\ny` (\n  `id` int(11)\n);\n\n"
                                     "--\n-- Dumping data for table `x\n-- y`\n--\n\n"
                                     "INSERT INTO `x\ny` VALUES (5);\n\n";

inline QByteArray Utf16(const QString& s, bool le)
{
    QStringEncoder e(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
    return e.encode(s);
}

} // namespace BetikOrnekleri

using namespace BetikOrnekleri;
