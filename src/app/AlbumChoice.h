#pragma once

#include <QString>
#include <QStringList>

// Which album folder a start of the program works on.
struct AlbumChoice {
    QString folder;      // absolute
    bool exists = false; // the folder holds zel.qmd
    bool explicitly = false;
};

// `tomorie [ALBUM-FOLDER]`: the folder named on the command line; else the current folder when
// it holds an album; else the user's own album. Started from the applications menu, the current
// folder is the home folder, so the user's album is what opens.
AlbumChoice Zel_ChooseAlbum(const QStringList& arguments, const QString& currentFolder,
                            const QString& userAlbum);

// ~/トモリエ
QString Zel_UserAlbumFolder();

// A folder holds an album when zel.qmd is there; stale -wal/-shm files alone do not make one.
bool Zel_HoldsAlbum(const QString& folder);
