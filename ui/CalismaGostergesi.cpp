/*
 * Shows a running job's state: a progress bar beside a label that a 500 ms timer rewrites through
 * Guncelle. Baslat resets clocks, step and counters and refreshes once before showing.
 * IlerlemeGoster only stores the latest report, which Guncelle turns into text, a percentage or
 * busy bar, and for the client step a time-left estimate. Durdur stops the timer and hides the
 * widget.
 */
#include "ui/CalismaGostergesi.h"

#include "core/Ortak.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kOlcek = 1000; // the bar's range when a percentage is known

QString Sure(qint64 sn)
{
    // Minutes do not wrap into hours: 3725 seconds give "62:05".
    return QStringLiteral("%1:%2").arg(sn / 60, 2, 10, QLatin1Char('0')).arg(sn % 60, 2, 10, QLatin1Char('0'));
}

QString Boyut(qint64 bayt) { return QLocale::system().formattedDataSize(bayt, 1, QLocale::DataSizeTraditionalFormat); }

int Yuzde(qint64 yapilan, qint64 toplam)
{
    // Whole percent clamped to 0..100, and 0 while the total is unknown: 1 of 3 gives 33.
    return toplam > 0 ? int(std::clamp<qint64>(yapilan * 100 / toplam, 0, 100)) : 0;
}

} // namespace

TCalismaGostergesi::TCalismaGostergesi(QWidget* ust)
    : QWidget(ust), m_bar(new QProgressBar(this)), m_durum(new QLabel(this)), m_zamanlayici(new QTimer(this))
{
    setObjectName(QStringLiteral("pnlCalisiyor"));
    m_bar->setObjectName(QStringLiteral("pbCalisiyor"));
    m_durum->setObjectName(QStringLiteral("lblCalismaDurumu"));
    m_bar->setRange(0, 0); // busy until a percentage is known
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(160);
    m_durum->setWordWrap(true);
    auto* d = new QHBoxLayout(this);
    d->setContentsMargins(0, 0, 0, 0);
    d->addWidget(m_bar);
    d->addWidget(m_durum, 1);
    m_zamanlayici->setInterval(500);
    connect(m_zamanlayici, &QTimer::timeout, this, &TCalismaGostergesi::Guncelle);
    hide();
}

void TCalismaGostergesi::Baslat(const QString& izlenenKlasor)
{
    m_klasor = izlenenKlasor;
    m_baslangic = QDateTime::currentDateTime();
    m_sure.start();
    m_adim = -1;
    m_yapilan = m_toplam = 0;
    m_bar->setRange(0, 0);
    Guncelle();
    show();
    m_zamanlayici->start();
}

void TCalismaGostergesi::Durdur()
{
    m_zamanlayici->stop();
    hide();
}

void TCalismaGostergesi::IlerlemeGoster(int adim, qint64 yapilan, qint64 toplam)
{
    // A new step resets the base time and bytes the rate is measured from; reports within a step
    // keep them.
    if (adim != m_adim) {
        m_adim = adim;
        m_adimBasiMs = m_sure.elapsed();
        m_adimBasiYapilan = yapilan;
    }
    m_yapilan = yapilan;
    m_toplam = toplam;
}

QString TCalismaGostergesi::DurumMetni() const { return m_durum->text(); }

void TCalismaGostergesi::Guncelle()
{
    const qint64 ms = m_sure.isValid() ? m_sure.elapsed() : 0;
    QString metin = QStringLiteral("Geçen süre: ") + Sure(ms / 1000);
    if (!m_klasor.isEmpty()) {
        // The run names its file by the clock; the newest one written since the start is ours.
        const QFileInfoList dosyalar =
            QDir(m_klasor).entryInfoList({QStringLiteral("*.sql"), QStringLiteral("*.zip")}, QDir::Files, QDir::Time);
        for (const QFileInfo& fi : dosyalar) {
            // The list is newest first, so the first file modified more than two seconds before
            // the start ends the search.
            if (fi.lastModified() < m_baslangic.addSecs(-2))
                break;
            metin += QStringLiteral("  —  Yedek dosyası: ") + Boyut(fi.size());
            break;
        }
    }
    // Packing shows bytes without a percentage, so its bar stays busy.
    const bool yuzdeli = m_toplam > 0 && m_adim != TIlerleme::Paketleme;
    switch (m_adim) {
    case TIlerleme::Paketleme:
        metin += QStringLiteral("  —  ZIP'e paketlenen: ") + Boyut(m_yapilan);
        break;
    case TIlerleme::BetikKontrolu:
        // The first % stays as written and %1 takes the number, giving "%42".
        metin += QStringLiteral("  —  Yedek kontrol ediliyor: %%1").arg(Yuzde(m_yapilan, m_toplam));
        break;
    case TIlerleme::Istemci: {
        metin += QStringLiteral("  —  İstemci betiği okuyor: %%1 (%2 / %3)")
                     .arg(Yuzde(m_yapilan, m_toplam))
                     .arg(Boyut(m_yapilan), Boyut(m_toplam));
        // The time left at the pace of this step so far.
        const qint64 gecen = ms - m_adimBasiMs;
        const qint64 yapilan = m_yapilan - m_adimBasiYapilan;
        // Needs a second of this step and bytes read in it. With 400 of 1000 read in 30 s since
        // the step began at 0, the time left is 600*30000/400/1000+1 = 46 s.
        if (gecen >= 1000 && yapilan > 0 && m_toplam > m_yapilan)
            metin += QStringLiteral("  —  Kalan süre: ~") + Sure((m_toplam - m_yapilan) * gecen / yapilan / 1000 + 1);
        else if (m_toplam > m_yapilan)
            metin += QStringLiteral("  —  Kalan süre: hesaplanıyor");
        break;
    }
    default:
        break;
    }
    if (yuzdeli) {
        m_bar->setRange(0, kOlcek);
        // On a 0..1000 scale the bar moves in tenths of a percent: 25 of 80 bytes sets 312.
        m_bar->setValue(int(std::clamp<qint64>(m_yapilan * kOlcek / m_toplam, 0, kOlcek)));
    } else {
        m_bar->setRange(0, 0);
    }
    m_durum->setText(metin);
}
