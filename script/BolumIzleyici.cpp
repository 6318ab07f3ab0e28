#include "script/BolumIzleyici.h"

#include "script/BaslikIzi.h"
#include "script/SatirSonu.h"

#include <cstring>

void TBolumIzleyici::Ekle(const char* veri, qint64 boyut)
{
    if (boyut <= 0 || !m_uygun)
        return;
    if (m_ilk) {
        // The first bytes wait until a byte-order mark can be told.
        m_yarim.append(veri, boyut);
        m_toplam += boyut;
        if (m_yarim.size() < 3)
            return;
        IlkBaytlar(std::exchange(m_yarim, QByteArray()), false);
        return;
    }
    const qint64 taban = m_toplam;
    m_toplam += boyut;
    qsizetype bas = 0;
    if (!m_yarim.isEmpty()) {
        // The unfinished line goes on; it is read once its end has come. It holds no
        // line end, but for a CR as its last byte.
        qsizetype i, bitis;
        if (m_yarim.endsWith('\r')) {
            i = -1;
            bitis = veri[0] == '\n' ? 1 : 0;
        } else {
            bitis = SatirBitimi(veri, boyut, 0, false, i);
            if (bitis < 0) {
                m_yarim.append(veri, boyut);
                return;
            }
        }
        const qsizetype onceki = m_yarim.size();
        m_yarim.append(veri, bitis);
        const QByteArray satir = std::exchange(m_yarim, QByteArray());
        Satir(QByteArrayView(satir).first(onceki + i), satir, m_yarimBas);
        bas = bitis;
    }
    Tara(veri + bas, boyut - bas, taban + bas, false);
}

void TBolumIzleyici::IlkBaytlar(const QByteArray& ilk, bool son)
{
    // As the line reader: a UTF-8 byte-order mark is skipped, a UTF-16 one makes the
    // rest another text altogether.
    m_ilk = false;
    const TBom tur = BomBul(ilk);
    if (tur == TBom::Utf16Le || tur == TBom::Utf16Be) {
        m_uygun = false;
        return;
    }
    const qsizetype bom = tur == TBom::Utf8 ? kUtf8Bom.size() : 0;
    Tara(ilk.constData() + bom, ilk.size() - bom, bom, son);
}

void TBolumIzleyici::Tara(const char* p, qsizetype n, qint64 taban, bool son)
{
    // Splits lines as the restore's line reader does, and keeps the unfinished end.
    qsizetype bas = 0;
    while (bas < n && m_uygun) {
        qsizetype i = -1;
        const qsizetype bitis = SatirBitimi(p, n, bas, son, i);
        if (bitis < 0)
            break;
        Satir(QByteArrayView(p + bas, i - bas), QByteArrayView(p + bas, bitis - bas), taban + bas);
        bas = bitis;
    }
    if (bas < n && m_uygun) {
        if (son) {
            Satir(QByteArrayView(p + bas, n - bas), QByteArrayView(p + bas, n - bas), taban + bas);
        } else {
            m_yarim = QByteArray(p + bas, n - bas);
            m_yarimBas = taban + bas;
        }
    }
}

void TBolumIzleyici::Bitir()
{
    if (!m_uygun)
        return;
    const QByteArray kalan = std::exchange(m_yarim, QByteArray());
    if (m_ilk)
        IlkBaytlar(kalan, true);
    else
        Tara(kalan.constData(), kalan.size(), m_yarimBas, true);
}

void TBolumIzleyici::Satir(QByteArrayView satir, QByteArrayView ham, qint64 bas)
{
    m_deyim.Oku(satir);
    switch (m_iz.Oku(m_deyim, satir, ham)) {
    case TBaslikIzi::Olay::Tutuldu:
        if (m_iz.Tutulan() == 1)
            m_ilkBas = bas;
        break;
    case TBaslikIzi::Olay::Bolum:
        if (m_iz.IlkHalinde())
            m_bulunan.append({m_ilkBas, m_iz.Ad().toUtf8()});
        else
            m_uygun = false;
        break;
    case TBaslikIzi::Olay::Satir:
        break;
    }
}

QList<TBolumIzleyici::Bolum> TBolumIzleyici::Al() { return std::exchange(m_bulunan, {}); }

qint64 TBolumIzleyici::Kesin() const
{
    if (m_ilk)
        return 0;
    if (m_iz.Tutulan() > 0)
        return m_ilkBas;
    // An unfinished line may still turn out to be a header's first line.
    if (!m_yarim.isEmpty() && (m_yarim.size() < 2 || m_yarim.startsWith("--")))
        return m_yarimBas;
    return m_toplam;
}
