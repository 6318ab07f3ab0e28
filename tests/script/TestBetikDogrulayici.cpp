// The archive check's reading of a script: handed over in pieces of any size, as the
// packer hands it what it reads back, it comes to what reading the script from a file
// comes to, for good scripts and for each fault the proof must catch.
#include "script/BetikDogrulayici.h"
#include "tests/common/BetikOrnekleri.h"

#include "tests/common/TestDosyalari.h"

#include <QTest>

namespace {

// Everything the proof takes from the check, in one line.
QString Karar(const TBetikDogrulayici& d)
{
    const TBetikDenetimi& dn = d.Denetim();
    const TBetikSayaci& s = d.Sayac();
    QStringList satirlar;
    for (auto it = s.Satirlar().cbegin(); it != s.Satirlar().cend(); ++it)
        satirlar << it.key() + QLatin1Char(':') + QString::number(it.value());
    return QStringLiteral("bos=%1 son=%2 acik=%3 neden=[%4] tablolar=%5 satirlar=%6 nesneler=%7/%8/%9/%10")
        .arg(dn.Bos())
        .arg(dn.SonuTamam())
        .arg(d.AcikKaldi())
        .arg(dn.OkunamazlikNedeni(QStringLiteral("b.sql")))
        .arg(s.Tablolar().join(QLatin1Char(',')))
        .arg(satirlar.join(QLatin1Char(',')))
        .arg(s.Gorunumler())
        .arg(s.Rutinler())
        .arg(s.Tetikleyiciler())
        .arg(s.Olaylar());
}

} // namespace

class TestBetikDogrulayici : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void piecesReadAsTheFile_data()
    {
        using namespace BetikOrnekleri;
        QTest::addColumn<QByteArray>("betik");
        QTest::addColumn<QString>("beklenen"); // a part of the verdict that must be there
        const QByteArray tam = kOnSoz + kA + kAVeri + kB + kRutinler + kOlaylar + kKapanis;
        QTest::newRow("whole dump") << tam << "son=1 acik=0 neden=[] tablolar=a,b satirlar=a:2 nesneler=0/1/0/1";
        QTest::newRow("byte-order mark") << kBom + tam << "son=1 acik=0 neden=[] tablolar=a,b satirlar=a:2";
        QTest::newRow("UTF-16") << Utf16(QString::fromUtf8(kOnSoz + kA + kAVeri + kKapanis), true)
                                << "son=1 acik=0 neden=[] tablolar=a satirlar=a:2";
        QTest::newRow("cut short") << kOnSoz + kA + kAVeri.left(kAVeri.size() - 8) << "son=0 acik=1";
        QTest::newRow("literal left open")
            << kOnSoz + kA + "INSERT INTO `a` VALUES ('x);\n" + kKapanis << "son=1 acik=1";
        // Longer than the reader's piece, with a tuple's end right at a piece's edge.
        const QByteArray bas = "INSERT INTO `a` VALUES ('";
        QByteArray uzun = bas + QByteArray(TSatirOkuyucu::kParca - 1 - bas.size(), 'x') + "\\'((('),(2);\n";
        QTest::newRow("long line") << kOnSoz + kA + uzun + kKapanis << "son=1 acik=0 neden=[] tablolar=a satirlar=a:2";
        QTest::newRow("NUL byte") << kOnSoz + QByteArray("SELECT 1;\0\n", 11) + kKapanis << "neden=[Betik okunamadi";
        QTest::newRow("empty") << QByteArray() << "bos=1";
        QTest::newRow("three bytes") << QByteArray("--\n") << "bos=0 son=0";
    }
    void piecesReadAsTheFile()
    {
        QFETCH(QByteArray, betik);
        QFETCH(QString, beklenen);
        TSatirOkuyucu okuyucu(BellekCihazi(betik));
        TBetikDogrulayici dosyadan;
        dosyadan.Oku(okuyucu);
        const QString karar = Karar(dosyadan);
        QVERIFY2(karar.contains(beklenen), qPrintable(karar));
        for (const qsizetype parca : {qsizetype(1), qsizetype(3), qsizetype(4097), qsizetype(1) << 20, betik.size()}) {
            TBetikDogrulayici verilen;
            for (qsizetype i = 0; i < betik.size(); i += std::max<qsizetype>(parca, 1))
                verilen.Ekle(betik.constData() + i, std::min(parca, betik.size() - i));
            verilen.Bitir();
            QCOMPARE(Karar(verilen), karar);
        }
    }
};

QTEST_GUILESS_MAIN(TestBetikDogrulayici)
#include "TestBetikDogrulayici.moc"
