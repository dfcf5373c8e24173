/*
 * Pure twips geometry: S_PlayLayout splits the screen above kPlayControlSpace into equal tiles,
 * sets the supplement, picture and title boxes shared by every tile, and lists two control rows
 * below the grid by objectName. S_PictureArea and S_PictureFit then size a picture within a tile.
 */
#include "PlayLayout.h"

#include "platform/PictureFit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct RowEntry {
    const char16_t* name;
    int width;
};

// Left to right, a small gap between neighbours.
void placeRow(QVector<ControlPlace>& controls, int top, int height, std::initializer_list<RowEntry> entries)
{
    // Rows start 120 twips in, with 60 twips between neighbours.
    int left = 120;
    for (const RowEntry& e : entries) {
        controls.push_back({QString::fromUtf16(e.name), QRect(left, top, e.width, height)});
        left += e.width + 60;
    }
}

} // namespace

QRect PlayLayout::tile(int k) const
{
    return {(k % columns) * tileWidth, (k / columns) * tileHeight, tileWidth, tileHeight};
}

PlayLayout S_PlayLayout(int screenWidth, int screenHeight, int columns, int rows)
{
    PlayLayout l;
    l.columns = std::max(1, columns);
    l.rows = std::max(1, rows);
    // Integer division drops the remainder. Example: 28800 × 16200 twips in 3 × 2 tiles gives
    // tileWidth 9600 and tileHeight (16200 − 1600) / 2 = 7300.
    l.tileWidth = screenWidth / l.columns;
    l.tileHeight = std::max(0, screenHeight - kPlayControlSpace) / l.rows;

    // A 60-twip margin on each side of a tile.
    const int inner = std::max(0, l.tileWidth - 120);
    l.hosokuBox = QRect(60, 120, inner, kHosokuBoxHeight);
    l.titleBox = QRect(60, l.tileHeight - kTitleBoxHeight - 60, inner, kTitleBoxHeight);
    const int pictureTop = l.hosokuBox.y() + l.hosokuBox.height();
    // The picture fills the space between the supplement box and the title box. Example:
    // tileHeight 7300 puts the title at 7300 − 330 − 60 = 6910, so the picture runs from 450 to
    // 6910.
    l.pictureBox = QRect(60, pictureTop, inner, std::max(0, l.titleBox.y() - pictureTop));

    const int gridBottom = l.rows * l.tileHeight;
    placeRow(l.controls, gridBottom + 100, 400,
             {{u"lb_time", 600},
              {u"Slider1", 2400},
              {u"Label3", 700},
              {u"Label4", 600},
              {u"lb_count", 600},
              {u"Slider2", 3600},
              {u"Label1(0)", 400},
              {u"Label2(0)", 450},
              {u"Label1(1)", 500},
              {u"Label2(1)", 350},
              {u"Label1(2)", 250},
              {u"Label2(2)", 350},
              {u"Label1(3)", 250}});
    placeRow(l.controls, gridBottom + 600, 450,
             {{u"C_Disp_Jyotai", 1100},
              {u"C_Disp_Repert", 1700},
              {u"C_Kakudai", 1500},
              {u"C_Coment", 1700},
              {u"C_Hosoku", 1500},
              {u"C_Disp_Start_End", 1300},
              {u"C_Disp_Next", 900},
              {u"C_End", 1100}});
    return l;
}

QRect S_PictureArea(const PlayLayout& layout, bool titleShown, bool hosokuShown)
{
    QRect area = layout.pictureBox;
    if (!titleShown) {
        // Growing the height keeps the top, so the picture reaches down over the title box.
        area.setHeight(area.height() + layout.titleBox.height());
    }
    if (!hosokuShown) {
        // setTop keeps the bottom, so the picture reaches up over the supplement box.
        area.setTop(area.top() - layout.hosokuBox.height());
    }
    return area;
}

QRect S_PictureFit(const QSize& natural, const QRect& area, bool enlarge)
{
    const QRect fit = Zel_FitInBox(natural, area.size(), enlarge);
    // An empty fit stays empty instead of being moved into the area.
    return fit.isEmpty() ? QRect() : fit.translated(area.topLeft());
}
