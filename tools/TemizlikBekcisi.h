#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a run leaves in the temporary folder goes when the run ends, however it ends
// (a return, an error that propagates): first the files in the order they were
// added, then the folders with their content. Deletion never raises.
class TemizlikBekcisi {
public:
    // Told about a file that existed when its turn came: whether it went.
    using DosyaBildirimi = std::function<void(const QString& yol, bool silindi)>;

    TemizlikBekcisi() = default;
    explicit TemizlikBekcisi(const QString& klasor) { KlasorEkle(klasor); }
    ~TemizlikBekcisi() { Temizle(); }
    TemizlikBekcisi(const TemizlikBekcisi&) = delete;
    TemizlikBekcisi& operator=(const TemizlikBekcisi&) = delete;

    void DosyaEkle(const QString& yol, DosyaBildirimi bildirim = {});
    void KlasorEkle(const QString& klasor);
    // Keeps everything added so far: the caller hands it on.
    void Birak();
    // Deletes now what was added; nothing is left to do afterwards.
    void Temizle();

private:
    struct Dosya {
        QString Yol;
        DosyaBildirimi Bildirim;
    };
    QList<Dosya> m_dosyalar;
    QStringList m_klasorler;
};
