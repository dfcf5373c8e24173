#pragma once

#include "TileGrid.h"
#include "TileMarks.h"
#include "input/CameraDateUse.h"

#include "db/Zel_ConstDef.h"
#include "master/Zel_Screen.h"

#include <QList>
#include <QVector>

#include <functional>

class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

// What アルバム作成 and アルバム修正 share: the tile grid and its paging, the date boxes with their
// era choice, the pending list, the button row and the screens both open. Each screen builds its
// controls in its own order (the tab order follows it) with the builders here, and keeps its own
// rules for marks, lists and saving.
class TileScreen : public Zel_Screen {
    Q_OBJECT
public:
    ~TileScreen() override;

    int PageTop() const { return m_paging.pageTop; }

    // The screens this one opens (replaceable so tests can drive them).
    std::function<void(QWidget*)> openCommonInput;
    std::function<void(QWidget*)> openIndividualInput;
    std::function<void(QWidget*)> openWhatRegister;

protected:
    static constexpr int kPanel = 2475;    // twips of the left panel
    static constexpr int kBoxHeight = 360; // a text or choice box
    static constexpr int kButtonHeight = 450;

    TileScreen(QWidget* parent, std::function<void(QWidget*)> individualInput);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void EscapePressed() override { S_End_Click(); }
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QLabel* MakeLabel(const QString& name, const QString& text, QWidget* buddy);
    // C_Gengou, T_YY, T_MM, T_DD, then their labels (いつ named whenLabel, 年, 月, 日).
    void BuildDateControls(const QString& whenLabel);
    // L_CpMv_List, the nine buttons and ProgressBar1; the mark-all buttons carry the screen's
    // own captions.
    void BuildButtonRow(const QString& pendingSaid, const QString& firstAll, const QString& secondAll);
    // The date block with its era choice at `top` twips.
    void PlaceDateControls(int top);
    void PlaceButtonRow(int top, int progressTop);
    // Fills C_Gengou from the era register; false when it holds no era.
    bool FillGengou();
    // Adds each what of rec (ba_name, ba_id) to box, and its id to ids.
    static void AddWhats(Zel_Recordset& rec, QComboBox* box, QVector<int>& ids);
    // Tab follows the screen as it is read: the left panel top down (panel), the tiles one by one,
    // then the button row left to right.
    void SetReadingOrder(const QList<QWidget*>& panel);
    // Resets the common input and the page size, covers the owner's screen and lays out.
    void StartScreen(QWidget* parent);
    // The handlers both screens share; the 日 box moves on to afterDay once full.
    void ConnectCommon(QWidget* afterDay);
    // Checks the screen's date, completing month and day; false after saying what is wrong.
    bool CheckScreenDate();
    // Writes the date boxes without moving the focus on.
    void SetDateQuietly(const QString& yy, const QString& mm, const QString& dd);
    void DrawCurrentPage();
    void ShowPending(const QStringList& lines);
    // Closes the screen for good, forgetting its photos.
    void Finish();
    // S_TurnMarked ("印の写真を回す"), a menu of the three turns for every marked photo at once; each
    // screen places it in its panel. Connects the tiles' own turn menus too.
    void BuildTurnControls();
    // The user turned photos: new turns from G_PhotoTurn, kept by StoreTurns, then the page is drawn
    // again. Nothing while the album is locked.
    void TurnPhotos(const QVector<int>& photos, TurnAction action);
    // Sets the turns of photos (parallel lists); false, with G_PhotoTurn as it was, when they could not
    // be kept.
    bool SetTurns(const QVector<int>& photos, const QVector<int>& turns);

    virtual void S_Layout() = 0;
    virtual void S_New_Click() = 0;
    // The what register changed: the screen reads its what list again.
    virtual void WhatListChanged() = 0;
    // Whether a photo may be opened now (the date is already checked).
    virtual bool IndividualInputReady() { return true; }
    // The photos the grid pages through, and what tile f of them shows.
    virtual int PhotoCount() const = 0;
    virtual TileContent PageTile(int f) const = 0;
    // What tile f says over its picture (that it is registered already); empty for nothing.
    virtual QString TileNote(int /*f*/) const { return {}; }
    // Tells the individual input which photo p is.
    virtual void NamePhoto(int p) = 0;
    virtual void ForgetPhotos() { m_marks.clear(); }
    // The photos 印の写真を回す turns.
    virtual QVector<int> MarkedPhotos() const = 0;
    // Keeps new turns before G_PhotoTurn takes them: the editing screen writes them into the album at
    // once; the creation screen keeps them for registration. False after telling the user why not.
    virtual bool StoreTurns(const QVector<int>& /*photos*/, const QVector<int>& /*turns*/) { return true; }
    // The turn tile f is drawn with.
    virtual int TileTurn(int f) { return G_PhotoTurn.value(f); }

    void DateChanged(QLineEdit* box, int length, QWidget* next);
    // Shows a loaded tile's camera date, marked when it may not be used.
    void CameraDateRead(int tile, const QDate& taken);
    void C_Gengou_Click(int index);
    void Image1_Click(int tile);
    void S_Kyotuu_Add_Click();
    void S_Ba_Add_Click();
    void B_Next_Click();
    void B_Back_Click();
    void S_End_Click();

    TileGrid* m_grid = nullptr;
    QComboBox* m_gengou = nullptr;
    QLineEdit* m_yy = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    QList<QLabel*> m_dateLabels;
    QListWidget* m_pending = nullptr;
    QProgressBar* m_progress = nullptr;
    PictureButton* m_common = nullptr;
    PictureButton* m_whatAdd = nullptr;
    PictureButton* m_firstAll = nullptr;  // 全て複写 / 全て変更
    PictureButton* m_secondAll = nullptr; // 全て移動 / 全て削除
    PictureButton* m_cancelAll = nullptr;
    PictureButton* m_prev = nullptr;
    PictureButton* m_next = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_end = nullptr;
    PictureButton* m_turnMarked = nullptr;

    QVector<PhotoMark> m_marks;
    EraList m_eras; // read with the era choice; judges camera dates
    TilePaging m_paging;
    bool ChangeOn = false;
    bool m_closing = false;
    bool m_laidOut = false;
};
