// Building and placing the creation screen's controls.
#include "Form_AlbumCreate.h"

#include "db/Zel_ConstDef.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPanel = 2475;    // twips of the left panel
constexpr int kBoxHeight = 360; // a text or choice box
constexpr int kButtonHeight = 450;

QLabel* MakeLabel(QWidget* form, const QString& name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    if (buddy) {
        label->setBuddy(buddy);
    }
    return label;
}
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
    m_gengou = new QComboBox(this);
    m_gengou->setObjectName(u"C_Gengou"_s);
    m_gengou->setAccessibleName(u"元号年"_s);
    auto makeDate = [this](const QString& name, int length, const QString& said) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaxLength(length);
        box->setAlignment(Qt::AlignRight);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setAccessibleName(said);
        return box;
    };
    m_yy = makeDate(u"T_YY"_s, 4, u"いつ 年"_s);
    m_mm = makeDate(u"T_MM"_s, 2, u"月"_s);
    m_dd = makeDate(u"T_DD"_s, 2, u"日"_s);
    m_labels = {MakeLabel(this, u"Label1(0)"_s, u"なに"_s, m_ba),
                MakeLabel(this, u"Label1(1)"_s, u"いつ"_s, m_yy),
                MakeLabel(this, u"Label2"_s, u"年"_s, nullptr), MakeLabel(this, u"Label3"_s, u"月"_s, m_mm),
                MakeLabel(this, u"Label4"_s, u"日"_s, m_dd)};

    m_drive = new QComboBox(this);
    m_drive->setObjectName(u"Drive1"_s);
    m_drive->setAccessibleName(u"ドライブ"_s);
    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirModel->setRootPath(u"/"_s);
    m_dir = new QTreeView(this);
    m_dir->setObjectName(u"Dir1"_s);
    m_dir->setAccessibleName(u"フォルダ"_s);
    m_dir->setModel(m_dirModel);
    m_dir->setHeaderHidden(true);
    for (int c = 1; c < m_dirModel->columnCount(); ++c) {
        m_dir->hideColumn(c);
    }
    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(u"FileListBox_Name"_s);
    m_fileList->setAccessibleName(u"ファイル"_s);
    m_fileList->hide();
    m_pattern = new QLineEdit(u"*.BMP;*.ICO;*.EMF;*.JPG;*.GIF"_s, this);
    m_pattern->setObjectName(u"Text1"_s);
    m_pattern->setAccessibleName(u"ファイルの種類"_s);
    m_pattern->hide();
    m_pending = new QListWidget(this);
    m_pending->setObjectName(u"L_CpMv_List"_s);
    m_pending->setAccessibleName(u"登録するファイル"_s);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new PictureButton(text, this);
        b->setObjectName(name);
        b->setFace(QString::fromUtf16(kButtonFace));
        return b;
    };
    m_common = makeButton(u"S_Kyotuu_Add"_s, u"共通"_s);
    m_whatAdd = makeButton(u"S_Ba_Add"_s, u"なに追加"_s);
    m_copyAll = makeButton(u"B_Copy"_s, u"全て複写"_s);
    m_moveAll = makeButton(u"B_Move"_s, u"全て移動"_s);
    m_cancelAll = makeButton(u"B_Cancel"_s, u"全て解除"_s);
    m_prev = makeButton(u"B_Next"_s, u"＜＜"_s);
    m_prev->setAccessibleName(u"前のページ"_s);
    m_next = makeButton(u"B_Back"_s, u"＞＞"_s);
    m_next->setAccessibleName(u"次のページ"_s);
    m_new = makeButton(u"S_New"_s, u"登録"_s);
    m_end = makeButton(u"S_End"_s, u"終了"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setAccessibleName(u"進み具合"_s);
    m_progress->setTextVisible(false);
    m_progress->hide();
}

void Form_AlbumCreate::S_Layout()
{
    const int W = Zel_PixelsToTwips(width());
    const int H = Zel_PixelsToTwips(height());
    m_grid->S_Layout({kPanel, 0, std::max(0, W - kPanel), std::max(0, H - 1200)}, G_EditX, G_EditY);

    Zel_Place(m_labels[1], 60, 120, 700, 300);
    Zel_Place(m_gengou, 780, 60, 1665, kBoxHeight);
    Zel_Place(m_yy, 60, 480, 675, kBoxHeight);
    Zel_Place(m_labels[2], 780, 510, 300, 300);
    Zel_Place(m_mm, 1080, 480, 375, kBoxHeight);
    Zel_Place(m_labels[3], 1500, 510, 240, 300);
    Zel_Place(m_dd, 1740, 480, 375, kBoxHeight);
    Zel_Place(m_labels[4], 2160, 510, 300, 300);
    Zel_Place(m_labels[0], 60, 840, 700, 300);
    Zel_Place(m_ba, 5, 1080, kPanel, kBoxHeight);

    const int rows = std::clamp(int(G_EditY), 1, 6);
    const int tileHeight = (H - 1200) / rows;
    const int buttonTop = rows * tileHeight + 200;
    const int driveTop = 1500;
    Zel_Place(m_drive, 0, driveTop, kPanel, kBoxHeight);
    const int dirHeight = std::max(600, (H - (driveTop + kBoxHeight + 1000)) / 3);
    Zel_Place(m_dir, 0, driveTop + kBoxHeight, kPanel, dirHeight);
    const int pendingTop = driveTop + kBoxHeight + dirHeight;
    Zel_Place(m_pending, 0, pendingTop, kPanel, std::max(300, buttonTop - 150 - pendingTop));

    const int step = (W - 500) / 9;
    const QList<PictureButton*> row = {m_common, m_whatAdd, m_copyAll, m_moveAll, m_cancelAll,
                                       m_prev,   m_next,    m_new,     m_end};
    for (int i = 0; i < row.size(); ++i) {
        Zel_Place(row[i], 500 + i * step, buttonTop, step - 60, kButtonHeight);
    }
    Zel_Place(m_progress, 500, buttonTop + kButtonHeight, std::max(0, W - 1000), 200);
}
