/*
 * Runs the album check with a busy pointer up and tells the user what it found. S_AlbumOpened
 * reads the left-open mark before setting it, so a run that ends without S_AlbumClosed brings the
 * check on the next open.
 */
#include "AlbumCheckRun.h"

#include "db/Zel_DBAccess.h"
#include "platform/BusyPointer.h"
#include "platform/Messages.h"
#include "store/AlbumCheck.h"

using namespace Qt::StringLiterals;

void S_AlbumCheckRun(QWidget* parent, Zel_DBAccess& db, bool askedFor)
{
    AlbumCheckReport report;
    {
        // Both guards end with this block, so no message box appears while they hold.
        const Zel_BusyPointer busy;
        const Zel_KeepPainting painting(db);
        report = S_AlbumCheck(db, [](int, int) { Zel_KeepPainting::Paint(); });
    }
    const QString message = F_AlbumCheckMessage(report);
    if (!message.isEmpty()) {
        // Unasked, the user needs to know why the album was looked at.
        const QString why =
            askedFor ? QString() : u"前回トモリエが正しく終了しなかったため、アルバムを点検しました。\n\n"_s;
        Zel_MsgInfo(parent, why + message);
    } else if (askedFor) {
        Zel_MsgInfo(parent, u"アルバムを点検しました。写真とその記録はそろっています。"_s);
    }
}

void S_AlbumOpened(QWidget* parent, Zel_DBAccess& db)
{
    if (!db.IsOpen()) {
        return;
    }
    if (F_AlbumLeftOpen()) {
        S_AlbumCheckRun(parent, db, false);
    }
    S_MarkAlbumOpen();
}

void S_AlbumClosed()
{
    S_MarkAlbumClosed();
}
