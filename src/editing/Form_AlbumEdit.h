#pragma once

#include "creation/PhotoSave.h"
#include "creation/TileGrid.h"
#include "creation/TileMarks.h"

#include "master/Zel_Screen.h"

#include <QVector>

#include <functional>

class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

// アルバム修正: the photos of one what and one day on the tile grid, marked 変更 or 削除 and saved by
// rewriting their records and moving their files.
class Form_AlbumEdit : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_AlbumEdit(QWidget* parent = nullptr);
    ~Form_AlbumEdit() override;

    const QVector<PhotoMark>& PhotoMarks() const { return m_marks; }
    int PageTop() const { return m_paging.pageTop; }

    // The screens this one opens (replaceable so tests can drive them).
    std::function<void(QWidget*)> openCommonInput;
    std::function<void(QWidget*)> openIndividualInput;
    std::function<void(QWidget*)> openWhatRegister;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void EscapePressed() override { S_End_Click(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void S_Layout();
    void FillBa();
    void FillBa1();
    void S_YmdList();
    void S_PhotoLoad();
    void DrawCurrentPage();
    void PendingList();
    void SetLoadedControls(bool loaded);
    void Mark(int tile, int option);
    void Favourite(int tile, bool checked);
    void MarkAll(const QString& code);
    void DateChanged(QLineEdit* box, int length, QWidget* next);
    bool CheckBeforeSave();

    void C_Ba_Click(int index);
    void C_YMD_List_Click(int index);
    void C_Ba1_Click(int index);
    void C_Gengou_Click(int index);
    void Image1_Click(int tile);
    void S_Kyotuu_Add_Click();
    void S_Ba_Add_Click();
    void B_Next_Click();
    void B_Back_Click();
    void S_New_Click();
    void S_End_Click();

    TileGrid* m_grid = nullptr;
    QComboBox* m_ba = nullptr;
    QComboBox* m_ymd = nullptr;
    QComboBox* m_ba1 = nullptr;
    QComboBox* m_gengou = nullptr;
    QLineEdit* m_yy = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    QListWidget* m_pending = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QLabel*> m_dateLabels;
    QList<QLabel*> m_afterLabels;
    PictureButton* m_common = nullptr;
    PictureButton* m_whatAdd = nullptr;
    PictureButton* m_changeAll = nullptr;
    PictureButton* m_deleteAll = nullptr;
    PictureButton* m_cancelAll = nullptr;
    PictureButton* m_prev = nullptr;
    PictureButton* m_next = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_end = nullptr;

    QVector<int> m_whatIds;
    QVector<int> m_newWhatIds;
    int m_baIndex = 0;
    int m_ymdIndex = 0;
    QVector<PhotoMark> m_marks;
    QVector<PhotoKey> m_keys;
    TilePaging m_paging;
    bool ChangeOn = false;
    bool m_closing = false;
    bool m_laidOut = false;
};

using Form_アルバム修正 = Form_AlbumEdit;
