/*
 * Decides which album folder a start works on: a command-line argument first, then the current
 * folder if it holds zel.qmd, else the user's folder. The chosen path is cleaned and then checked
 * for zel.qmd.
 */
#include "AlbumChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

bool Zel_HoldsAlbum(const QString& folder)
{
    return QFileInfo(QDir(folder).filePath(u"zel.qmd"_s)).isFile();
}

QString Zel_UserAlbumFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)).filePath(u"トモリエ"_s);
}

AlbumChoice Zel_ChooseAlbum(const QStringList& arguments, const QString& currentFolder,
                            const QString& userAlbum)
{
    AlbumChoice choice;
    if (arguments.size() > 1 && !arguments.at(1).isEmpty()) {
        // A relative argument is resolved against currentFolder, e.g. "a/../b" from /home/u
        // becomes /home/u/b after cleanPath.
        choice.folder = QDir(currentFolder).absoluteFilePath(arguments.at(1));
        choice.explicitly = true;
    } else if (Zel_HoldsAlbum(currentFolder)) {
        choice.folder = QDir(currentFolder).absolutePath();
    } else {
        choice.folder = QDir(userAlbum).absolutePath();
    }
    choice.folder = QDir::cleanPath(choice.folder);
    choice.exists = Zel_HoldsAlbum(choice.folder);
    return choice;
}
