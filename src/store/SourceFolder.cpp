/*
 * Lists where the creation screen may read pictures from, and tells which folders it must refuse.
 * Mounted volumes are filtered by file-system type and by mount root, and the home folder is added
 * last. Picture files are listed by wildcard. The inside-album test stats the album folder once,
 * then compares the device and inode of the folder and of each of its ancestors against it.
 */
#include "SourceFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

QList<SourceDrive> Zel_SourceDrives()
{
    // These file-system types are dropped wherever they are mounted; a volume of any other type
    // can still be dropped by its root below.
    static const QStringList kPseudo = {
        u"proc"_s,        u"sysfs"_s,   u"devtmpfs"_s, u"devpts"_s,  u"cgroup"_s,   u"cgroup2"_s,
        u"securityfs"_s,  u"pstore"_s,  u"debugfs"_s,  u"tracefs"_s, u"mqueue"_s,   u"hugetlbfs"_s,
        u"configfs"_s,    u"fusectl"_s, u"bpf"_s,      u"autofs"_s,  u"squashfs"_s, u"overlay"_s,
        u"binfmt_misc"_s, u"nsfs"_s,    u"ramfs"_s,    u"efivarfs"_s};
    QList<SourceDrive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString type = QString::fromLatin1(volume.fileSystemType());
        const QString root = volume.rootPath();
        // A tmpfs volume is kept only when it is /tmp itself; roots under /proc, /sys, /dev and
        // /run, and the EFI partition, are dropped for any type.
        if (!volume.isValid() || !volume.isReady() || kPseudo.contains(type) || root.startsWith(u"/proc"_s) ||
            root.startsWith(u"/sys"_s) || root.startsWith(u"/dev"_s) || root.startsWith(u"/run"_s) ||
            root == u"/boot/efi"_s || (type == u"tmpfs"_s && root != u"/tmp"_s)) {
            continue;
        }
        const QString name = volume.displayName();
        // A volume whose display name is just its root is labelled by the root alone; otherwise
        // the label is "name (root)", e.g. "USB (/media/usb)".
        drives.append({name == root ? root : name + u" ("_s + root + u")"_s, root});
    }
    drives.append({u"ホーム ("_s + QDir::homePath() + u")"_s, QDir::homePath()});
    return drives;
}

QStringList Zel_PictureFiles(const QString& folder, const QString& patterns)
{
    QDir dir(folder);
    QStringList filters;
    // Each part is trimmed, so "*.jpg; *.png" gives the filters "*.jpg" and "*.png".
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        filters.append(p.trimmed());
    }
    dir.setNameFilters(filters);
    // Only files are listed, hidden and system files among them; subfolders never are.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

namespace {
bool SameNode(const QString& a, const struct stat& b)
{
    struct stat s {};
    // A path that cannot be stat'ed is never the same node.
    return ::stat(QFile::encodeName(a).constData(), &s) == 0 && s.st_dev == b.st_dev && s.st_ino == b.st_ino;
}
} // namespace

bool Zel_IsInsideFolder(const QString& folder, const QString& album)
{
    struct stat target {};
    // An album folder that cannot be stat'ed has nothing inside it.
    if (::stat(QFile::encodeName(album).constData(), &target) != 0) {
        return false;
    }
    // The canonical path resolves links but is empty for a folder that does not exist; the cleaned
    // absolute path still lets the walk climb through the ancestors that do exist.
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    }
    // Walk up from the folder: any ancestor that is the album folder itself means inside.
    while (!path.isEmpty()) {
        if (SameNode(path, target)) {
            return true;
        }
        if (path == u"/"_s) {
            break;
        }
        // The parent of "/a/b" is "/a", and of "/a" it is "/"; the check below stops the loop
        // wherever climbing makes no progress.
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            break;
        }
        path = parent;
    }
    return false;
}
