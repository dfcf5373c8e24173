/*
 * Layout and path helpers shared by the single view and the screensaver, and the saver's step
 * counter.
 */
#include "ViewLayout.h"

#include "platform/PictureFit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QRect Zel_ViewPhotoRect(const QSize& screen, const QSize& natural, int margin, int lift)
{
    // Screen 1920×1080 with margin 200 gives an area of 1720×880 for the fit.
    const QSize area(screen.width() - margin, screen.height() - margin);
    const QRect fitted = Zel_FitInBox(natural, area, true);
    if (fitted.isEmpty()) {
        return {};
    }
    const int left = (screen.width() - fitted.width()) / 2;
    // Centring is on the whole screen: a 1173×880 fit on 1920×1080 with lift 50 gets left 373 and
    // top 100 − 50 = 50.
    const int top = (screen.height() - fitted.height()) / 2 - lift;
    return {left, top, fitted.width(), fitted.height()};
}

bool F_ShowTitleLine(Int16 showTitle, const QString& title)
{
    return showTitle != 0 && !title.trimmed().isEmpty();
}

QString F_ViewPhotoPath()
{
    // G_ViewIndex 0 means a preview; any other value is a 1-based tile number into G_PhotoFile.
    if (G_ViewIndex == 0) {
        return G_PhotoFolder + u"/"_s + G_PhotoName;
    }
    const int index = G_ViewIndex - 1;
    if (index < 0 || index >= G_PhotoFile.size()) {
        return {};
    }
    return G_PhotoFile.at(index);
}

QString F_PlayItemPath(const PlayItem& item)
{
    // what 1, 2000/5, serial 1 and JPG give "./00001/200005/00001.JPG".
    return u"./%1/%2%3/%4.%5"_s.arg(item.what, 5, 10, QChar(u'0'))
        .arg(item.year, 4, 10, QChar(u'0'))
        .arg(item.month, 2, 10, QChar(u'0'))
        .arg(item.serial, 5, 10, QChar(u'0'))
        .arg(item.fileType);
}

int SaverSteps::Tick()
{
    // With count 2 the ticks return 0 and 1, then -1 at position 3 and on every tick after, since
    // the position no longer moves.
    if (m_position > m_count) {
        return -1;
    }
    return m_position++ - 1;
}
