#pragma once

#include "ViewLayout.h"

#include "master/Zel_Screen.h"
#include "platform/PictureLoader.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTimer;
class ScreenBlankingHold;

// The picked-up photos one at a time on the whole screen, once through the list, as a screensaver.
class Form_Saver : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_Saver(QWidget* parent = nullptr);
    ~Form_Saver() override;

    // The supplement line of a photo, read through the screen's own connection. Set once for every
    // screensaver to come; without one the line stays empty.
    using HosokuSource = std::function<QString(Zel_DBAccess& db, const PlayItem& item)>;
    static void SetHosokuSource(HosokuSource source);

    void done(int result) override;

public Q_SLOTS:
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void EscapePressed() override { accept(); }

private:
    void S_ShowPhoto(int index);
    void S_PlacePhoto();
    void S_PlaceTexts();

    QLabel* Image1 = nullptr;
    QLineEdit* T_Hosoku = nullptr;
    QLineEdit* T_Coment = nullptr;
    QTimer* Timer1 = nullptr;

    SaverSteps m_steps;
    int m_current = -1;
    PictureLoader m_loader;
    std::unique_ptr<ScreenBlankingHold> m_blanking;
};

using Form_アルバムプレイⅡ表示 = Form_Saver;
