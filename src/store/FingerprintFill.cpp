/*
 * Owns at most one worker thread at a time. The worker opens its own connection, runs the fill,
 * and emits progressed and finished from that thread.
 */
#include "FingerprintFill.h"

#include "Fingerprint.h"

#include "db/Zel_DBAccess.h"

#include <QThread>

FingerprintFill::FingerprintFill(QObject* parent) : QObject(parent) {}

FingerprintFill::~FingerprintFill()
{
    // The flag is read only by the progress callback after a commit, so wait() blocks until the
    // batch under way ends.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
    }
}

bool FingerprintFill::IsRunning() const
{
    return m_thread && m_thread->isRunning();
}

void FingerprintFill::Start()
{
    if (IsRunning()) {
        return;
    }
    if (m_thread) {
        // A finished run; moved photos registered since then have no fingerprint yet.
        m_thread->wait();
        m_thread.reset();
    }
    m_thread.reset(QThread::create([this] {
        Zel_DBAccess db;
        S_DBOpen(db);
        const int filled = S_FillFingerprints(db, [this](int done, int total) {
            Q_EMIT progressed(done, total);
            return !m_stop.load();
        });
        db.F_MDBClose();
        Q_EMIT finished(filled);
    }));
    m_thread->start(QThread::LowPriority);
}
