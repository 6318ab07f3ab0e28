// "/yedek" with [Bildirim]: the real program, the suite's server, and a mail sink and a
// heartbeat listener on loopback (tests/common/bildirim_alicisi.py) that keep what reached them.
#include "core/uConfig.h"
#include "platform/Yollar.h"
#include "tests/common/TestDosyalari.h"
#include "tests/common/TestPlatformu.h"
#include "tests/common/TestSunucu.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the copied program's "/yedek" against the suite's server with mail and heartbeat settings,
// then checks what the receiver script wrote to its folder and what the program wrote to stderr.
class TestBildirim : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_alinan is the receiver's folder for the current data row: it holds one mail-*.txt per mail
    // and http.log with one line per request.
    QString m_exe, m_alinan;
    QProcess m_alici;
    // The three ports the receiver prints at start, in this order; m_kapali is used where the test
    // wants a receiver that is down.
    quint16 m_smtp = 0, m_http = 0, m_kapali = 0;
    QString m_hata;
    QString m_db;

    // Each data row gets its own receiver and folder, named by the row's tag with blanks as "_",
    // so rows never see each other's mail; `ek` goes to the script as extra arguments, such as the
    // login it asks for.
    void AliciBaslat(const QStringList& ek = {})
    {
        m_alinan = m_dir.filePath(QStringLiteral("alinan-") +
                                  QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QVERIFY(QDir().mkpath(m_alinan));
        m_alici.start(QStringLiteral("python3"),
                      QStringList{QStringLiteral(KELMOR_SOURCE_DIR "/tests/common/bildirim_alicisi.py"), m_alinan} +
                          ek);
        QVERIFY(m_alici.waitForStarted());
        QByteArray okunan;
        // The order of this list is the order of the script's first three lines; each line's
        // second blank-separated field is the port.
        for (quint16* port : {&m_kapali, &m_smtp, &m_http}) {
            while (!m_alici.canReadLine())
                QVERIFY2(m_alici.waitForReadyRead(20000), m_alici.readAllStandardError().constData());
            const QByteArray satir = m_alici.readLine();
            okunan += satir;
            *port = quint16(satir.trimmed().split(' ').value(1).toUInt());
        }
        // A missing or unreadable field gives 0 here, so this check fails with every line read so
        // far as its message.
        QVERIFY2(m_kapali && m_smtp && m_http, okunan.constData());
    }

    // A database whose backup succeeds (made here), or a name whose backup fails.
    static QString Veritabani(bool basarili)
    {
        // This name is never created, so the program's backup of it fails.
        if (!basarili)
            return QStringLiteral("kelmor_yok_boyle_db");
        // A fresh name, and one table with one row, make a database the backup can dump.
        const QString db = TestSunucu::YeniAd(QStringLiteral("bildirim"));
        TestSunucu::Sql(
            QStringLiteral("CREATE DATABASE `%1`; CREATE TABLE `%1`.t (id INT); INSERT INTO `%1`.t VALUES (1);")
                .arg(db));
        return db;
    }

    static TBildirimAyar Bildirim(quint16 smtpPort, const QString& gonder)
    {
        TBildirimAyar b;
        b.SmtpSunucu = QStringLiteral("127.0.0.1");
        b.SmtpPort = smtpPort;
        b.Kimden = QStringLiteral("yedek@dukkan.example");
        b.Kime = QStringLiteral("patron@dukkan.example");
        b.Gonder = gonder;
        return b;
    }

    // The exe folder is set to the copy's folder only around AyarlariKaydet and cleared right
    // after, so the saved settings carry the test's backup folder and notification settings.
    void AyarYaz(const TBildirimAyar& b)
    {
        TKelmorAyar a = TestSunucu::Ayar();
        a.YedekKlasoru = m_dir.filePath(QStringLiteral("yedek"));
        a.Bildirim = b;
        ExeKlasoruAyarla(QFileInfo(m_exe).path());
        AyarlariKaydet(a);
        ExeKlasoruAyarla(QString());
    }

    // Up to five minutes; a timeout or crash gives -1, which matches neither expected exit code,
    // and stderr is kept in m_hata either way.
    int Yedekle(const QString& db)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        TestPlatformu::GeciciKlasoruAyarla(env, m_dir.path());
        p.setProcessEnvironment(env);
        p.start(m_exe, {QStringLiteral("/yedek"), db});
        const bool bitti = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
        m_hata = TestPlatformu::ProgramCiktisi(p.readAllStandardError());
        return bitti ? p.exitCode() : -1;
    }

    QStringList Postalar() const
    {
        QStringList s;
        const QDir d(m_alinan);
        // Sorted by name, so the first mail comes first when the names sort in arrival order.
        for (const QString& ad : d.entryList({QStringLiteral("mail-*.txt")}, QDir::Files, QDir::Name))
            s << QString::fromUtf8(DosyaOku(d.filePath(ad)));
        return s;
    }
    QString Istekler() const { return QString::fromUtf8(DosyaOku(m_alinan + QStringLiteral("/http.log"))); }

private Q_SLOTS:
    void initTestCase()
    {
        // The receivers are Linux python3 on loopback, which a Windows program under Wine
        // cannot start; the mail and ping code is the same libcurl on both systems.
        if (!TestPlatformu::Posix())
            QSKIP("the loopback receivers run in the Linux python3");
        // The program runs from a copy in the temporary folder, whose folder AyarYaz hands to
        // ExeKlasoruAyarla.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("exe"))));
        m_exe = m_dir.filePath(QStringLiteral("exe/KelmorBackup") + TestPlatformu::ExeUzantisi());
        QVERIFY(QFile::copy(QStringLiteral(KELMOR_EXE), m_exe));
    }

    void cleanup()
    {
        // Closing the receiver's input and waiting five seconds comes before any kill; the next
        // row's receiver starts in AliciBaslat.
        if (m_alici.state() != QProcess::NotRunning) {
            m_alici.closeWriteChannel();
            if (!m_alici.waitForFinished(5000)) {
                m_alici.kill();
                m_alici.waitForFinished();
            }
        }
    }

    // Who hears what: a failure mails and pings /fail; a good run pings the URL and, under
    // Gonder=hata, mails nobody; Gonder=her mails that too; a server that asks for a login gets it.
    void whoHearsWhat_data()
    {
        QTest::addColumn<bool>("basarili");
        QTest::addColumn<QString>("gonder");
        QTest::addColumn<bool>("giris");
        QTest::addColumn<int>("posta");
        // A failed run mails once even with an empty Gonder.
        QTest::newRow("failed run") << false << QString() << false << 1;
        QTest::newRow("good run, failures only") << true << QStringLiteral("hata") << false << 0;
        QTest::newRow("good run, every run") << true << QStringLiteral("her") << false << 1;
        QTest::newRow("failed run, server with a login") << false << QStringLiteral("hata") << true << 1;
    }
    void whoHearsWhat()
    {
        ARACLAR_GEREKLI();
        QFETCH(bool, basarili);
        QFETCH(QString, gonder);
        QFETCH(bool, giris);
        QFETCH(int, posta);
        // With a login, the receiver is told the same user and password that the settings below
        // give the program.
        AliciBaslat(giris ? QStringList{QStringLiteral("--auth"), QStringLiteral("yedekci:gizli şifre")}
                          : QStringList{});
        const QString db = Veritabani(basarili);
        TBildirimAyar b = Bildirim(m_smtp, gonder);
        // Two recipients in one field: the mail must carry one RCPT TO for each, in this order.
        b.Kime += QStringLiteral(", muhasebe@dukkan.example");
        if (giris) {
            b.SmtpKullanici = QStringLiteral("yedekci");
            b.SmtpSifre = QStringLiteral("gizli şifre");
        }
        // A run pings the URL with "/start" first, then the URL itself, or with "/fail" after a
        // failure.
        b.NabizAdresi = QStringLiteral("http://127.0.0.1:%1/ping/abc-123").arg(m_http);
        AyarYaz(b);

        // The backup's exit code: 0 for a good run, 1 for a failed one.
        QCOMPARE(Yedekle(db), basarili ? 0 : 1);
        QCOMPARE(Istekler(), QStringLiteral("GET /ping/abc-123/start\nGET /ping/abc-123%1\n")
                                 .arg(basarili ? QString() : QStringLiteral("/fail")));
        const QStringList postalar = Postalar();
        QCOMPARE(postalar.size(), posta);
        if (posta == 0)
            return;
        const QString m = postalar.first();
        QVERIFY2(m.startsWith(QStringLiteral("MAIL FROM <yedek@dukkan.example>\nRCPT TO <patron@dukkan.example>\n"
                                             "RCPT TO <muhasebe@dukkan.example>\n")),
                 qPrintable(m));
        if (giris)
            QVERIFY2(m.contains(QStringLiteral("\nAUTH yedekci:gizli şifre\n")), qPrintable(m));
        // The subject and the body as a mail reader decodes them.
        const qsizetype govdeBasi = m.indexOf(QStringLiteral("\r\n\r\n"));
        // The body begins four bytes after the blank line that ends the headers, and is decoded as
        // base64.
        QVERIFY(govdeBasi > 0);
        // The subject sits base64-encoded between "Subject: =?UTF-8?B?" and the next "?=".
        const QString konu = m.section(QStringLiteral("Subject: =?UTF-8?B?"), 1).section(QStringLiteral("?="), 0, 0);
        const QString konuMetni = QString::fromUtf8(QByteArray::fromBase64(konu.toLatin1()));
        const QString govde = QString::fromUtf8(QByteArray::fromBase64(m.mid(govdeBasi + 4).toLatin1()));
        QVERIFY2(konuMetni.contains(db), qPrintable(konuMetni));
        QVERIFY2(konuMetni.endsWith(basarili ? QStringLiteral("yedeği tamam") : QStringLiteral("yedeği BAŞARISIZ")),
                 qPrintable(konuMetni));
        if (!basarili)
            QVERIFY2(govde.contains(QStringLiteral("BASSIZ YEDEK HATA: Dump basarisiz")), qPrintable(govde));
        QVERIFY2(govde.contains(QStringLiteral("kelmor_debug.log")), qPrintable(govde));
        // A good run writes nothing to stderr.
        QVERIFY2(m_hata.isEmpty() || !basarili, qPrintable(m_hata));
    }

    // A mail server or heartbeat service that is down changes nothing but one line each.
    void deadReceiversLeaveTheExitCode_data()
    {
        QTest::addColumn<bool>("basarili");
        QTest::newRow("good run") << true;
        QTest::newRow("failed run") << false;
    }
    void deadReceiversLeaveTheExitCode()
    {
        ARACLAR_GEREKLI();
        QFETCH(bool, basarili);
        AliciBaslat();
        const QString db = Veritabani(basarili);
        // The down port serves as both the SMTP server and the heartbeat host, so the mail and
        // both pings fail.
        TBildirimAyar b = Bildirim(m_kapali, QStringLiteral("her"));
        b.NabizAdresi = QStringLiteral("http://127.0.0.1:%1/ping").arg(m_kapali);
        AyarYaz(b);
        QCOMPARE(Yedekle(db), basarili ? 0 : 1);
        const QStringList satirlar = m_hata.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each failure is one stderr line: one for the mail, two for the two pings.
        QCOMPARE(satirlar.filter(QStringLiteral("BILDIRIM HATA: e-posta gonderilemedi: ")).size(), 1);
        // start and verdict pings, one line each
        QCOMPARE(satirlar.filter(QStringLiteral("BILDIRIM HATA: nabiz gonderilemedi (")).size(), 2);
        // The backup's own failure line appears only on a failed run, so the dead receivers leave
        // the exit code as it was.
        QCOMPARE(satirlar.filter(QStringLiteral("BASSIZ YEDEK HATA")).size(), basarili ? 0 : 1);
    }
};

// No GUI application is needed: the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestBildirim)
#include "TestBildirim.moc"
