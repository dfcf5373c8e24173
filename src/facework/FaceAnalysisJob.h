#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Runs S_AnalyseFaces for the album in the working folder on a low-priority thread of its own, with
// its own connection and one BLAS thread, so the screens keep the other core; reports on the UI
// thread. Start() while a run is under way asks for one more run after it (photos registered
// meanwhile). Deleting it stops the run after the photo under way; what is stored stays.
class FaceAnalysisJob : public QObject {
    Q_OBJECT
public:
    explicit FaceAnalysisJob(QObject* parent = nullptr);
    ~FaceAnalysisJob() override;
    void Start();
    bool IsRunning() const;

Q_SIGNALS:
    void progressed(int done, int total);
    // analysed: photos analysed by the run; -1 with `error` when the models or the album could not be read.
    void finished(int analysed, const QString& error);

private:
    void run();
    std::atomic<bool> m_stop{false};
    bool m_again = false;
    bool m_running = false; // from Start() until the thread's end is seen on the UI thread
    std::unique_ptr<QThread> m_thread;
};
