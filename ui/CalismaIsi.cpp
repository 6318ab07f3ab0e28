/*
 * Runs the job in a QThread whose finished signal, queued to this object, lets ThreadBitti join
 * and delete the thread and then emit Bitti with any escaped error.
 */
#include "ui/CalismaIsi.h"

#include <QThread>

TCalismaIsi::TCalismaIsi(QObject* ust) : QObject(ust) {}

TCalismaIsi::~TCalismaIsi()
{
    if (m_thread) {
        // Blocks until the job returns, so the thread is never deleted while running.
        m_thread->wait();
        delete m_thread;
    }
}

bool TCalismaIsi::Baslat(Is is)
{
    // A job without progress is wrapped to ignore the progress callback.
    return Baslat(IlerlemeliIs([is = std::move(is)](const TLogProc& log, const TIlerlemeProc&) { is(log); }));
}

bool TCalismaIsi::Baslat(IlerlemeliIs is)
{
    if (m_thread)
        return false;
    m_kacanHata.clear();
    m_thread = QThread::create([this, is = std::move(is)] {
        // Emitted on the worker; the receivers live on the window's thread, so each
        // line is queued there, in order, ahead of the thread's finished signal.
        const TLogProc log = [this](const QString& s) { Q_EMIT Satir(s); };
        const TIlerlemeProc ilerleme = [this](const TIlerleme& i) {
            Q_EMIT Ilerleme(int(i.Adim), i.Yapilan, i.Toplam);
        };
        try {
            is(log, ilerleme);
        } catch (const std::exception& e) {
            // An exception's message, or a fixed text when it has none, reaches Bitti instead of
            // ending the program.
            m_kacanHata = HataMesaji(e);
            if (m_kacanHata.isEmpty())
                m_kacanHata = QStringLiteral("Beklenmeyen hata");
        } catch (...) {
            m_kacanHata = QStringLiteral("Beklenmeyen hata");
        }
    });
    m_thread->setObjectName(QStringLiteral("KelmorCalisma"));
    connect(m_thread, &QThread::finished, this, &TCalismaIsi::ThreadBitti, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TCalismaIsi::ThreadBitti()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT Bitti(m_kacanHata);
}
