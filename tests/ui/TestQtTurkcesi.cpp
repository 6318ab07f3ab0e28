#include "tests/ui/UiYardimci.h"
#include "ui/Diyaloglar.h"
#include "ui/QtTurkcesi.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

// Qt's own buttons and dialogs in the program's language, on real boxes (not the
// dialog seam), as the windowed start loads them.
class TestQtTurkcesi : public QObject {
    Q_OBJECT
    QTemporaryDir m_ayarlar;

    static QString Metin(const QAbstractButton* b) { return b ? b->text().remove(QLatin1Char('&')) : QString(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's file dialog keeps its history in the user's settings: here, not in ~/.config.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_ayarlar.path()));
        QString denenen;
        QVERIFY2(QtTurkcesiniYukle(denenen), qPrintable(QStringLiteral("qtbase_tr.qm not found in ") + denenen));
    }

    void standardButtons()
    {
        QMessageBox kutu(QMessageBox::Question, QStringLiteral("Onay"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(Metin(kutu.button(QMessageBox::Yes)), QStringLiteral("Evet"));
        QCOMPARE(Metin(kutu.button(QMessageBox::No)), QStringLiteral("Hayır"));
        QCOMPARE(Metin(kutu.button(QMessageBox::Ok)), QStringLiteral("Tamam"));
        QCOMPARE(Metin(kutu.button(QMessageBox::Cancel)), QStringLiteral("İptal"));
    }

    // The program's own question, answered on the real box by its "Evet" button.
    void questionAnsweredEvet()
    {
        QStringList dugmeler;
        ModaldaYap<QMessageBox> cevapla([&](QMessageBox* k) {
            QAbstractButton* evet = nullptr;
            for (QAbstractButton* b : k->buttons()) {
                dugmeler << Metin(b);
                if (Metin(b) == QLatin1String("Evet"))
                    evet = b;
            }
            if (evet)
                QTest::mouseClick(evet, Qt::LeftButton);
            else
                k->reject();
        });
        QVERIFY(Diyaloglar::UyariSorusu(nullptr, QStringLiteral("\"muhasebe\" veritabanı zaten var.")));
        QVERIFY(cevapla.Yapildi());
        dugmeler.sort();
        QCOMPARE(dugmeler, QStringList({QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    }

    // Qt's own file dialog, as it shows where the desktop has none of its own.
    void fileDialog()
    {
        QFileDialog d(nullptr, QStringLiteral("Geri yuklenecek dosyayi sec"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::ExistingFile);
        auto* kutu = d.findChild<QDialogButtonBox*>();
        QVERIFY(kutu);
        QCOMPARE(Metin(kutu->button(QDialogButtonBox::Open)), QStringLiteral("Aç"));
        QCOMPARE(Metin(kutu->button(QDialogButtonBox::Cancel)), QStringLiteral("İptal"));
    }
};

QTEST_MAIN(TestQtTurkcesi)
#include "TestQtTurkcesi.moc"
