#pragma once
#include "zip/ZipOkuyucu.h"

#include <QIODevice>

#include <memory>

// One entry's content read in order, as from a file: read() gives the inflated bytes
// (stored ones as they are), then 0 once the content has ended with the size and the
// CRC the directory states. Damaged data, a wrong size or CRC, or a failing read give
// -1 with the reason in errorString(); no byte after the damage is handed out, but
// what came before it was, so a reader must not act on the content before the end.
// The device reads through a file handle of its own.
//
// With `onOku` a thread of its own inflates the next pieces while the caller works
// on the ones it has (a few MiB ahead): a reader that scans every line then costs
// about the larger of the two, not their sum. With `crcBolumlerde` only the size is
// checked here (see TZipOkuyucu::GirdiAkisi).
class TZipGirdiAkisi : public QIODevice {
public:
    // `veriBas`: where the entry's data starts in the file; `dosyaBoyutu`: the file's
    // size when the directory was read (a file replaced since is refused).
    TZipGirdiAkisi(const QString& zipYolu, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                   bool onOku = false, bool crcBolumlerde = false);
    ~TZipGirdiAkisi() override;

    bool open(OpenMode kip) override;
    void close() override;
    bool isSequential() const override { return true; }
    // The content's size as the directory states it.
    quint64 Boyut() const;

protected:
    qint64 readData(char* veri, qint64 boyut) override;
    qint64 writeData(const char* veri, qint64 boyut) override;

private:
    struct Ic;
    std::unique_ptr<Ic> m;
};
