#pragma once

#include <QString>

// SQLite's write-ahead log needs shared memory that network and FUSE file systems do not give
// safely; albums there use the rollback journal, albums on local disks keep the log.
enum class JournalMode { Wal, Rollback };

// The choice for a file system by its statfs type number.
JournalMode Zel_JournalModeFor(unsigned long fileSystemType);

// The choice for the folder that holds path (the log when the type cannot be read).
JournalMode Zel_JournalModeForPath(const QString& path);
