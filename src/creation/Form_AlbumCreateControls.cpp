// Building and placing the creation screen's controls.
#include "Form_AlbumCreate.h"

#include "db/Zel_ConstDef.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A folder opens as soon as it is chosen; Enter opens or closes its branch, instead of reaching
// the screen's first button (共通).
class FolderTree : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    // Accepting the key stops it from going on to the parent screen; with no current index, Enter
    // is still taken and does nothing.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            const QModelIndex index = currentIndex();
            if (index.isValid()) {
                setExpanded(index, !isExpanded(index));
            }
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};

} // namespace

void Form_AlbumCreate::buildControls()
{
    setObjectName(u"Form_アルバム作成"_s);
    setWindowTitle(u"アルバム作成"_s);
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground))->setObjectName(u"Image2"_s);

    m_grid = new TileGrid({{u"複写"_s, u"移動"_s, u"解除"_s}, 40, 200}, this);

    m_ba = new QComboBox(this);
    m_ba->setObjectName(u"C_Ba"_s);
    m_ba->setAccessibleName(u"なに"_s);
    m_whatLabel = MakeLabel(u"Label1(0)"_s, u"なに"_s, m_ba);
    BuildDateControls(u"Label1(1)"_s);
    m_cameraDate = new PictureButton(u"撮影日を使う"_s, this);
    m_cameraDate->setObjectName(u"B_CameraDate"_s);
    m_cameraDate->setAccessibleName(u"選んだ写真に撮影日を使う"_s);
    m_cameraDate->setToolTip(u"複写・移動に選んだ写真それぞれに、カメラが記録した撮影日を入れます"_s);
    m_cameraDate->setFace(QString::fromUtf16(kButtonFace));

    m_drive = new QComboBox(this);
    m_drive->setObjectName(u"Drive1"_s);
    m_drive->setAccessibleName(u"ドライブ"_s);
    m_dirModel = new QFileSystemModel(this);
    // Only folders and drives are listed, without . and ..; the picture files come separately
    // through Zel_PictureFiles.
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirModel->setRootPath(u"/"_s);
    m_dir = new FolderTree(this);
    m_dir->setObjectName(u"Dir1"_s);
    m_dir->setAccessibleName(u"フォルダ"_s);
    m_dir->setModel(m_dirModel);
    m_dir->setHeaderHidden(true);
    // The columns past the first (size, type and date in QFileSystemModel) are hidden, so the tree
    // shows names only.
    for (int c = 1; c < m_dirModel->columnCount(); ++c) {
        m_dir->hideColumn(c);
    }
    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(u"FileListBox_Name"_s);
    m_fileList->setAccessibleName(u"ファイル"_s);
    // The file list and pattern box stay hidden, but S_LoadFolder still fills the list and reads
    // the pattern from the box as the file filter.
    m_fileList->hide();
    m_pattern = new QLineEdit(u"*.BMP;*.ICO;*.EMF;*.JPG;*.GIF;*.JPEG;*.PNG;*.HEIC;*.HEIF;*.WEBP"_s, this);
    m_pattern->setObjectName(u"Text1"_s);
    m_pattern->setAccessibleName(u"ファイルの種類"_s);
    m_pattern->hide();
    m_faceProposals = new PictureButton(u"顔から人を提案"_s, this);
    m_faceProposals->setObjectName(u"B_FaceProposals"_s);
    m_faceProposals->setFace(QString::fromUtf16(kButtonFace));
    m_faceProposals->setToolTip(u"印を付けた写真の顔から、個別登場人(物)に加える人を提案します"_s);
    BuildButtonRow(u"登録するファイル"_s, u"全て複写"_s, u"全て移動"_s);
    m_fillProgress = new QProgressBar(this);
    m_fillProgress->setObjectName(u"ProgressBar2"_s);
    m_fillProgress->setAccessibleName(u"登録済みの写真を調べています"_s);
    m_fillProgress->setFormat(u"登録済みの写真を調べています %v / %m"_s);
    m_fillProgress->hide();
}

void Form_AlbumCreate::S_Layout()
{
    // Layout works in twips, converted from the widget's pixel size.
    const int W = Zel_PixelsToTwips(width());
    const int H = Zel_PixelsToTwips(height());
    // The grid takes everything right of the panel and above a 1200-twip strip at the bottom, and
    // never gets a negative size.
    m_grid->S_Layout({kPanel, 0, std::max(0, W - kPanel), std::max(0, H - 1200)}, G_EditX, G_EditY);

    PlaceDateControls(60);
    Zel_Place(m_whatLabel, 60, 840, 700, 300);
    Zel_Place(m_ba, 5, 1080, kPanel, kBoxHeight);

    // With H 7200 and G_EditY 3, tileHeight is (7200 - 1200) / 3 = 2000, and the buttons start at
    // 3 * 2000 + 200 = 6200.
    const int rows = std::clamp(int(G_EditY), 1, 6);
    const int tileHeight = (H - 1200) / rows;
    const int buttonTop = rows * tileHeight + 200;
    Zel_Place(m_cameraDate, 5, 1500, kPanel - 10, kBoxHeight + 60);
    const int driveTop = 1980;
    Zel_Place(m_drive, 0, driveTop, kPanel, kBoxHeight);
    // The tree gets a third of the height left under the drive box after a 1000-twip reserve, but
    // never less than 600.
    const int dirHeight = std::max(600, (H - (driveTop + kBoxHeight + 1000)) / 3);
    Zel_Place(m_dir, 0, driveTop + kBoxHeight, kPanel, dirHeight);
    const int pendingTop = driveTop + kBoxHeight + dirHeight;
    // The pending list fills down to the two buttons stacked under it, each kButtonHeight plus an
    // 80 gap, with 150 kept above buttonTop; it is never less than 300.
    const int pendingHeight = std::max(300, buttonTop - 150 - 2 * (kButtonHeight + 80) - pendingTop);
    Zel_Place(m_pending, 0, pendingTop, kPanel, pendingHeight);
    Zel_Place(m_faceProposals, 5, pendingTop + pendingHeight + 80, kPanel - 10, kButtonHeight);
    Zel_Place(m_turnMarked, 5, pendingTop + pendingHeight + 80 + kButtonHeight + 80, kPanel - 10,
              kButtonHeight);
    PlaceButtonRow(buttonTop, buttonTop + kButtonHeight);
    Zel_Place(m_fillProgress, 500, buttonTop + kButtonHeight + 220, std::max(0, W - 1000), 240);
    // A resize moves the tree's rows, so a pending folder is centred again.
    if (m_scrollPending) {
        ScrollToFolder();
    }
}
