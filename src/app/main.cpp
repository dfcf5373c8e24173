#include "AlbumChoice.h"
#include "AppIcon.h"
#include "Zel_Main.h"

#include "platform/JapaneseText.h"
#include "platform/ThumbnailCache.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"tomorie"_s);
    QApplication::setDesktopFileName(u"tomorie"_s);
    QApplication::setWindowIcon(Zel_AppIcon());
    Zel_SetUpJapanese(app);
    if (!Zel_EnterAlbum(
            Zel_ChooseAlbum(QApplication::arguments(), QDir::currentPath(), Zel_UserAlbumFolder()))) {
        return 0;
    }
    const int result = Main();
    // Thumbnails of the last pages are still being written on an idle thread: finish them while the
    // application is still whole.
    ThumbnailCache::WaitForWrites();
    return result;
}
