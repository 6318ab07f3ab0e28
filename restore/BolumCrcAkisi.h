#pragma once
// An archive's script read whole, with the inflater's thread ahead of the reader, and
// every section of its index checked against its own CRC as its last byte passes: the
// archive check gets what reading section by section would prove at the speed of one
// stream.
#include "zip/BolumDizini.h"

#include <QIODevice>
#include <QList>

#include <memory>

class TBolumCrcAkisi : public QIODevice {
public:
    // `icerik`: the entry's whole content (its own size and CRC checked by it);
    // `bolumler`: the index, whose sections follow one another from the first byte.
    TBolumCrcAkisi(std::unique_ptr<QIODevice> icerik, QList<TZipBolum> bolumler);

    bool open(OpenMode kip) override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* veri, qint64 boyut) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 Hata(const QString& neden);

    std::unique_ptr<QIODevice> m_icerik;
    QList<TZipBolum> m_bolumler;
    qsizetype m_bolum = 0; // the section the next byte belongs to
    quint64 m_okunan = 0;  // of it
    quint32 m_crc = 0;
};
