// tomorie-newalbum FOLDER: makes a new, empty album in FOLDER.
#include "AlbumMaker.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Takes exactly one argument, the folder (arguments() counts the program name, hence size 2), else
// prints usage and returns 2; returns 1 with Zel_MakeAlbum's error, or 0 after confirming on
// stdout.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << u"使い方: tomorie-newalbum アルバムのフォルダ"_s << Qt::endl;
        return 2;
    }
    QString error;
    if (!Zel_MakeAlbum(args[1], &error)) {
        err << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << args[1] << u" にアルバムを作成しました。"_s << Qt::endl;
    return 0;
}
