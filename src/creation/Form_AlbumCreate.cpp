#include "Form_AlbumCreate.h"

#include "AlbumEntry.h"
#include "SourceFolder.h"

#include "Form_CommonInput.h"
#include "Form_CreateInput.h"
#include "Form_CreateInputLogic.h"
#include "master/Calendar.h"
#include "master/EraTable.h"
#include "master/Form_WhatRegister.h"
#include "platform/BusyPointer.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString kChooseWhat = u"なに？を選択して下さい。"_s;
const QString kDateWrong = u"いつ？を正しく入力して下さい。"_s;
const QString kNoWhat = u"なに？を登録して下さい。"_s;
const QString kMoveQuestion = u"移動すると、元のファイルは無くなります。　続行しますか。"_s;
const QString kNothing = u"複写、移動する対象がありません。"_s;
const QString kEndQuestion = u"アルバムが登録されてません。　終了しますか。"_s;

// The busy pointer for as long as a handler runs, however it returns.
} // namespace

Form_AlbumCreate::Form_AlbumCreate(QWidget* parent)
    : Zel_Screen(parent), openCommonInput(Zel_OpenModal<Form_CommonInput>),
      openIndividualInput(Zel_OpenModal<Form_CreateInput>), openWhatRegister(Zel_OpenModal<Form_WhatRegister>)
{
    buildControls();
    OpenDatabase();
    S_BaList();
    EraList eras;
    F_EraListRead(m_db, eras);
    {
        const QSignalBlocker quiet(m_gengou);
        m_gengou->addItems(S_GengouList(eras));
        m_gengou->setCurrentIndex(-1);
    }
    m_gengou->setEnabled(!eras.isEmpty());
    m_grid->HideAll();
    G_CommonPersons = QVector<Int16>(kMaxPersons, 0);
    G_CommonPersonCount = 0;
    G_CommonTitle.clear();
    m_paging.pageSize = std::clamp(int(G_EditX), 1, 6) * std::clamp(int(G_EditY), 1, 6);

    // The whole screen of the owner.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    setGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768));
    S_Layout();
    m_laidOut = true;

    m_album = QDir::currentPath();
    for (const SourceDrive& d : Zel_SourceDrives()) {
        m_drive->addItem(d.label);
        m_driveRoots.append(d.root);
    }
    m_new->setEnabled(false);

    connect(m_grid, &TileGrid::markChosen, this, &Form_AlbumCreate::Mark);
    connect(m_grid, &TileGrid::favouriteClicked, this, &Form_AlbumCreate::Favourite);
    connect(m_grid, &TileGrid::pictureClicked, this, &Form_AlbumCreate::Image1_Click);
    connect(m_grid, &TileGrid::optionLeft, this, [this] { S_CpMvList(); });
    connect(m_drive, &QComboBox::activated, this, &Form_AlbumCreate::Drive1_Change);
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Form_AlbumCreate::Dir1_Change);
    connect(m_ba, &QComboBox::activated, this, &Form_AlbumCreate::C_Ba_Click);
    connect(m_gengou, &QComboBox::activated, this, &Form_AlbumCreate::C_Gengou_Click);
    connect(m_yy, &QLineEdit::textChanged, this, [this] { DateChanged(m_yy, 4, m_mm); });
    connect(m_mm, &QLineEdit::textChanged, this, [this] { DateChanged(m_mm, 2, m_dd); });
    connect(m_dd, &QLineEdit::textChanged, this, [this] { DateChanged(m_dd, 2, m_ba); });
    connect(m_common, &QPushButton::clicked, this, &Form_AlbumCreate::S_Kyotuu_Add_Click);
    connect(m_whatAdd, &QPushButton::clicked, this, &Form_AlbumCreate::S_Ba_Add_Click);
    connect(m_copyAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Copy_Click);
    connect(m_moveAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Move_Click);
    connect(m_cancelAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Cancel_Click);
    connect(m_prev, &QPushButton::clicked, this, &Form_AlbumCreate::B_Next_Click);
    connect(m_next, &QPushButton::clicked, this, &Form_AlbumCreate::B_Back_Click);
    connect(m_new, &QPushButton::clicked, this, &Form_AlbumCreate::S_New_Click);
    connect(m_end, &QPushButton::clicked, this, &Form_AlbumCreate::S_End_Click);

    // The working folder first, as the folder tree shows when the screen opens.
    ShowFolder(m_album);
    ChangeOn = true;
}

// The tiles are deleted after this screen's members: what they report on the way out (a focus
// leaving an option) must not reach marks that are gone.
Form_AlbumCreate::~Form_AlbumCreate()
{
    m_grid->disconnect(this);
    m_dirModel->disconnect(this);
}

void Form_AlbumCreate::showEvent(QShowEvent* event)
{
    Zel_Screen::showEvent(event);
    S_Layout();
    DrawCurrentPage();
}

void Form_AlbumCreate::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    if (m_laidOut) {
        S_Layout();
    }
}

void Form_AlbumCreate::S_BaList()
{
    const QSignalBlocker quiet(m_ba);
    m_ba->clear();
    m_whatIds = {0};
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, QString(), u"ba_name"_s)) {
        return;
    }
    if (rec.RecordCount() == 0) {
        m_noWhat = true;
        m_ba->addItem(u"なにを登録して下さい"_s);
    } else {
        m_noWhat = false;
        m_ba->addItem(u"なに？を選択して下さい"_s);
        for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
            QString name;
            Int16 id = 0;
            rec.Get(u"ba_name", name);
            rec.Get(u"ba_id", id);
            m_ba->addItem(name);
            m_whatIds.append(id);
        }
    }
    m_ba->setCurrentIndex(0);
    G_CurrentWhat = 0;
}

void Form_AlbumCreate::ShowFolder(const QString& folder)
{
    const QModelIndex index = m_dirModel->index(folder);
    if (index.isValid()) {
        const QSignalBlocker quiet(m_dir->selectionModel());
        m_dir->setCurrentIndex(index);
        m_dir->scrollTo(index);
    }
    m_folder = QDir(folder).absolutePath();
    // The drive list shows the drive the folder is on: the longest root that holds it.
    int drive = -1;
    for (int i = 0; i < m_driveRoots.size(); ++i) {
        const QString& root = m_driveRoots.at(i);
        const bool holds = m_folder == root || m_folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (holds && (drive < 0 || root.size() > m_driveRoots.at(drive).size())) {
            drive = i;
        }
    }
    if (drive >= 0) {
        m_drive->setCurrentIndex(drive);
    }
    S_LoadFolder();
}

void Form_AlbumCreate::Drive1_Change(int index)
{
    if (index < 0 || index >= m_driveRoots.size()) {
        return;
    }
    const QString root = m_driveRoots.at(index);
    if (!QDir(root).isReadable()) {
        // A drive that cannot be read: back to the drive of the folder shown.
        for (int i = 0; i < m_driveRoots.size(); ++i) {
            if (m_folder.startsWith(m_driveRoots.at(i))) {
                m_drive->setCurrentIndex(i);
            }
        }
        return;
    }
    ShowFolder(root);
}

void Form_AlbumCreate::Dir1_Change(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    m_folder = m_dirModel->filePath(index);
    S_LoadFolder();
}

void Form_AlbumCreate::S_LoadFolder()
{
    const Zel_BusyPointer busy;
    m_paging.pageTop = 0;
    m_pending->clear();
    G_PhotoFolder = m_folder;
    m_files = Zel_PictureFiles(m_folder, m_pattern->text());
    m_fileList->clear();
    m_fileList->addItems(m_files);
    m_outside = !Zel_IsInsideFolder(m_folder, m_album);
    m_grid->HideAll();
    const int n = int(m_files.size());
    m_paging.count = n;
    m_marks = QVector<PhotoMark>(n);
    S_SizePhotoArrays(n);
    if (n == 0) {
        for (QWidget* w : {static_cast<QWidget*>(m_copyAll), static_cast<QWidget*>(m_moveAll),
                           static_cast<QWidget*>(m_cancelAll), static_cast<QWidget*>(m_prev),
                           static_cast<QWidget*>(m_next)}) {
            w->setEnabled(false);
        }
        return;
    }
    DrawCurrentPage();
    m_moveAll->setEnabled(m_outside);
    m_prev->setEnabled(false);
    m_copyAll->setEnabled(true);
    m_cancelAll->setEnabled(true);
    m_common->setEnabled(true);
    m_next->setEnabled(n > m_paging.pageSize);
}

void Form_AlbumCreate::DrawCurrentPage()
{
    if (m_files.isEmpty()) {
        m_grid->HideAll();
        return;
    }
    QVector<TileContent> tiles;
    for (int j = 0; j < m_paging.TilesShown(); ++j) {
        const int f = m_paging.pageTop + j;
        tiles.append({QDir(m_folder).filePath(m_files.at(f)), m_files.at(f), m_marks.at(f), m_outside});
    }
    m_grid->DrawPage(tiles, G_EditZoom != 0, m_progress);
}

void Form_AlbumCreate::B_Next_Click()
{
    m_paging.pageTop = std::max(0, m_paging.pageTop - m_paging.pageSize);
    DrawCurrentPage();
    m_next->setEnabled(true);
    m_prev->setEnabled(m_paging.HasPrevious());
}

void Form_AlbumCreate::B_Back_Click()
{
    if (m_paging.HasNext()) {
        m_paging.pageTop += m_paging.pageSize;
    }
    DrawCurrentPage();
    m_prev->setEnabled(m_paging.HasPrevious());
    m_next->setEnabled(m_paging.HasNext());
}

void Form_AlbumCreate::Mark(int tile, int option)
{
    const int f = m_paging.pageTop + tile;
    if (f >= m_marks.size()) {
        return;
    }
    S_CreateChoose(m_marks[f], QString::number(option));
    m_grid->ShowMark(tile, m_marks.at(f));
    S_CpMvList();
}

void Form_AlbumCreate::Favourite(int tile, bool checked)
{
    const int f = m_paging.pageTop + tile;
    if (f >= m_marks.size()) {
        return;
    }
    S_CreateFavourite(m_marks[f], checked);
    m_grid->ShowMark(tile, m_marks.at(f));
    S_CpMvList();
}

void Form_AlbumCreate::MarkAll(const QString& code)
{
    if (code == kMarkNone) {
        S_CancelAll(m_marks);
    } else {
        S_CreateMarkAll(m_marks, code);
    }
    for (int j = 0; j < m_paging.TilesShown(); ++j) {
        const int f = m_paging.pageTop + j;
        if (!m_marks.at(f).Done) {
            m_grid->ShowMark(j, m_marks.at(f));
        }
    }
    S_CpMvList();
}

void Form_AlbumCreate::B_Copy_Click()
{
    MarkAll(kMarkFirst);
}

void Form_AlbumCreate::B_Move_Click()
{
    MarkAll(kMarkSecond);
}

void Form_AlbumCreate::B_Cancel_Click()
{
    MarkAll(kMarkNone);
}

void Form_AlbumCreate::S_CpMvList()
{
    const QStringList lines = F_PendingLines(m_marks, m_files, u"複写="_s, u"移動="_s);
    m_pending->setUpdatesEnabled(false);
    m_pending->clear();
    m_pending->addItems(lines);
    m_pending->setUpdatesEnabled(true);
    m_new->setEnabled(!lines.isEmpty());
}

void Form_AlbumCreate::DateChanged(QLineEdit* box, int length, QWidget* next)
{
    if (ChangeOn && box->hasFocus() && box->text().trimmed().size() >= length) {
        next->setFocus();
    }
}

void Form_AlbumCreate::C_Ba_Click(int index)
{
    if (!m_noWhat && index >= 0 && index < m_whatIds.size()) {
        G_CurrentWhat = Int16(m_whatIds.at(index));
    }
}

void Form_AlbumCreate::C_Gengou_Click(int index)
{
    if (!ChangeOn || index < 0) {
        return;
    }
    m_yy->setText(m_gengou->itemText(index).right(4));
    m_mm->setFocus();
}

void Form_AlbumCreate::S_Kyotuu_Add_Click()
{
    if (openCommonInput) {
        openCommonInput(this);
    }
    if (!G_CommonYY.isEmpty()) {
        ChangeOn = false;
        m_yy->setText(G_CommonYY);
        m_mm->setText(G_CommonMM);
        m_dd->setText(G_CommonDD);
        ChangeOn = true;
    }
}

void Form_AlbumCreate::S_Ba_Add_Click()
{
    G_FromInputWhat = 1;
    if (openWhatRegister) {
        openWhatRegister(this);
    }
    G_FromInputWhat = 0;
    S_BaList();
}

void Form_AlbumCreate::Image1_Click(int tile)
{
    const DateResult date = F_YYYY_Chg(YYYYVariant::Album, m_yy->text(), m_mm->text(), m_dd->text());
    if (!date.ok) {
        if (!date.message.isEmpty()) {
            Zel_MsgError(this, date.message);
        }
        m_yy->setFocus();
        return;
    }
    if (date.month) {
        m_mm->setText(*date.month);
    }
    if (date.day) {
        m_dd->setText(*date.day);
    }
    if (m_ba->currentIndex() <= 0) {
        Zel_MsgError(this, kChooseWhat);
        return;
    }
    const int p = m_paging.pageTop + tile;
    if (p >= m_files.size()) {
        return;
    }
    G_PhotoIndex = p;
    S_IndividualInputPrepare(p, m_yy->text(), m_mm->text(), m_dd->text());
    // The whole name, blanks included, so the individual input finds the file.
    G_PhotoName = m_files.at(p);
    if (openIndividualInput) {
        openIndividualInput(this);
    }
    S_IndividualInputReturn(p, m_yy->text(), m_mm->text(), m_dd->text());
}

void Form_AlbumCreate::S_New_Click()
{
    m_new->setEnabled(false);
    const Zel_BusyPointer busy;
    auto stop = [this](const QString& message, QWidget* focus) {
        if (!message.isEmpty()) {
            Zel_MsgError(this, message);
        }
        if (focus) {
            focus->setFocus();
        }
        m_new->setEnabled(true);
    };
    if (m_yy->text().trimmed().isEmpty() || m_mm->text().trimmed().isEmpty() ||
        m_dd->text().trimmed().isEmpty()) {
        return stop(kDateWrong, m_yy);
    }
    if (m_noWhat || m_ba->count() == 0) {
        return stop(kNoWhat, m_ba);
    }
    if (m_ba->currentIndex() <= 0) {
        return stop(kChooseWhat, m_ba);
    }
    const DateResult date = F_YYYY_Chg(YYYYVariant::Album, m_yy->text(), m_mm->text(), m_dd->text());
    if (!date.ok) {
        return stop(date.message, m_yy);
    }
    if (date.month) {
        m_mm->setText(*date.month);
    }
    if (date.day) {
        m_dd->setText(*date.day);
    }
    const bool anyMove =
        std::any_of(m_marks.begin(), m_marks.end(), [](const PhotoMark& m) { return m.Mark == kMarkSecond; });
    if (anyMove && !Zel_MsgAsk(this, kMoveQuestion)) {
        return stop({}, nullptr);
    }
    const bool anything =
        std::any_of(m_marks.begin(), m_marks.end(), [](const PhotoMark& m) { return m.Mark != kMarkNone; });
    if (!anything) {
        Zel_MsgInfo(this, kNothing);
        m_new->setEnabled(true);
        return;
    }

    // The whole screen waits while files are placed: nothing may change the marks mid-run.
    setEnabled(false);
    const BatchValues batch{m_yy->text().trimmed(), m_mm->text().trimmed(), m_dd->text().trimmed(),
                            m_whatIds.value(m_ba->currentIndex())};
    S_FolderMake(m_marks, batch);
    m_progress->setMaximum(std::max(1, int(m_marks.size())));
    m_progress->setValue(0);
    m_progress->show();
    QVector<PhotoOutcome> outcomes;
    {
        const Zel_KeepPainting painting;
        outcomes = S_AlbumEntry(m_db, m_folder, m_files, m_marks, batch, [this](int p) {
            m_progress->setValue(p + 1);
            Zel_KeepPainting::Paint();
        });
    }
    m_progress->hide();
    setEnabled(true);

    QStringList failures;
    for (const PhotoOutcome& o : outcomes) {
        if (!o.ok && o.photo >= 0 && o.photo < m_files.size()) {
            failures.append(m_files.at(o.photo) + u"：　"_s + o.reason);
        }
    }
    S_CpMvList();
    DrawCurrentPage();
    m_prev->setEnabled(m_paging.HasPrevious());
    m_next->setEnabled(m_paging.HasNext());
    if (!failures.isEmpty()) {
        Zel_MsgError(this, u"次のファイルは登録できませんでした。\n"_s + failures.join(u'\n'));
    }
}

void Form_AlbumCreate::S_End_Click()
{
    if (m_new->isEnabled() && !Zel_MsgAsk(this, kEndQuestion)) {
        return;
    }
    m_closing = true;
    m_marks.clear();
    S_ClearPhotoArrays();
    accept();
}

void Form_AlbumCreate::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        event->ignore();
        S_End_Click();
        return;
    }
    Zel_Screen::closeEvent(event);
}
