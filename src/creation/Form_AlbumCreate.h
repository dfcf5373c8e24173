#pragma once

#include "TileGrid.h"
#include "TileMarks.h"

#include "master/Zel_Screen.h"

#include <QStringList>
#include <QVector>

#include <functional>

class PictureButton;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QProgressBar;
class QTreeView;

// アルバム作成: browse a folder on the tile grid, mark files for 複写/移動 and お気に入り, and register
// them into the album store.
class Form_AlbumCreate : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_AlbumCreate(QWidget* parent = nullptr);
    ~Form_AlbumCreate() override;

    // Loads another folder as a change of Dir1 does (tests and the drive list use it).
    void ShowFolder(const QString& folder);
    QString Folder() const { return m_folder; }
    const QVector<PhotoMark>& FileMarks() const { return m_marks; }
    const QStringList& Files() const { return m_files; }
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
    void S_BaList();
    void S_LoadFolder();
    void S_DrawPage();
    void S_CpMvList();
    void DrawCurrentPage();
    void Mark(int tile, int option);
    void Favourite(int tile, bool checked);
    void MarkAll(const QString& code);
    void DateChanged(QLineEdit* box, int length, QWidget* next);

    void Drive1_Change(int index);
    void Dir1_Change(const QModelIndex& index);
    void C_Ba_Click(int index);
    void C_Gengou_Click(int index);
    void Image1_Click(int tile);
    void S_Kyotuu_Add_Click();
    void S_Ba_Add_Click();
    void B_Copy_Click();
    void B_Move_Click();
    void B_Cancel_Click();
    void B_Next_Click();
    void B_Back_Click();
    void S_New_Click();
    void S_End_Click();

    TileGrid* m_grid = nullptr;
    QComboBox* m_ba = nullptr;
    QComboBox* m_gengou = nullptr;
    QLineEdit* m_yy = nullptr;
    QLineEdit* m_mm = nullptr;
    QLineEdit* m_dd = nullptr;
    QComboBox* m_drive = nullptr;
    QTreeView* m_dir = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QListWidget* m_fileList = nullptr;
    QLineEdit* m_pattern = nullptr;
    QListWidget* m_pending = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QLabel*> m_labels;
    PictureButton* m_common = nullptr;
    PictureButton* m_whatAdd = nullptr;
    PictureButton* m_copyAll = nullptr;
    PictureButton* m_moveAll = nullptr;
    PictureButton* m_cancelAll = nullptr;
    PictureButton* m_prev = nullptr;
    PictureButton* m_next = nullptr;
    PictureButton* m_new = nullptr;
    PictureButton* m_end = nullptr;

    QString m_album;  // the working folder, which holds the album store
    QString m_folder; // the folder shown
    bool m_outside = false;
    QStringList m_files;
    QVector<PhotoMark> m_marks;
    TilePaging m_paging;
    QVector<int> m_whatIds;
    QStringList m_driveRoots;
    bool m_noWhat = false;
    bool ChangeOn = false;
    bool m_closing = false;
    bool m_laidOut = false;
};

using Form_アルバム作成 = Form_AlbumCreate;
