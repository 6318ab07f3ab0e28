/*
 * Implements TZipGirdiAkisi's reads over one TGirdiUretici, in one of two modes. Without
 * read-ahead, readData asks the producer directly. With it, a worker thread (Calis) fills a queue
 * with pieces of up to kUretimParcasi bytes, and readData copies out of the current piece, Elde,
 * waking the worker as room frees up. Kilit guards Kuyruk, Bos and Durdur; Doldu signals a queued
 * piece, and Bosaldi signals free room or a stop. The last piece queued is an empty one marked
 * Son, which carries the failure reason if there was one.
 */
#include "zip/ZipGirdiAkisi.h"

#include "zip/GirdiUretici.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// What the read-ahead thread hands over: a piece of content, or the end (empty, with
// the reason when it was a failure).
struct Parca {
    QByteArray Veri;
    bool Son = false;
    QString Neden;
};

constexpr qsizetype kOnOkumaParcasi = 4; // pieces of kUretimParcasi waiting at most

} // namespace

struct TZipGirdiAkisi::Ic {
    QString Yol;
    TZipGirdi Girdi;
    quint64 VeriBas;
    quint64 DosyaBoyutu;
    bool OnOku;
    bool CrcBolumlerde;

    QFile Dosya;
    std::unique_ptr<TGirdiUretici> Uretici;
    bool Bitti = false;

    // Read ahead: the thread fills Kuyruk; readData empties it.
    std::thread Is;
    std::mutex Kilit;
    std::condition_variable Doldu, Bosaldi;
    std::deque<Parca> Kuyruk;
    std::deque<QByteArray> Bos; // handed-out pieces' buffers, used again (no fresh pages each time)
    bool Durdur = false;
    Parca Elde; // the piece being handed out
    qsizetype EldeKonum = 0;

    void Calis()
    {
        for (;;) {
            Parca p;
            {
                std::lock_guard<std::mutex> k(Kilit);
                if (!Bos.empty()) {
                    p.Veri = std::move(Bos.front());
                    Bos.pop_front();
                }
            }
            p.Veri.resize(kUretimParcasi);
            const qint64 n = Uretici->Uret(p.Veri.data(), p.Veri.size(), p.Neden);
            // A short count trims the piece. A count of 0 or less turns it into the empty end
            // marker, which keeps the producer's reason only when the count was negative.
            if (n > 0)
                p.Veri.resize(n);
            else {
                p.Veri.clear();
                p.Son = true;
                if (n == 0)
                    p.Neden.clear();
            }
            std::unique_lock<std::mutex> k(Kilit);
            // Waits while kOnOkumaParcasi pieces are queued, so no more than that lie ahead of the
            // piece the reader holds; after a stop the produced piece is dropped.
            Bosaldi.wait(k, [&] { return Durdur || Kuyruk.size() < size_t(kOnOkumaParcasi); });
            if (Durdur)
                return;
            const bool son = p.Son;
            Kuyruk.push_back(std::move(p));
            Doldu.notify_one();
            // After queuing the end marker the thread returns by itself, so readData can join it
            // without setting Durdur.
            if (son)
                return;
        }
    }

    void ThreadiDurdur()
    {
        // Not joinable when read-ahead is off, when the device was never opened, or when readData
        // already joined it at the end.
        if (!Is.joinable())
            return;
        {
            std::lock_guard<std::mutex> k(Kilit);
            Durdur = true;
        }
        // Durdur makes the worker's wait predicate true; a worker still inside Uret sees it at its
        // next wait, and the join waits for that.
        Bosaldi.notify_all();
        Is.join();
    }
};

TZipGirdiAkisi::TZipGirdiAkisi(const QString& zipYolu, const TZipGirdi& girdi, quint64 veriBas, quint64 dosyaBoyutu,
                               bool onOku, bool crcBolumlerde)
    : m(std::make_unique<Ic>())
{
    m->Yol = zipYolu;
    m->Girdi = girdi;
    m->VeriBas = veriBas;
    m->DosyaBoyutu = dosyaBoyutu;
    m->OnOku = onOku;
    m->CrcBolumlerde = crcBolumlerde;
}

TZipGirdiAkisi::~TZipGirdiAkisi() { close(); }

quint64 TZipGirdiAkisi::Boyut() const { return m->Girdi.Boyut; }

bool TZipGirdiAkisi::open(OpenMode kip)
{
    if (isOpen() || (kip & WriteOnly))
        return false;
    const QString hata = ArsiviYenidenAc(m->Dosya, m->Yol, m->DosyaBoyutu, m->VeriBas);
    if (!hata.isEmpty()) {
        setErrorString(hata);
        return false;
    }
    m->Uretici = std::make_unique<TGirdiUretici>(m->Dosya, m->Girdi, true, !m->CrcBolumlerde);
    // The shared state is reset before the thread starts, since from then on the thread reads it
    // under Kilit.
    m->Bitti = false;
    m->Durdur = false;
    m->Kuyruk.clear();
    m->Elde = Parca();
    m->EldeKonum = 0;
    if (m->OnOku)
        m->Is = std::thread([this] { m->Calis(); });
    return QIODevice::open(kip | QIODevice::Unbuffered);
}

void TZipGirdiAkisi::close()
{
    m->ThreadiDurdur();
    m->Uretici.reset();
    m->Dosya.close();
    if (isOpen())
        QIODevice::close();
}

qint64 TZipGirdiAkisi::readData(char* veri, qint64 boyut)
{
    // Once the end has been handed out, every later read returns 0 without touching the producer
    // or the queue.
    if (m->Bitti || boyut <= 0)
        return 0;
    auto hata = [&](const QString& neden) {
        setErrorString(m->Yol + QStringLiteral(": ") + neden);
        return qint64(-1);
    };
    if (!m->OnOku) {
        QString neden;
        const qint64 n = m->Uretici->Uret(veri, boyut, neden);
        if (n < 0)
            return hata(neden);
        m->Bitti = n == 0;
        return n;
    }
    // The current piece is used up. Only a buffer with a full piece's capacity goes to Bos for
    // reuse, then the next queued piece becomes current. The wait needs no stop check: the worker
    // returns without queuing only after Durdur, which only close sets.
    if (m->EldeKonum >= m->Elde.Veri.size()) {
        std::unique_lock<std::mutex> k(m->Kilit);
        m->Doldu.wait(k, [&] { return !m->Kuyruk.empty(); });
        if (m->Elde.Veri.capacity() >= kUretimParcasi)
            m->Bos.push_back(std::move(m->Elde.Veri));
        m->Elde = std::move(m->Kuyruk.front());
        m->Kuyruk.pop_front();
        m->EldeKonum = 0;
        m->Bosaldi.notify_one();
    }
    // The end marker: the finished thread is joined, then the stored reason, if any, becomes this
    // read's failure.
    if (m->Elde.Son) {
        if (m->Is.joinable())
            m->Is.join();
        if (!m->Elde.Neden.isEmpty())
            return hata(m->Elde.Neden);
        m->Bitti = true;
        return 0;
    }
    // For example, with 1000 bytes left in the piece and boyut 4096, n is 1000 and the next call
    // takes a new piece.
    const qint64 n = std::min<qint64>(boyut, m->Elde.Veri.size() - m->EldeKonum);
    std::memcpy(veri, m->Elde.Veri.constData() + m->EldeKonum, size_t(n));
    m->EldeKonum += n;
    return n;
}

qint64 TZipGirdiAkisi::writeData(const char*, qint64) { return -1; }
