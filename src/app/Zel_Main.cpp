/*
 * Start-up helpers: Zel_EnterAlbum makes the chosen album folder current, creating an album there
 * only after the user agrees, and Main runs the menu's start-up and then the event loop.
 */
#include "Zel_Main.h"

#include "AlbumChoice.h"
#include "AlbumMaker.h"
#include "Form_Menu.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

bool Zel_EnterAlbum(const AlbumChoice& choice)
{
    if (!choice.exists) {
        const QString ask = u"「"_s + QDir::toNativeSeparators(choice.folder) +
                            u"」にアルバムがありません。　新しいアルバムを作成しますか。"_s;
        // No ends the program without creating anything.
        if (!Zel_MsgAsk(nullptr, ask)) {
            return false;
        }
        QString error;
        if (!Zel_MakeAlbum(choice.folder, &error)) {
            Zel_MsgError(nullptr, u"アルバムを作成できませんでした。\n"_s + error);
            return false;
        }
    }
    // An existing album also passes through here; a folder that cannot be entered ends the program
    // like a refusal.
    if (!QDir::setCurrent(choice.folder)) {
        Zel_MsgError(nullptr,
                     u"アルバムのフォルダを開けませんでした。\n"_s + QDir::toNativeSeparators(choice.folder));
        return false;
    }
    return true;
}

int Main()
{
    Form_Menu menu;
    // A false S_Load ends with 0 before the menu is ever shown.
    if (!menu.S_Load()) {
        return 0;
    }
    menu.show();
    return QApplication::exec();
}
