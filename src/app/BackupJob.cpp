#include "BackupJob.h"

#include "backup/BackupTarget.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMetaObject>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

BackupJob* BackupJob::Instance()
{
    static BackupJob* job = new BackupJob(QCoreApplication::instance());
    return job;
}

BackupJob::BackupJob(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<BackupResult>::finished, this, &BackupJob::Watcher_Finished);
}

bool BackupJob::Start(const QString& target, const QString& albumId, bool adopt)
{
    if (Running()) {
        return false;
    }
    m_cancel = false;
    m_progress = {};
    m_lastReport = 0;
    m_options = {};
    m_options.album = QDir::currentPath();
    m_options.target = target;
    m_options.albumId = albumId;
    m_options.adopt = adopt;
    m_options.cancel = &m_cancel;
    m_options.progress = [this](const BackupProgress& progress) { Worker_Progress(progress); };
    const BackupOptions options = m_options;
    m_watcher.setFuture(QtConcurrent::run([options] { return Zel_BackupAlbum(options); }));
    Q_EMIT Progressed();
    return true;
}

void BackupJob::Worker_Progress(const BackupProgress& progress)
{
    // From the worker thread: a few reports a second are enough for a bar.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool last = progress.photosDone == progress.photosToCopy;
    if (!last && now - m_lastReport < 50) {
        return;
    }
    m_lastReport = now;
    QMetaObject::invokeMethod(this, [this, progress] {
        m_progress = progress;
        Q_EMIT Progressed();
    });
}

void BackupJob::Stop()
{
    m_cancel = true;
    m_watcher.waitForFinished();
}

void BackupJob::Watcher_Finished()
{
    m_result = m_watcher.result();
    // Queued progress may come after the end: the end shows the whole run.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (m_result.outcome == BackupOutcome::Done) {
        m_progress.photosDone = m_progress.photosToCopy;
        m_progress.bytesDone = m_progress.bytesToCopy;
    }
    // A folder is remembered once a backup is there: a refused or unreachable one is asked again.
    // The album's name is kept at once: a run that failed may have written it into the folder, and
    // a new one would make that folder look like another album's backup.
    BackupSetting setting = Zel_ReadBackupSetting(m_options.album);
    bool changed = setting.albumId != m_options.albumId;
    setting.albumId = m_options.albumId;
    if (m_result.outcome == BackupOutcome::Done && setting.target != m_options.target) {
        setting.target = m_options.target;
        changed = true;
    }
    if (changed) {
        Zel_SaveBackupSetting(m_options.album, setting);
    }
    m_result.remembered = setting.target == m_options.target;
    // A remembered folder had a finished backup; a disk not there at all could not show it.
    if (m_result.outcome == BackupOutcome::TargetMissing && m_result.remembered) {
        m_result.previous = true;
    }
    Q_EMIT Finished();
    QWidget* parent = QApplication::activeWindow();
    switch (m_result.outcome) {
    case BackupOutcome::Done:
        Zel_MsgInfo(parent, F_BackupMessage(m_result));
        return;
    case BackupOutcome::OtherBackup:
        if (Zel_MsgAsk(parent, u"バックアップ先のフォルダには別のアルバムのバックアップがあります。　"
                               u"このアルバムのバックアップに置き換えますか。"_s)) {
            Start(m_options.target, m_options.albumId, true);
        }
        return;
    case BackupOutcome::Cancelled:
        return;
    default:
        Zel_MsgError(parent, F_BackupMessage(m_result));
        return;
    }
}
