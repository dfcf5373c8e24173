#pragma once

// A second copy of an album in another folder (a USB disk, a NAS share) that is itself a complete
// album: zel.qmd, the store and workjpg/. Runs on any thread and uses no widget.
//
// The order keeps the backup openable at every moment: the album database is copied into a work
// folder of the backup; new photos are copied there, flushed, read back from the disk (not from
// memory) and compared with what was read from the album, and only then take their names; a photo that
// replaces another under the same name waits until a copy of the old backup database without that photo's
// record is in place; the new database takes the name zel.qmd last, by an atomic rename; files the album no
// longer has go only after that.

#include "BackupPlan.h"

#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>

struct BackupOptions {
    QString album;  // the album's folder
    QString target; // the backup's folder (exists)
    // Names this album: a folder holding another album's backup is refused unless adopt is set.
    QString albumId;
    bool adopt = false;
    // Called from the backup's thread after each file.
    std::function<void(const BackupProgress&)> progress;
    // Tests only: called at each named step ("snapshot", "copied", "placed", "committed", ...).
    std::function<void(QStringView step)> step;
    // Set from another thread to stop at the next file; the previous backup stays.
    const std::atomic<bool>* cancel = nullptr;
};

BackupResult Zel_BackupAlbum(const BackupOptions& options);

// The name of the file in a backup folder that says whose backup it is.
inline constexpr char16_t kBackupMarker[] = u".tomorie-backup-of";
// The backup's work folder; whatever is in it is thrown away at the next start.
inline constexpr char16_t kBackupWork[] = u".tomorie-backup-work";
