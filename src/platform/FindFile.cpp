/*
 * Resolves a path, else finds a file in its folder whose name matches ignoring case, with hidden
 * and system files included.
 */
#include "FindFile.h"

#include <QDir>
#include <QFileInfo>

QString Zel_FindFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        return path;
    }
    const QDir dir = info.dir();
    if (!dir.exists()) {
        return {};
    }
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        // When several case variants exist, the first one listed wins.
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}
