/*
 * Appends the tried host and port after a blank line to the error text.
 */
#include "ui/BaglantiHatasi.h"

QString BaglantiHatasi(const QString& hata, const TKelmorAyar& ayar)
{
    return hata + QStringLiteral("\r\n\r\nDenenen sunucu: %1, port %2").arg(ayar.Host).arg(ayar.Port);
}
