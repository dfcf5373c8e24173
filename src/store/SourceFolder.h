#pragma once

#include <QString>
#include <QStringList>

// The source side of the creation screen: drives, the picture files of a folder, and whether a
// folder lies inside the album.

struct SourceDrive {
    QString label; // what the drive list shows
    QString root;  // the folder the tree starts at
};

// The mounted volumes a user keeps files on (disks, removable media, network shares), then the
// home folder; pseudo file systems are left out.
QList<SourceDrive> Zel_SourceDrives();

// The files of folder matching any of the ";"-separated wildcards in any letter case, in name order.
QStringList Zel_PictureFiles(const QString& folder, const QString& patterns);

// True when folder is the album folder or lies below it, also through a symbolic link or a bind
// mount (compared by device and inode, component by component); a sibling whose name merely
// begins with the album folder's name is outside.
bool Zel_IsInsideFolder(const QString& folder, const QString& album);
