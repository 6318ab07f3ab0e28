#include "restore/ParalelCalistir.h"

#include "core/Ortak.h"

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// What the clients of a run share: the script, the table step's work still to hand
// out, the cut tables' streams, and whether the run is given up.
class TOrtak {
public:
    TOrtak(TBetikKaynagi& kaynak, const TParalelPlan& plan)
        : m_kaynak(kaynak), m_plan(plan), m_akislar(size_t(plan.Akislar.size()))
    {}

    const QList<TAralik>& Atlanan() const { return m_plan.Atlanan; }

    // The script from `a.Bas` on: a cut table's stream when it stands there (the
    // table's end follows its pieces: an archive's section is not inflated again up
    // to it), else read anew. Opening is serialised: the archive's reader is one.
    std::unique_ptr<QIODevice> Ac(TAralik a)
    {
        QMutexLocker kilit(&m_kilit);
        for (TAkis& akis : m_akislar)
            if (akis.Cihaz && akis.Konum == a.Bas)
                return std::move(akis.Cihaz);
        return m_kaynak.Aralik(a.Bas, a.Son);
    }

    // The table step's next work into `is`, a piece of a cut table read whole into
    // `parca`; false when all is handed out.
    bool Sonraki(const TIs*& is, QByteArray& parca)
    {
        QMutexLocker kilit(&m_kilit);
        if (m_siradaki >= m_plan.Tablolar.size())
            return false;
        is = &m_plan.Tablolar[m_siradaki++];
        if (is->Akis >= 0)
            ParcaOku(*is, parca);
        return true;
    }

    std::atomic<bool> Vazgec{false};

private:
    // The pieces of a table are handed out in order, so each one begins where the
    // stream stands.
    void ParcaOku(const TIs& is, QByteArray& parca)
    {
        TAkis& akis = m_akislar[size_t(is.Akis)];
        const TAralik a = is.Araliklar.first();
        if (!akis.Cihaz) {
            // Up to the script's end: what follows the table's end may be read on from it.
            akis.Cihaz = m_kaynak.Aralik(a.Bas, std::numeric_limits<qint64>::max());
            akis.Konum = a.Bas;
        }
        if (akis.Konum != a.Bas)
            throw KaynakOkumaHatasi(QStringLiteral("tablo parcalari sirasiz"));
        parca.resize(a.Son - a.Bas);
        qint64 alinan = 0;
        while (alinan < parca.size()) {
            const qint64 n = akis.Cihaz->read(parca.data() + alinan, parca.size() - alinan);
            if (n <= 0)
                throw KaynakOkumaHatasi(n < 0 ? akis.Cihaz->errorString() : QStringLiteral("betik beklenenden kisa"));
            alinan += n;
        }
        akis.Konum = a.Son;
    }

    struct TAkis {
        std::unique_ptr<QIODevice> Cihaz;
        qint64 Konum = 0;
    };
    TBetikKaynagi& m_kaynak;
    const TParalelPlan& m_plan;
    QMutex m_kilit;
    qsizetype m_siradaki = 0;
    std::vector<TAkis> m_akislar;
};

// Feeds one client: the session settings, then each range of each work it gets (its
// own, or one after the other from the table step's queue), without the skipped bytes.
class TBesleyici {
public:
    TBesleyici(TOrtak& ortak, QByteArray onEk, const TIs* is)
        : m_ortak(ortak), m_bellek(std::move(onEk)), m_is(is), m_kuyruktan(is == nullptr)
    {}

    qint64 Oku(char* hedef, qint64 boyut)
    {
        if (m_ortak.Vazgec)
            return -1;
        try {
            return Ver(hedef, boyut);
        } catch (const std::exception& e) {
            m_hata = HataMesaji(e);
            return -1;
        }
    }
    const QString& Hata() const { return m_hata; }

private:
    qint64 Ver(char* hedef, qint64 boyut)
    {
        for (;;) {
            if (m_bellekBas < m_bellek.size()) {
                const qint64 n = std::min<qint64>(boyut, m_bellek.size() - m_bellekBas);
                std::memcpy(hedef, m_bellek.constData() + m_bellekBas, size_t(n));
                m_bellekBas += n;
                return n;
            }
            if (m_konum < m_son) {
                if (const qint64 n = Dosyadan(hedef, boyut); n > 0)
                    return n;
                continue;
            }
            if (!Sonraki())
                return 0;
        }
    }

    // Up to `boyut` bytes of the range under way; 0 when a skipped line was passed.
    qint64 Dosyadan(char* hedef, qint64 boyut)
    {
        const QList<TAralik>& atlanan = m_ortak.Atlanan();
        const auto it = std::lower_bound(atlanan.cbegin(), atlanan.cend(), m_konum,
                                         [](const TAralik& a, qint64 k) { return a.Son <= k; });
        qint64 sinir = m_son;
        if (it != atlanan.cend() && it->Bas <= m_konum) {
            Gec(std::min(it->Son, m_son) - m_konum);
            return 0;
        }
        if (it != atlanan.cend())
            sinir = std::min(sinir, it->Bas);
        const qint64 n = m_cihaz->read(hedef, std::min(boyut, sinir - m_konum));
        if (n <= 0)
            throw KaynakOkumaHatasi(n < 0 ? m_cihaz->errorString() : QStringLiteral("betik beklenenden kisa"));
        m_konum += n;
        return n;
    }

    // Reads past `n` bytes (a skipped line).
    void Gec(qint64 n)
    {
        char tampon[16 * 1024];
        while (n > 0) {
            const qint64 k = m_cihaz->read(tampon, std::min<qint64>(n, qint64(sizeof tampon)));
            if (k <= 0)
                throw KaynakOkumaHatasi(k < 0 ? m_cihaz->errorString() : QStringLiteral("betik beklenenden kisa"));
            n -= k;
            m_konum += k;
        }
    }

    bool Sonraki()
    {
        for (;;) {
            if (m_is && m_aralik < m_is->Araliklar.size()) {
                const TAralik a = m_is->Araliklar[m_aralik++];
                if (m_is->Akis >= 0) {
                    m_bellek = std::exchange(m_parca, {});
                    m_bellekBas = 0;
                    return true;
                }
                m_cihaz.reset();
                m_cihaz = m_ortak.Ac(a);
                m_konum = a.Bas;
                m_son = a.Son;
                return true;
            }
            if (!m_kuyruktan || !m_ortak.Sonraki(m_is, m_parca))
                return false;
            m_aralik = 0;
        }
    }

    TOrtak& m_ortak;
    QByteArray m_bellek; // held bytes to give first: the session settings, a piece
    qsizetype m_bellekBas = 0;
    QByteArray m_parca;
    const TIs* m_is;
    const bool m_kuyruktan;
    qsizetype m_aralik = 0;
    std::unique_ptr<QIODevice> m_cihaz;
    qint64 m_konum = 0, m_son = 0;
    QString m_hata;
};

bool Basarili(const AracSonucu& a)
{
    return a.Basladi && a.DurumAlindi && a.CikisKodu == 0 && !a.GirisKesildi && !a.Takildi;
}

// One run's steps, and how much its clients have read.
class TCalisma {
public:
    TCalisma(TOrtak& ortak, const TIstemciProc& calistir, const std::function<void(qint64, qint64)>& ilerleme,
             qint64 toplam)
        : m_ortak(ortak), m_calistir(calistir), m_ilerleme(ilerleme), m_toplam(toplam)
    {}

    // Runs the feeders' clients side by side; false when one failed, its result in
    // `sonuc`. The error streams of clients that ended well are gathered there.
    bool Adim(std::vector<std::unique_ptr<TBesleyici>>& besleyiciler, TParalelSonuc& sonuc)
    {
        const size_t n = besleyiciler.size();
        std::vector<AracSonucu> sonuclar(n);
        std::vector<std::atomic<qint64>> okunan(n);
        int ilk = -1;
        QMutex kilit;
        auto istemci = [&](size_t i) {
            TBesleyici& b = *besleyiciler[i];
            sonuclar[i] = m_calistir([&b](char* hedef, qint64 boyut) { return b.Oku(hedef, boyut); },
                                     [&, i](qint64 k) {
                                         okunan[i] = std::max<qint64>(k, 0);
                                         Bildir(okunan);
                                     },
                                     [this] { return m_ortak.Vazgec.load(); });
            if (!Basarili(sonuclar[i]) && !m_ortak.Vazgec.exchange(true)) {
                QMutexLocker k(&kilit);
                ilk = int(i);
            }
        };
        std::vector<std::thread> isler;
        for (size_t i = 1; i < n; ++i)
            isler.emplace_back(istemci, i);
        istemci(0);
        for (std::thread& t : isler)
            t.join();
        for (const auto& k : okunan)
            m_biten += k;
        if (ilk >= 0) {
            sonuc.Arac = sonuclar[size_t(ilk)];
            sonuc.AkisHatasi = besleyiciler[size_t(ilk)]->Hata();
            return false;
        }
        for (const AracSonucu& a : sonuclar) {
            if (!a.Stderr.isEmpty())
                sonuc.Arac.Stderr += (sonuc.Arac.Stderr.isEmpty() ? QString() : QStringLiteral("\n")) + a.Stderr;
        }
        return true;
    }

private:
    void Bildir(const std::vector<std::atomic<qint64>>& okunan)
    {
        if (!m_ilerleme)
            return;
        QMutexLocker kilit(&m_ilerlemeKilidi);
        qint64 toplam = m_biten;
        for (const auto& k : okunan)
            toplam += k;
        m_ilerleme(std::min(toplam, m_toplam), m_toplam);
    }

    TOrtak& m_ortak;
    const TIstemciProc& m_calistir;
    const std::function<void(qint64, qint64)>& m_ilerleme;
    const qint64 m_toplam;
    qint64 m_biten = 0; // read by the clients of the steps before
    QMutex m_ilerlemeKilidi;
};

} // namespace

TParalelSonuc ParalelCalistir(TBetikKaynagi& kaynak, const TParalelPlan& plan, int istemci,
                              const TIstemciProc& calistir, const std::function<void(qint64, qint64)>& ilerleme)
{
    const size_t tabloIstemcisi = size_t(std::clamp<qsizetype>(plan.Tablolar.size(), 1, std::max(istemci, 1)));
    // Nothing may follow the tables (closing lines the archive gives no section of their own stay in the last one).
    const bool sonra = !plan.Sonra.Araliklar.isEmpty();
    qint64 toplam = plan.Once.Boy + plan.Sonra.Boy + plan.Oturum.size() * qint64(tabloIstemcisi + (sonra ? 1 : 0));
    for (const TIs& is : plan.Tablolar)
        toplam += is.Boy;
    TOrtak ortak(kaynak, plan);
    TCalisma calisma(ortak, calistir, ilerleme, toplam);
    TParalelSonuc sonuc;
    std::vector<std::unique_ptr<TBesleyici>> adim;
    adim.push_back(std::make_unique<TBesleyici>(ortak, QByteArray(), &plan.Once));
    if (!calisma.Adim(adim, sonuc))
        return sonuc;
    adim.clear();
    for (size_t i = 0; i < tabloIstemcisi; ++i)
        adim.push_back(std::make_unique<TBesleyici>(ortak, plan.Oturum, nullptr));
    if (!calisma.Adim(adim, sonuc))
        return sonuc;
    adim.clear();
    adim.push_back(std::make_unique<TBesleyici>(ortak, plan.Oturum, &plan.Sonra));
    if (sonra && !calisma.Adim(adim, sonuc))
        return sonuc;
    sonuc.Arac.Basladi = true;
    sonuc.Arac.DurumAlindi = true;
    sonuc.Arac.CikisKodu = 0;
    return sonuc;
}
