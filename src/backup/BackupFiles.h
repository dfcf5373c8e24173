#pragma once

// File-system helpers of the album backup.

#include "BackupPlan.h"

#include "platform/FileOps.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Flushes files and folders all at once: the file system's journal then commits them together
// instead of once each.
FileResult Zel_FlushTogether(const QStringList& paths);

// Runs work(0) … work(n - 1) on a few threads: reading one file while another is written.
void Zel_InParallel(qsizetype n, const std::function<void(qsizetype)>& work);

// The backup's owner, written whole under a temporary name first.
FileResult Zel_WriteMarker(const QString& marker, const QString& albumId);

// A file found in a folder: its name as spelled there, with its size and time.
struct FolderFile {
    QString name;
    StoreFileFacts facts;
};

// The files of folders under a root, each folder read once with the size and time of every file:
// a file is found in any letter case.
class FolderNames {
public:
    explicit FolderNames(const QString& root) : m_root(root) {}
    // Reads these folders ahead, a few at once.
    void load(const QStringList& folders);
    // The file in folder; null when there is none in any letter case.
    const FolderFile* find(const QString& folder, const QString& name);
    // The names of the files in folder, as it was read.
    QStringList names(const QString& folder);

private:
    using Listing = QHash<QString, FolderFile>; // by lower-case name
    static Listing read(const QString& path);
    const Listing& listing(const QString& folder);

    QString m_root;
    QHash<QString, Listing> m_folders;
};
