#pragma once

#include "db/Zel_ConstDef.h"

#include <QRect>
#include <QSize>
#include <QString>

// Where a photo goes on a full screen of `screen` pixels: fitted into the screen less `margin`
// each way (small pictures grow), centred, and lifted by `lift` to leave room for the texts under
// it. Empty when the picture could not be read or the screen is smaller than the margins.
QRect Zel_ViewPhotoRect(const QSize& screen, const QSize& natural, int margin, int lift);

// A title line shows only when titles are switched on and the title has more than blanks
// (a stored " " means no title).
bool F_ShowTitleLine(Int16 showTitle, const QString& title);

// The picture a single-photo view shows: the player's tile when it was opened from one, else the
// folder and name a preview names. Empty when the tile number points at no tile.
QString F_ViewPhotoPath();

// The album-store file of a play-list photo, relative to the album folder.
QString F_PlayItemPath(const PlayItem& item);

// The screensaver's steps: each tick shows the next photo of the list; the tick after the last
// photo ends the show. Ticks only, so the order can be checked without waiting.
class SaverSteps {
public:
    explicit SaverSteps(int count) : m_count(count) {}
    // The 0-based list entry to show now, or -1 when the show is over.
    int Tick();
    int Position() const { return m_position; }

private:
    int m_count;
    int m_position = 1; // 1-based number of the next photo
};
