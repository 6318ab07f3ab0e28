#pragma once
#include "zip/GirdiUretici.h"

#include <QFile>
#include <QIODevice>
#include <QList>

#include <memory>

// The chosen sections of an entry, one after the other (TZipOkuyucu::BolumAkisi): each
// inflated from its own first compressed byte, and checked against its own size and CRC.
class TZipBolumAkisi : public QIODevice {
public:
    TZipBolumAkisi(const QString& yol, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                   const QList<TZipBolum>& bolumler);
    ~TZipBolumAkisi() override;

    bool open(OpenMode kip) override;
    void close() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* veri, qint64 boyut) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QString m_yol;
    const TZipGirdi m_girdi;
    const quint64 m_veriBas;
    const quint64 m_dosyaBoyutu;
    const QList<TZipBolum> m_bolumler;
    QFile m_dosya;
    qsizetype m_siradaki = 0;
    std::unique_ptr<TGirdiUretici> m_uretici;
};
