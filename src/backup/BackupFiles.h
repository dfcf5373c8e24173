#pragma once

// File-system helpers of the album backup.

#include "BackupPlan.h"

#include "platform/FileOps.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The names in a folder: files, or folders with dirs (no stat per name where the folder tells).
QStringList Zel_FolderEntries(const QString& path, bool dirs);

// Flushes files and folders all at once: the file system's journal then commits them together
// instead of once each.
FileResult Zel_FlushTogether(const QStringList& paths);

// Runs work(0) … work(n - 1) on a few threads: reading one file while another is written.
void Zel_InParallel(qsizetype n, const std::function<void(qsizetype)>& work);

// Size and modification time of a regular file; false when there is none.
bool Zel_StatFacts(const QString& path, StoreFileFacts& facts);

// The backup's owner, written whole under a temporary name first.
FileResult Zel_WriteMarker(const QString& marker, const QString& albumId);

// The files of folders under a root, each folder read once: lower-case name to the name as it is.
class FolderNames {
public:
    explicit FolderNames(const QString& root) : m_root(root) {}
    // The name as it is spelled in folder; empty when there is none in any letter case.
    QString find(const QString& folder, const QString& name);

private:
    QString m_root;
    QHash<QString, QHash<QString, QString>> m_folders;
};
