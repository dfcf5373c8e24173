#pragma once

// Rules of the album backup without a file or a widget: when a backed-up photo can stay, where a
// backup may go, and what the user is told.

#include <QByteArray>
#include <QString>

// What is known of one stored photo file, in the album or in its backup.
struct StoreFileFacts {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    // The content fingerprint the album database keeps for the photo; empty where there is none.
    QByteArray fingerprint;
};

// True when the backup's file is the album's photo and need not be copied again: the same size
// and modification time (within window, for file systems that keep coarse times); where both
// sides carry a content fingerprint, the fingerprints must agree too.
bool F_BackupHoldsSame(const StoreFileFacts& album, const StoreFileFacts& backup, qint64 windowNs);

// The modification-time window of a file system by its statfs type: FAT and exFAT keep two
// seconds, network shares and FUSE what their server keeps; the others keep nanoseconds.
qint64 F_TimeWindowNs(unsigned long fileSystemType);

enum class TargetPlace { Apart, SameAsAlbum, InsideAlbum, HoldsAlbum };

// Where a backup folder lies against the album folder, both given as canonical absolute paths.
TargetPlace F_TargetPlace(const QString& album, const QString& target);

struct BackupProgress {
    int photosDone = 0;
    int photosToCopy = 0;
    qint64 bytesDone = 0;
    qint64 bytesToCopy = 0;
};

// "写真 12 / 100 枚　3.4 / 120.0 MB"
QString F_BackupProgressText(const BackupProgress& progress);

enum class BackupOutcome {
    Done,
    Cancelled,
    TargetMissing,   // the folder is not there (an unplugged disk, an unmounted share)
    BadPlace,        // the album folder itself, inside it, or holding it
    OtherAlbum,      // the folder holds an album that is no backup
    OtherBackup,     // the folder holds the backup of another album
    InUse,           // the backup is open in a program
    Failed,          // a file could not be read, written or flushed
    NoSpace,         // the backup's disk is full, or has too little room for what must be copied
    ReadOnly,        // the backup's folder cannot be written
    ReadBackDiffers, // the disk returned other bytes than it was given
};

struct BackupResult {
    BackupOutcome outcome = BackupOutcome::Failed;
    QString reason;         // the system's own words with the path, for logs and tests only
    int error = 0;          // the errno of a file fault
    QString photo;          // the album's file a fault concerns, as named in the album
    bool albumSide = false; // the fault was in reading the album, not in writing the backup
    // The folder held this album's backup when the run began; previousLess of its photos gave their
    // names to new content before the run stopped, the rest is as it was.
    bool previous = false;
    int previousLess = 0;
    // The next press backs up into this folder without asking for it (the caller knows).
    bool remembered = false;
    qint64 bytesNeeded = -1; // with NoSpace found before copying: what must be copied,
    qint64 bytesFree = -1;   // and the room the disk has
    int photos = 0;          // photo records the backup holds
    int copied = 0;          // photo and decoration files copied and compared this time
    int removed = 0;         // files no longer in the album, removed from the backup
    int missing = 0;         // photo records whose file the album itself lacks
};

// The room a file takes on a disk of that block size: whole blocks.
qint64 F_BlocksBytes(qint64 bytes, qint64 blockSize);

// "850 KB", "12.4 MB", "1.5 GB"; rounded up, or down with down, so that a need above the room never
// reads as equal to it.
QString F_SizeText(qint64 bytes, bool down = false);

// The message shown when a backup ends: what happened, what became of the previous backup, and
// what to do; the system's details at most on a last line of their own.
QString F_BackupMessage(const BackupResult& result);
