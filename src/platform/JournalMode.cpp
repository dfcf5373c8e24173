#include "JournalMode.h"

#include <QFileInfo>

#include <sys/vfs.h>

#include <array>

namespace {
// statfs f_type numbers of file systems reached over a network or through FUSE.
constexpr std::array<unsigned long, 11> kSharedFileSystems = {
    0x6969UL,     // NFS
    0x517BUL,     // SMB
    0xFF534D42UL, // CIFS
    0xFE534D42UL, // SMB2
    0x65735546UL, // FUSE (sshfs, bindfs, NAS clients, ntfs-3g)
    0x73757245UL, // Coda
    0x5346414FUL, // AFS
    0x01021997UL, // 9P
    0x00C36400UL, // Ceph
    0x564CUL,     // NCP
    0x47504653UL, // GPFS
};
} // namespace

JournalMode Zel_JournalModeFor(unsigned long fileSystemType)
{
    for (unsigned long shared : kSharedFileSystems) {
        if (fileSystemType == shared) {
            return JournalMode::Rollback;
        }
    }
    return JournalMode::Wal;
}

JournalMode Zel_JournalModeForPath(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    if (statfs(folder.toLocal8Bit().constData(), &fs) != 0) {
        return JournalMode::Wal;
    }
    return Zel_JournalModeFor(static_cast<unsigned long>(fs.f_type));
}
