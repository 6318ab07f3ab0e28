#pragma once
// The restore engine's steps one at a time on files, as the tests look at them: the
// run itself reads a backup once and never extracts it. Needs kelmor_restore and
// kelmor_zip.
#include "restore/BetikGecisi.h"
#include "restore/BetikKaynagi.h"
#include "restore/GeciciKlasor.h"
#include "tools/TemizlikBekcisi.h"

#include <QFile>

// The chosen tables' sections and the preamble of a script file in "filtreli.sql" of a
// new work folder, told as the run tells it; empty (and the folder gone) when the
// script has no section header.
inline QString SqlFiltrele(const QString& sqlYolu, const QStringList& tablolar, const TLogProc& log)
{
    const QString klasor = GeciciKlasorOlustur();
    // The folder goes again when no header was found or when anything below fails.
    TemizlikBekcisi bekci(klasor);
    const QString yol = klasor + QStringLiteral("/filtreli.sql");
    TFiltreSonucu sonuc;
    try {
        TSatirOkuyucu okuyucu(sqlYolu);
        sonuc = BetikFiltrele(okuyucu, tablolar, yol);
    } catch (const std::bad_alloc& e) {
        Bildir(log, QStringLiteral("  HATA: Filtreleme: ") + HataMesaji(e));
        return QString();
    }
    if (!sonuc.BaslikVar) {
        Bildir(log, QStringLiteral("  UYARI: SQL formati tanınmadı, filtreleme yapılamadı"));
        return QString();
    }
    bekci.Birak();
    Bildir(log, QStringLiteral("  ") + QString::number(tablolar.size()) + QStringLiteral(" tablo seçildi"));
    return yol;
}

// A .zip backup's script, as the restore chooses and reads it, copied into a new work
// folder under its bare name, with the lines the restore tells on opening the archive;
// empty (and the folder gone) when the archive cannot be opened or read, or is no .zip.
inline QString ZipAc(const QString& zipYolu, const TLogProc& log)
{
    TBetikKaynagi kaynak;
    QString hataSatiri;
    if (!kaynak.Ac(zipYolu, hataSatiri) || !kaynak.Arsivden()) {
        if (!hataSatiri.isEmpty())
            Bildir(log, hataSatiri);
        return QString();
    }
    const QString klasor = GeciciKlasorOlustur();
    // A half-written script is never handed out: its folder goes with it.
    TemizlikBekcisi bekci(klasor);
    const QString yol = klasor + QLatin1Char('/') + kaynak.Ad();
    try {
        const std::unique_ptr<QIODevice> cihaz = kaynak.Cihaz();
        if (!cihaz->open(QIODevice::ReadOnly))
            throw KaynakOkumaHatasi(cihaz->errorString());
        QFile cikti(yol);
        if (!cikti.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw KelmorHata(yol + QStringLiteral(": ") + cikti.errorString());
        QByteArray tampon(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = cihaz->read(tampon.data(), tampon.size());
            if (n < 0)
                throw KaynakOkumaHatasi(cihaz->errorString());
            if (n == 0)
                break;
            if (cikti.write(tampon.constData(), n) != n)
                throw KelmorHata(yol + QStringLiteral(": ") + cikti.errorString());
        }
    } catch (const KaynakOkumaHatasi& e) {
        Bildir(log, kaynak.OkumaHatasiSatiri(e));
        return QString();
    }
    for (const QString& satir : kaynak.AcilisSatirlari())
        Bildir(log, satir);
    bekci.Birak();
    return yol;
}
