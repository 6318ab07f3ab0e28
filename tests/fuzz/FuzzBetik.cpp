// Dump scripts as a user may hand them to us: the table list, the table filter and
// the clean-up on any bytes.
#include "restore/BetikGecisi.h"
#include "tests/common/BetikYardimci.h"
#include "tests/fuzz/FuzzOrtak.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut)
{
    const QString betik = FuzzOrtak::Yaz("betik.sql", veri, boyut);
    const TLogProc sessiz = [](const QString&) {};
    const auto klasoruSil = [&](const QString& yol) {
        if (!yol.isEmpty() && yol != betik)
            QDir(QFileInfo(yol).absolutePath()).removeRecursively();
    };
    try {
        const QStringList tablolar = SqldekiTablolar(betik);
        klasoruSil(SqlTemizle(betik, sessiz));
        klasoruSil(
            SqlFiltrele(betik, tablolar.isEmpty() ? QStringList{QStringLiteral("a")} : tablolar.mid(0, 1), sessiz));
    } catch (const KelmorHata&) {
        // A file that cannot be read or written is reported, not a fault here.
    }
    FuzzOrtak::ArtikYok({QStringLiteral("betik.sql")});
    return 0;
}
