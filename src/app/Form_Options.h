#pragma once

#include "platform/PictureChoice.h"

#include "master/Zel_Screen.h"

#include <array>

class PictureButton;
class QLabel;
class QProgressBar;
class QScrollBar;
class QSlider;

// Tile grids, enlarged display, play speed, repetition, display mode and the display switches;
// shows the stored settings and writes them back on OK. Below them, the album's backup (not while
// the access lock is on).
class Form_Options : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_Options(QWidget* parent = nullptr);
    ~Form_Options() override;

public Q_SLOTS:
    void H_Gamen_Change();
    void S_Speed_Scroll();
    void S_Speed_Action(int action);
    void cmdOK_Click();
    void cmdCancel_Click();
    // The album check, on the user's request.
    void cmdCheck_Click();
    // A second copy of the album in another folder; the first time asks which.
    void cmdBackup_Click();
    void Backup_Progress();

private:
    void buildControls();
    void S_ShowSettings();
    // The check's button is hidden and disabled while the access lock is on.
    void S_ShowCheck();
    void buildBackupControls();

    std::array<QScrollBar*, 4> H_Gamen{};
    std::array<QLabel*, 4> L_Gamen{};
    std::array<PictureCheck*, 2> C_Kakudai{};
    PictureCheck* C_Coment = nullptr;
    PictureCheck* C_Hosoku = nullptr;
    QSlider* S_Speed = nullptr;
    QLabel* L_Speed = nullptr;
    std::array<PictureRadio*, 2> Option1{};
    std::array<PictureRadio*, 3> Option2{};
    PictureButton* cmdCheck = nullptr;
    PictureButton* cmdOK = nullptr;
    PictureButton* cmdCancel = nullptr;
    PictureButton* cmdBackup = nullptr;
    QProgressBar* P_Backup = nullptr;
    QLabel* L_Backup = nullptr;
};

using Form_アルバムオプション = Form_Options;
