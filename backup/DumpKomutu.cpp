// The dump tool's command line, starting it, and the verdict on its error stream.
#include "backup/DumpKomutu.h"

#include "core/Metin.h"

namespace {

// One argument of the dump tool: on the argument vector it is Onek + Deger; on the
// logged (and Windows) command line it is " " + Onek + ArgTirnakla(Deger).
struct DumpParca {
    QString Onek;
    QString Deger;
};

QList<DumpParca> DumpParcalari(const TYedekIstegi& istek, const QString& cnfYolu)
{
    QList<DumpParca> p;
    p.append({QStringLiteral("--defaults-extra-file="), cnfYolu});
    for (const char* o :
         {"--single-transaction", "--quick", "--no-create-db", "--default-character-set=utf8mb4", "--set-charset"})
        p.append({QString(), QLatin1String(o)});
    switch (istek.YedekMod) {
    case bmTam:
        for (const char* o : {"--routines", "--triggers", "--events"})
            p.append({QString(), QLatin1String(o)});
        break;
    case bmSadeceDB:
    case bmTablolar:
        p.append({QString(), QStringLiteral("--skip-triggers")});
        break;
    }
    // The options end here: a database or table name that begins with "-" ("--no-data",
    // "--result-file=/etc/x") is a name, never an option.
    p.append({QString(), QStringLiteral("--")});
    p.append({QString(), istek.Veritabani});
    if (istek.YedekMod == bmTablolar)
        for (const QString& t : istek.Tablolar)
            p.append({QString(), t});
    return p;
}

} // namespace

QString ArgTirnakla(const QString& arg)
{
    if (!arg.contains(QLatin1Char(' ')))
        return arg;
    QString s = arg;
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QStringList DumpArgumanlari(const TYedekIstegi& istek, const QString& cnfYolu)
{
    QStringList a;
    for (const DumpParca& p : DumpParcalari(istek, cnfYolu))
        a << p.Onek + p.Deger;
    return a;
}

QString DumpKomutuOlustur(const TYedekIstegi& istek, const QString& cnfYolu, const QString& exeYolu)
{
    QString k = ArgTirnakla(exeYolu);
    for (const DumpParca& p : DumpParcalari(istek, cnfYolu))
        k += QLatin1Char(' ') + p.Onek + ArgTirnakla(p.Deger);
    return k;
}

bool StderrHataVarMi(const QString& stderrMetni, const TLogProc& log)
{
    if (stderrMetni.isEmpty())
        return false;
    QString metin = stderrMetni;
    metin.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    metin.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool hata = false;
    for (const QString& ham : metin.split(QLatin1Char('\n'))) {
        const QString satir = KirpAscii(ham);
        if (satir.isEmpty())
            continue;
        const QString kucuk = AsciiKucuk(satir);
        if (kucuk.contains(QLatin1String("using a password")))
            continue;
        Bildir(log, QStringLiteral("     ") + satir);
        if (HataBildirenSatir(satir))
            hata = true;
    }
    return hata;
}

AracSonucu ProcessCalistir(const QString& exeYolu, const QStringList& argumanlar, const QString& komutSatiri,
                           const QString& ciktiDosyasi, const std::function<void()>& basladi,
                           const std::function<void(AracIstegi&)>& hazirla)
{
    // Standard input stays the program's own; the dump goes straight into the file.
    AracIstegi istek;
    istek.Program = exeYolu;
    istek.Argumanlar = argumanlar;
    istek.KomutSatiri = komutSatiri;
    istek.CiktiDosyasi = ciktiDosyasi;
    istek.Basladi = basladi;
    if (hazirla)
        hazirla(istek);
    return AracCalistir(istek);
}
