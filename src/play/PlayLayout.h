#pragma once

// Where the player's tiles, the boxes inside a tile and its two control rows go, in twips, from
// the screen's size; and where a picture goes in a tile. Nothing here touches a widget.

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

inline constexpr int kPlayControlSpace = 1600; // kept free under the grid for the two control rows
inline constexpr int kHosokuBoxHeight = 330;
inline constexpr int kTitleBoxHeight = 330;

struct ControlPlace {
    QString name; // objectName
    QRect rect;   // twips, on the screen
};

struct PlayLayout {
    int columns = 1;
    int rows = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    // Inside a tile.
    QRect hosokuBox;
    QRect pictureBox;
    QRect titleBox;
    QVector<ControlPlace> controls;

    QRect tile(int k) const;
};

PlayLayout S_PlayLayout(int screenWidth, int screenHeight, int columns, int rows);

// The area a tile's picture may take: the picture box, reaching down over the title box when
// the tile shows no title and up over the supplement box when supplements are hidden.
QRect S_PictureArea(const PlayLayout& layout, bool titleShown, bool hosokuShown);

// Where a picture of natural size goes inside area (same coordinates as area); empty when the
// picture could not be loaded.
QRect S_PictureFit(const QSize& natural, const QRect& area, bool enlarge);
