/*
 * Keeps the paths a run registers and deletes them in Temizle, which the destructor calls; Birak
 * drops them without deleting.
 */
#include "tools/TemizlikBekcisi.h"

#include "tools/Dosyalar.h"

#include <QFile>
#include <QFileInfo>

void TemizlikBekcisi::DosyaEkle(const QString& yol, DosyaBildirimi bildirim)
{
    if (!yol.isEmpty())
        m_dosyalar.append({yol, std::move(bildirim)});
}

void TemizlikBekcisi::KlasorEkle(const QString& klasor)
{
    if (!klasor.isEmpty())
        m_klasorler.append(klasor);
}

void TemizlikBekcisi::Birak()
{
    m_dosyalar.clear();
    m_klasorler.clear();
}

void TemizlikBekcisi::Temizle()
{
    // The lists are taken out first, so a second Temizle, such as the destructor's, finds nothing.
    const QList<Dosya> dosyalar = std::exchange(m_dosyalar, {});
    const QStringList klasorler = std::exchange(m_klasorler, {});
    for (const Dosya& d : dosyalar) {
        // A file already gone is skipped unreported.
        if (!QFileInfo::exists(d.Yol))
            continue;
        const bool silindi = QFile::remove(d.Yol);
        if (d.Bildirim)
            d.Bildirim(d.Yol, silindi);
    }
    for (const QString& k : klasorler)
        KlasorSil(k);
}
