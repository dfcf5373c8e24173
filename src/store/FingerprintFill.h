#pragma once

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

// Runs S_FillFingerprints for the album in the working folder on a thread of its own, with its own
// connection, and reports its progress on the UI thread. Deleting it stops the run after the batch
// under way (what is committed stays; the next run goes on from there).
class FingerprintFill : public QObject {
    Q_OBJECT
public:
    explicit FingerprintFill(QObject* parent = nullptr);
    ~FingerprintFill() override;
    void Start();
    bool IsRunning() const;

Q_SIGNALS:
    void progressed(int done, int total);
    void finished(int filled);

private:
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};
