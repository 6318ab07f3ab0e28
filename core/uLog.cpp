#include "core/uLog.h"

#include "platform/DosyaKilidi.h"
#include "platform/GuvenliDosya.h"
#include "platform/Yollar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

namespace {
// Serialises appends from every thread of the process, and guards this run's file name.
QMutex LogKilidi;
const QString kAyrac(43, QLatin1Char('='));
// The log names databases, folders and users: a new log file is its owner's only.
constexpr QFileDevice::Permissions kSahibe = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString kAnaAd = QStringLiteral("kelmor_debug.log");
const QString kKilitAd = QStringLiteral("kelmor_debug.lock");
constexpr int kTutulan = 5; // earlier logs kept, of each kind

// This run's log: its folder and its name there (empty until LogBaslat). `Yok`: the
// start could write no log, and this run's lines are not put into another run's file.
struct BuCalisma {
    QString Klasor;
    QString Ad;
    bool Yok = false;
};
BuCalisma g_bu;
// Held for the whole run: the lock file of the log folder by the run that owns
// "kelmor_debug.log", or its own file by a run that writes beside it.
TDosyaKilidi g_kilit;

// "kelmor_debug.log.4" -> ".5", ..., "kelmor_debug.log" -> ".1"; the oldest goes.
void Dondur(const QDir& d)
{
    for (int i = kTutulan - 1; i >= 0; --i) {
        const QString kaynak = d.filePath(i == 0 ? kAnaAd : kAnaAd + QLatin1Char('.') + QString::number(i));
        if (!QFileInfo(kaynak).isFile())
            continue;
        const QString hedef = d.filePath(kAnaAd + QLatin1Char('.') + QString::number(i + 1));
        QFile::remove(hedef);
        QFile::rename(kaynak, hedef);
    }
}

// Logs of runs that wrote beside another one: the newest ones stay, and so does every
// one whose run still goes.
void EskiYanLoglariSil(const QDir& d)
{
    static const QRegularExpression yanAd(QStringLiteral("^kelmor_debug\\.\\d+(-\\d+)?\\.log$"));
    QFileInfoList yanlar;
    for (const QFileInfo& f : d.entryInfoList({QStringLiteral("kelmor_debug.*.log")}, QDir::Files | QDir::Hidden))
        if (yanAd.match(f.fileName()).hasMatch())
            yanlar << f;
    if (yanlar.size() <= kTutulan)
        return;
    std::sort(yanlar.begin(), yanlar.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (qsizetype i = kTutulan; i < yanlar.size(); ++i) {
        TDosyaKilidi k;
        if (k.Dene(yanlar.at(i).filePath(), false))
            QFile::remove(yanlar.at(i).filePath());
    }
}

// Creates the file new (never an existing one) with the header block.
bool BaslikYaz(const QString& yol)
{
    const QString baslik = kAyrac + QStringLiteral("\r\nKELMOR DEBUG LOG\r\nBaşlangıç: ") +
                           QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                           QStringLiteral("\r\nExe: ") + QDir::toNativeSeparators(ExeYolu()) + QStringLiteral("\r\n") +
                           kAyrac + QStringLiteral("\r\n\r\n");
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kSahibe))
        return false;
    const QByteArray bayt = baslik.toUtf8();
    // The bytes reach the file only when flushed: a full disk shows there.
    if (f.write(bayt) == bayt.size() && f.flush())
        return true;
    // An empty log would pass for a run that wrote nothing. Closing fails again on the
    // bytes still held, and QFile::remove of an open file gives up when closing fails.
    f.close();
    QFile::remove(yol);
    return false;
}

// This run's log in `klasor` (LogKilidi held), else the folder's main log.
QString BuYol(const QString& klasor)
{
    return QDir(klasor).filePath(g_bu.Klasor == klasor && !g_bu.Ad.isEmpty() ? g_bu.Ad : kAnaAd);
}

} // namespace

QString LogDosyasi()
{
    const QString klasor = LogKlasoru();
    QMutexLocker l(&LogKilidi);
    return BuYol(klasor);
}

bool LogBaslat()
{
    const QString klasor = LogKlasoru();
    QMutexLocker l(&LogKilidi);
    // A new start in this process gives up what the earlier one held.
    g_kilit.Birak();
    g_bu = {klasor, kAnaAd};
    QString yok;
    OzelKlasorOlustur(klasor, yok); // the user's state folder at the first run; a failure shows below
    const QDir d(klasor);
    EskiYanLoglariSil(d);
    // Only the run that owns the folder rotates; the lock on the folder's lock file says
    // who does, and goes with its process however that ends.
    if (g_kilit.Dene(d.filePath(kKilitAd), true)) {
        // The new log is written aside first, and the earlier ones move only once it
        // stands: on a full disk every start would otherwise push a good log out for an
        // empty one. Only the owner writes this name, so a file there is a dead start's.
        const QString yeni = d.filePath(kAnaAd + QStringLiteral(".yeni"));
        QFile::remove(yeni);
        if (BaslikYaz(yeni)) {
            Dondur(d);
            // A log that could not be moved away (held open on Windows) is never replaced.
            if (QFile::rename(yeni, d.filePath(kAnaAd)))
                return true;
            QFile::remove(yeni);
        }
        g_kilit.Birak();
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (int n = 0; n < 100; ++n) {
        const QString ad = QStringLiteral("kelmor_debug.") + pid +
                           (n > 0 ? QLatin1Char('-') + QString::number(n) : QString()) + QStringLiteral(".log");
        const QString yol = d.filePath(ad);
        if (QFileInfo::exists(yol))
            continue;
        if (!BaslikYaz(yol))
            break;
        g_bu.Ad = ad;
        // Held so that no other start deletes it while this run goes on.
        g_kilit.Dene(yol, false);
        return true;
    }
    g_bu.Yok = true;
    return false;
}

void LogYaz(const QString& metin)
{
    // The time stamp is the moment of the call, before waiting for the lock.
    const QByteArray satir = (QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" | ") +
                              metin + QStringLiteral("\r\n"))
                                 .toUtf8();
    const QString klasor = LogKlasoru();
    QMutexLocker kilit(&LogKilidi);
    if (g_bu.Yok && g_bu.Klasor == klasor)
        return;
    try {
        QFile f(BuYol(klasor));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append, kSahibe))
            return;
        f.write(satir);
    } catch (...) {
        // A lost line must never stop the caller.
    }
}

QString detail::LogBicimle(const char* bicim, const QStringList& degerler)
{
    const QString b = QString::fromUtf8(bicim);
    QString sonuc;
    sonuc.reserve(b.size() + 32);
    qsizetype sira = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const QChar c = b.at(i);
        if (c == QLatin1Char('%') && i + 1 < b.size()) {
            const QChar d = b.at(i + 1);
            if (d == QLatin1Char('%')) {
                sonuc += QLatin1Char('%');
                ++i;
                continue;
            }
            if (d == QLatin1Char('s') || d == QLatin1Char('d')) {
                if (sira < degerler.size())
                    sonuc += degerler.at(sira);
                ++sira;
                ++i;
                continue;
            }
        }
        sonuc += c;
    }
    return sonuc;
}
