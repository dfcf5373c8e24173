#pragma once

#include "backup/AlbumBackup.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>

class QWidget;

// The one backup of the running program: it runs on a worker thread, so the program stays usable,
// and outlives the screen that started it. When it ends it says so through a message box, remembers
// the folder of a finished backup and asks before taking over another album's backup folder.
class BackupJob : public QObject {
    Q_OBJECT
public:
    static BackupJob* Instance();

    bool Running() const { return m_watcher.isRunning(); }
    // Backs the album in the current folder up into target; false while one runs already.
    bool Start(const QString& target, const QString& albumId, bool adopt = false);
    // Stops at the next file and waits; the previous backup stays (for the program's end).
    void Stop();
    const BackupProgress& Progress() const { return m_progress; }
    const BackupResult& Result() const { return m_result; }

Q_SIGNALS:
    void Progressed();
    void Finished();

private:
    explicit BackupJob(QObject* parent);
    void Watcher_Finished();
    void Worker_Progress(const BackupProgress& progress);

    QFutureWatcher<BackupResult> m_watcher;
    std::atomic<bool> m_cancel{false};
    BackupProgress m_progress;
    BackupResult m_result;
    BackupOptions m_options;
    qint64 m_lastReport = 0;
};
