#pragma once

#include <QDate>

// The individual input (アルバム個別入力) of one photo of the batch: its own date, what, title and
// persons, which win over the screen's and the common values. The editing screen's twin
// (Form_EditInput) is this screen with its own texts, preview and way of storing.

#include "platform/PhotoTurn.h"
#include "platform/PictureLoader.h"

#include "master/Calendar.h"
#include "master/Zel_Screen.h"

#include "db/Zel_ConstDef.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class FaceStrip;
class PersonPicker;
class PhotoBox;
class PictureButton;

// Where the creation and editing inputs differ.
struct InputVariant {
    QString formName;
    QString whatPrompt;           // item 0 of C_Ba
    QString sameWhatMessage;      // the screen's own what chosen as the photo's
    bool hojyoMovesFocus = true;  // the date help writes the boxes with ChangeOn on
    bool restoreOnCancel = false; // Esc or the close box restores date, title and what
};

class Form_CreateInput : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_CreateInput(QWidget* parent);

    bool HasPicture() const { return m_hasPicture; }
    void done(int result) override;

protected:
    Form_CreateInput(QWidget* parent, const InputVariant& variant);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Clicking the photo.
    virtual void OpenPreview();
    // The date check of 閉じる on the boxes: writes back month and day, shows the message and puts
    // the focus in the year box when it refuses.
    bool CheckDate();

    int Photo() const { return m_p; }
    QString TypedYY() const;
    QString TypedMM() const;
    QString TypedDD() const;
    QString TypedTitle() const;
    // The what chosen in C_Ba: 0 for the prompt; none when the box has no items.
    std::optional<Int16> ChosenWhat() const;

private Q_SLOTS:
    void Image1_Click();
    void C_Ba_Click(int index);
    void T_YY_Change();
    void T_MM_Change();
    void T_DD_Change();
    void S_End_Click();
    void Hojyo_Chosen();
    void S_CameraDate_Click();
    // 左に回す, 右に回す, 上下を反転: the photo's turn (G_PhotoTurn), kept by the screen that opened this
    // one.
    void S_TurnLeft_Click();
    void S_TurnRight_Click();
    void S_TurnFlip_Click();
    // Offers the photo's camera date when it has one the album may use; says why not otherwise.
    void offerCameraDate();

private:
    // Everything of photo p that the screen may change.
    struct PhotoValues {
        QVector<Int16> persons;
        Int16 personCount = 0;
        Int16 what = 0;
        QString yy, mm, dd, title;
    };

    void buildControls();
    void buildTurnButtons();
    void orderTabs();
    // The date typed in the boxes, for the faces' suggestions; invalid when it is no date yet.
    QDate typedDate() const;
    void turn(TurnAction action);
    void loadPicture();
    void loadWhats();
    // Moves the focus on once box is full, while ChangeOn is on.
    void advanceWhenFull(QLineEdit* box, QWidget* next);
    void writeDate(const DateResult& result);
    PhotoValues takeValues() const;
    void putValues(const PhotoValues& values) const;

    InputVariant m_variant;
    int m_p = 0;
    bool m_valid = false;
    bool m_changeOn = false;
    bool m_hasPicture = false;
    PhotoValues m_before;
    QVector<Int16> m_whatIds; // parallel to C_Ba; item 0 is the prompt with id 0
    PictureLoader m_loader;

    PhotoBox* m_photo = nullptr;
    QLineEdit* m_yy = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    QComboBox* m_ba = nullptr;
    QLineEdit* m_coment = nullptr;
    PersonPicker* m_picker = nullptr;
    FaceStrip* m_faces = nullptr;
    PictureButton* m_end = nullptr;
    PictureButton* m_cameraDate = nullptr;
    std::array<PictureButton*, 3> m_turns{}; // S_TurnLeft, S_TurnRight, S_TurnFlip
    QDate m_taken;                           // the camera's date, when it may fill the date boxes
};

using Form_アルバム作成個別入力 = Form_CreateInput;
