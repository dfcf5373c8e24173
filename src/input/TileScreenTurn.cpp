// Turning photos on the tile screens: a tile's own turn menu, and 印の写真を回す for the marked ones.
#include "TileScreen.h"

#include "platform/Messages.h"
#include "platform/Pictures.h"

#include <QMenu>

using namespace Qt::StringLiterals;

// Both turn paths, the marked-photos menu and a tile's own menu, end in TurnPhotos, so the lock
// check and the range check there cover each of them.
void TileScreen::BuildTurnControls()
{
    m_turnMarked = new PictureButton(u"印の写真を回す"_s, this);
    m_turnMarked->setObjectName(u"S_TurnMarked"_s);
    m_turnMarked->setFace(QString::fromUtf16(kButtonFace));
    m_turnMarked->setToolTip(u"印を付けた写真をすべて同じように回します"_s);
    // The menu is parented to the button, so it lives and dies with it.
    auto* menu = new QMenu(m_turnMarked);
    static constexpr std::array<std::pair<const char16_t*, TurnAction>, 3> kTurns = {
        {{u"左に回す", TurnAction::Left},
         {u"右に回す", TurnAction::Right},
         {u"上下を反転", TurnAction::Flip}}};
    for (const auto& [text, action] : kTurns) {
        // Each action captures only its TurnAction and asks MarkedPhotos when triggered, so it
        // always turns the marks as they are at that moment.
        connect(menu->addAction(QString::fromUtf16(text)), &QAction::triggered, this, [this, action] {
            const QVector<int> photos = MarkedPhotos();
            if (photos.isEmpty()) {
                Zel_MsgInfo(this, u"回す写真に印を付けて下さい。"_s);
                return;
            }
            TurnPhotos(photos, action);
        });
    }
    m_turnMarked->setMenu(menu);
    // The grid reports a tile on the current page; adding pageTop gives the photo index, e.g.
    // pageTop 20 and tile 3 turn photo 23.
    connect(m_grid, &TileGrid::turnChosen, this,
            [this](int tile, TurnAction action) { TurnPhotos({m_paging.pageTop + tile}, action); });
}

void TileScreen::TurnPhotos(const QVector<int>& photos, TurnAction action)
{
    // A turn is a change to the album: checked here, where it runs, whatever pressed it.
    if (G_Lock == 1) {
        return;
    }
    QVector<int> shown;
    QVector<int> turns;
    for (int p : photos) {
        // Indexes outside the photo count or G_PhotoTurn are dropped, which keeps the writes in
        // SetTurns inside G_PhotoTurn.
        if (p >= 0 && p < PhotoCount() && p < G_PhotoTurn.size()) {
            shown << p;
            // The new turn starts from the turn the tile is drawn with, so a screen's TileTurn
            // override decides what is turned.
            turns << Zel_TurnAfter(TileTurn(p), action);
        }
    }
    if (!shown.isEmpty()) {
        SetTurns(shown, turns);
    }
}

bool TileScreen::SetTurns(const QVector<int>& photos, const QVector<int>& turns)
{
    // The lock is checked again because SetTurns can be called directly. StoreTurns runs before
    // G_PhotoTurn changes, so a refusal leaves every turn as it was.
    if (G_Lock == 1 || !StoreTurns(photos, turns)) {
        return false;
    }
    for (qsizetype i = 0; i < photos.size(); ++i) {
        G_PhotoTurn[photos.at(i)] = Int16(turns.at(i));
    }
    DrawCurrentPage();
    return true;
}
