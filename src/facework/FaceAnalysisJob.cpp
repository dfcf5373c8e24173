/*
 * Runs the album's face analysis on a low-priority thread with its own database connection,
 * reporting progress and the result through signals. A Start() during a run only sets m_again;
 * when the thread finishes, its finished handler starts one more run unless the job is stopping.
 * m_stop ends a run at its next progress callback.
 */
#include "FaceAnalysisJob.h"

#include "FaceAnalysis.h"

#include "db/Zel_DBAccess.h"

#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

FaceAnalysisJob::FaceAnalysisJob(QObject* parent) : QObject(parent) {}

FaceAnalysisJob::~FaceAnalysisJob()
{
    // Set before waiting, so the running analysis returns after its current photo and the wait
    // ends.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
    }
}

bool FaceAnalysisJob::IsRunning() const
{
    return m_running;
}

void FaceAnalysisJob::Start()
{
    if (IsRunning()) {
        m_again = true;
        return;
    }
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    m_again = false;
    m_running = true;
    run();
}

void FaceAnalysisJob::run()
{
    m_thread.reset(QThread::create([this] {
        F_OneBlasThread();
        QString error;
        std::unique_ptr<FaceAnalyser> models;
        Zel_DBAccess db;
        S_DBOpen(db);
        const int analysed = S_AnalyseFaces(
            db,
            [&]() -> FaceAnalyser* {
                // Called only when a photo is waiting; `models` outlives the analysis, living
                // until this lambda ends.
                models = FaceAnalyser::Load(&error);
                return models.get();
            },
            [this](int done, int total) {
                Q_EMIT progressed(done, total);
                return !m_stop.load();
            });
        db.F_MDBClose();
        // A negative count with no model error means the album could not be read or written.
        if (analysed < 0 && error.isEmpty()) {
            error = u"顔DB を読み書きできません。"_s;
        }
        Q_EMIT finished(analysed, error);
    }));
    connect(m_thread.get(), &QThread::finished, this, [this] {
        m_running = false;
        if (m_again && !m_stop) {
            // Not from inside the finished thread's own signal: Start() replaces that thread.
            QTimer::singleShot(0, this, &FaceAnalysisJob::Start);
        }
    });
    m_thread->start(QThread::LowPriority);
}
