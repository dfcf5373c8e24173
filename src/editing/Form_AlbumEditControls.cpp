// Building and placing the editing screen's controls.
#include "Form_AlbumEdit.h"

#include "db/Zel_ConstDef.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Creates the controls only; S_Layout places them. The grid's three options are, in order, 変更, 削除
// and 解除.
void Form_AlbumEdit::buildControls()
{
    setObjectName(u"Form_アルバム修正"_s);
    setWindowTitle(u"アルバム修正"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    m_grid = new TileGrid({{u"変更"_s, u"削除"_s, u"解除"_s}, 100, 300}, this);
    // Each box gets an object name and an accessible name for screen readers.
    auto makeChoice = [this](const QString& name, const QString& said) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setAccessibleName(said);
        return box;
    };
    m_ba = makeChoice(u"C_Ba"_s, u"なに"_s);
    m_ymd = makeChoice(u"C_YMD_List"_s, u"いつ"_s);
    m_ba1 = makeChoice(u"C_Ba1"_s, u"変更後のなに"_s);
    BuildDateControls(u"Label1"_s);
    m_afterLabels = {MakeLabel(u"Label5(0)"_s, u"変更後"_s, m_ba1),
                     MakeLabel(u"Label5(1)"_s, u"↓↓↓"_s, nullptr)};
    BuildButtonRow(u"保存する写真"_s, u"全て変更"_s, u"全て削除"_s);
}

// Works in twips. The grid fills the area right of the left panel, above a 1200-twip band for the
// buttons. The panel stacks what, day, new what, date fields, pending list and turn button.
void Form_AlbumEdit::S_Layout()
{
    const int W = Zel_PixelsToTwips(width());
    const int H = Zel_PixelsToTwips(height());
    const int gridLeft = 5 + kPanel;
    m_grid->S_Layout({gridLeft, 0, std::max(0, W - gridLeft), std::max(0, H - 1200)}, G_EditX, G_EditY);
    Zel_Place(m_ba, 5, 60, kPanel, kBoxHeight);
    Zel_Place(m_ymd, 5, 480, kPanel, kBoxHeight);
    Zel_Place(m_afterLabels[0], 840, 900, 1200, 240);
    Zel_Place(m_afterLabels[1], 840, 1140, 1200, 240);
    Zel_Place(m_ba1, 5, 1440, kPanel, kBoxHeight);
    PlaceDateControls(2100);
    // The pending list takes the height that is left, but at least 600 twips, e.g. a window 6000
    // twips high gives 1400.
    const int pendingHeight = std::max(600, H - 4600);
    Zel_Place(m_pending, 0, 2880, kPanel, pendingHeight);
    Zel_Place(m_turnMarked, 5, 2880 + pendingHeight + 80, kPanel - 10, kButtonHeight);

    // The buttons sit just under the grid's last row. The grid height is rounded down to a
    // multiple of the rows (G_EditY clamped to 1..6). E.g. H = 7301 and 4 rows give 4 * (6101 / 4)
    // + 100 = 6200.
    const int rows = std::clamp(int(G_EditY), 1, 6);
    const int buttonTop = rows * ((H - 1200) / rows) + 100;
    PlaceButtonRow(buttonTop, buttonTop + kButtonHeight + 100);
}
