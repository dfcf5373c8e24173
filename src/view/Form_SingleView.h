#pragma once

#include "ClockHold.h"

#include "db/Zel_ConstDef.h"
#include "master/Zel_Screen.h"
#include "platform/PhotoTurn.h"
#include "platform/PictureLoader.h"

class PictureButton;
class QLabel;
class QLineEdit;

// One photo of the player alone on the whole screen, with its supplement and title, and printing.
class Form_SingleView : public Zel_Screen {
    Q_OBJECT
public:
    // The opener's clock is paused now and goes on when the view closes, however it closes.
    explicit Form_SingleView(QWidget* parent = nullptr, ClockHold clock = {});
    ~Form_SingleView() override;

    void done(int result) override;

public Q_SLOTS:
    void S_Print_Click();
    void S_End_Click();
    // 左に回す, 右に回す, 上下を反転: the photo's turn is stored in the album at once.
    void S_TurnLeft_Click();
    void S_TurnRight_Click();
    void S_TurnFlip_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void S_Layout();
    void resumeClock();
    void Turn(TurnAction action);
    // The play list's record of the photo shown; null when the view shows no record.
    PlayItem* Item() const;

    QLabel* Image1 = nullptr;
    QLineEdit* T_Hosoku = nullptr;
    QLineEdit* T_Coment = nullptr;
    PictureButton* S_Print = nullptr;
    PictureButton* S_End = nullptr;
    PictureButton* S_TurnLeft = nullptr;
    PictureButton* S_TurnRight = nullptr;
    PictureButton* S_TurnFlip = nullptr;

    PictureLoader m_loader;
    QString m_path;
    ClockHold m_clock;
    bool m_clockHeld = false;
};

using Form_アルバムプレイ個別表示 = Form_SingleView;
