/*
 * Drives the album-creation screen. The user picks a drive and folder, the folder's picture files
 * fill the tile grid, tiles are marked for copy or move, and the marked files are then registered
 * into the album store. ShowFolder and Dir1_Change both end in S_LoadFolder, which resets every
 * per-file array to the new file count. Marks, the registered cache, confirmations and turns are
 * indexed by a file's position in m_files, so they only hold for the folder loaded. S_New_Click
 * checks the inputs, asks about moves and unshowable files, hands a copy of the marks to
 * S_AlbumEntry and reloads the known fingerprints.
 */
#include "Form_AlbumCreate.h"

#include "facework/FaceAnalysis.h"

#include "store/FingerprintFill.h"

#include "store/AlbumEntry.h"
#include "store/SourceFolder.h"

#include "input/Form_CommonInput.h"
#include "input/Form_CreateInput.h"
#include "input/Form_CreateInputLogic.h"
#include "input/PersonPickerLogic.h"
#include "master/Calendar.h"
#include "master/EraTable.h"
#include "master/Form_WhatRegister.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/FindFile.h"
#include "platform/Messages.h"
#include "platform/PictureLoader.h"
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
#include <QScrollBar>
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
const QString kUnshownQuestion = u"次のファイルは写真として表示できません。　このまま登録しますか。"_s;
} // namespace

// The controls must exist before SetReadingOrder lists them and before the signals below are
// connected; ChangeOn is set only after the first folder is shown.
Form_AlbumCreate::Form_AlbumCreate(QWidget* parent) : TileScreen(parent, Zel_OpenModal<Form_CreateInput>)
{
    buildControls();
    BuildTurnControls();
    SetReadingOrder(
        {m_gengou, m_yy, m_mm, m_dd, m_ba, m_drive, m_dir, m_pending, m_faceProposals, m_turnMarked});
    // OpenDatabase comes before S_BaList, which selects from m_db.
    OpenDatabase();
    S_BaList();
    m_gengou->setEnabled(FillGengou());
    m_grid->HideAll();
    StartScreen(parent);

    m_album = QDir::currentPath();
    // m_driveRoots stays parallel to the drive combo's items, so index i means the same drive in
    // both; Drive1_Change and ShowFolder rely on this.
    for (const SourceDrive& d : Zel_SourceDrives()) {
        m_drive->addItem(d.label);
        m_driveRoots.append(d.root);
    }
    m_new->setEnabled(false);

    connect(m_grid, &TileGrid::markChosen, this, &Form_AlbumCreate::Mark);
    connect(m_grid, &TileGrid::favouriteClicked, this, &Form_AlbumCreate::Favourite);
    connect(m_grid, &TileGrid::optionLeft, this, [this] { S_CpMvList(); });
    connect(m_drive, &QComboBox::activated, this, &Form_AlbumCreate::Drive1_Change);
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Form_AlbumCreate::Dir1_Change);
    connect(m_ba, &QComboBox::activated, this, &Form_AlbumCreate::C_Ba_Click);
    // Folders arrive in the tree in the background, above the chosen one too.
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, &Form_AlbumCreate::KeepFolderInSight);
    connect(m_dirModel, &QAbstractItemModel::rowsInserted, this, &Form_AlbumCreate::KeepFolderInSight);
    connect(m_dirModel, &QAbstractItemModel::layoutChanged, this, &Form_AlbumCreate::KeepFolderInSight);
    // The user scrolling the tree takes over.
    connect(m_dir->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { m_scrollPending = false; });
    connect(m_firstAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Copy_Click);
    connect(m_secondAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Move_Click);
    connect(m_cancelAll, &QPushButton::clicked, this, &Form_AlbumCreate::B_Cancel_Click);
    connect(m_cameraDate, &QPushButton::clicked, this, &Form_AlbumCreate::B_CameraDate_Click);
    connect(m_faceProposals, &QPushButton::clicked, this, &Form_AlbumCreate::B_FaceProposals_Click);
    ConnectCommon(m_ba);

    StartFingerprints();
    // The working folder first, as the folder tree shows when the screen opens.
    ShowFolder(m_album);
    ChangeOn = true;
}

// The folder model is deleted after this screen's members, as the tiles are.
Form_AlbumCreate::~Form_AlbumCreate()
{
    // Cuts the model's signals to this screen so that any it sends while being torn down do not
    // reach KeepFolderInSight after the members are gone.
    m_dirModel->disconnect(this);
}

void Form_AlbumCreate::S_BaList()
{
    // Blocks activated while the list is rebuilt, so clearing and refilling never run C_Ba_Click.
    const QSignalBlocker quiet(m_ba);
    m_ba->clear();
    // m_whatIds stays parallel to m_ba's items: row 0 is the prompt with id 0, so currentIndex
    // maps straight to an id.
    m_whatIds = {0};
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, QString(), u"ba_name"_s)) {
        // On a failed select the combo is left empty; S_New_Click then stops on m_ba->count() ==
        // 0.
        return;
    }
    // With no rows, the only item is a prompt and m_noWhat blocks registration and C_Ba_Click.
    if (rec.RecordCount() == 0) {
        m_noWhat = true;
        m_ba->addItem(u"なにを登録して下さい"_s);
    } else {
        m_noWhat = false;
        m_ba->addItem(u"なに？を選択して下さい"_s);
        AddWhats(rec, m_ba, m_whatIds);
    }
    m_ba->setCurrentIndex(0);
    G_CurrentWhat = 0;
}

void Form_AlbumCreate::ShowFolder(const QString& folder)
{
    const QModelIndex index = m_dirModel->index(folder);
    if (index.isValid()) {
        // The selection model's signals are blocked so that Dir1_Change neither loads the folder a
        // second time nor clears m_scrollPending; S_LoadFolder runs once, at the end.
        const QSignalBlocker quiet(m_dir->selectionModel());
        m_dir->setCurrentIndex(index);
    }
    m_folder = QDir(folder).absolutePath();
    // The tree may still be filling, so the scroll is kept pending and KeepFolderInSight repeats
    // it as folders arrive.
    m_scrollPending = true;
    ScrollToFolder();
    // The drive list shows the drive the folder is on: the longest root that holds it.
    int drive = -1;
    for (int i = 0; i < m_driveRoots.size(); ++i) {
        const QString& root = m_driveRoots.at(i);
        // A root matches only as a whole path part. With roots /media and /media/usb, the folder
        // /media/usb/photos picks /media/usb, while /mediafiles matches neither.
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

void Form_AlbumCreate::KeepFolderInSight()
{
    // Only one scroll waits at a time; signals that come while one is queued do nothing.
    if (!m_scrollPending || m_scrollQueued) {
        return;
    }
    // Once the burst of changes is over.
    m_scrollQueued = true;
    // A zero timer runs after the pending events, so rows inserted in one go cause one scroll.
    // m_scrollPending is checked again because the user may have scrolled the tree meanwhile.
    QTimer::singleShot(0, this, [this] {
        m_scrollQueued = false;
        if (m_scrollPending) {
            ScrollToFolder();
        }
    });
}

void Form_AlbumCreate::ScrollToFolder()
{
    const QModelIndex index = m_dirModel->index(m_folder);
    if (index.isValid()) {
        m_dir->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

void Form_AlbumCreate::Drive1_Change(int index)
{
    if (index < 0 || index >= m_driveRoots.size()) {
        return;
    }
    const QString root = m_driveRoots.at(index);
    // For an unreadable root the combo is set back; every root m_folder starts with sets the
    // index, so the last such root in the list is the one shown.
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
    // A folder the user picks in the tree ends the automatic scrolling.
    m_scrollPending = false;
    m_folder = m_dirModel->filePath(index);
    S_LoadFolder();
}

void Form_AlbumCreate::S_LoadFolder()
{
    const Zel_BusyPointer busy;
    // Every per-file cache is keyed by position in m_files, so all of them are cleared before the
    // new list replaces it.
    m_paging.pageTop = 0;
    m_pending->clear();
    m_registered.clear();
    m_confirmed.clear();
    m_turned.clear();
    G_PhotoFolder = m_folder;
    m_files = Zel_PictureFiles(m_folder, m_pattern->text());
    m_fileList->clear();
    m_fileList->addItems(m_files);
    // m_outside is true when the folder is not inside the album folder; only then is 全て移動 enabled,
    // below.
    m_outside = !Zel_IsInsideFolder(m_folder, m_album);
    m_grid->HideAll();
    const int n = int(m_files.size());
    m_paging.count = n;
    m_marks = QVector<PhotoMark>(n);
    S_SizePhotoArrays(n);
    // An empty folder disables the bulk buttons and paging, and schedules no face model read.
    if (n == 0) {
        for (QWidget* w : {static_cast<QWidget*>(m_firstAll), static_cast<QWidget*>(m_secondAll),
                           static_cast<QWidget*>(m_cancelAll), static_cast<QWidget*>(m_prev),
                           static_cast<QWidget*>(m_next)}) {
            w->setEnabled(false);
        }
        return;
    }
    // Read once the user has stayed a moment with the photos, not for every folder passed through.
    QTimer::singleShot(kFaceModelsDelayMs, this, [this] {
        if (!m_faceModels) {
            m_faceModels = ScreenFaceAnalyser::Get();
        }
    });
    DrawCurrentPage();
    m_secondAll->setEnabled(m_outside);
    m_prev->setEnabled(false);
    m_firstAll->setEnabled(true);
    m_cancelAll->setEnabled(true);
    m_common->setEnabled(true);
    // Next is enabled only when the files overflow the first page: for example, 25 files on a
    // 20-tile page.
    m_next->setEnabled(n > m_paging.pageSize);
}

// A photo to be registered is turned before it goes in: the turn is part of its record.
QVector<int> Form_AlbumCreate::MarkedPhotos() const
{
    QVector<int> photos;
    for (int f = 0; f < m_marks.size(); ++f) {
        // A file counts when it has a mark and Done is not set.
        if (!m_marks.at(f).Done && m_marks.at(f).Mark != kMarkNone) {
            photos << f;
        }
    }
    return photos;
}

TileContent Form_AlbumCreate::PageTile(int f) const
{
    return {QDir(m_folder).filePath(m_files.at(f)), m_files.at(f), m_marks.at(f), m_outside};
}

void Form_AlbumCreate::Mark(int tile, int option)
{
    // Tile numbers are relative to the page; pageTop turns them into file indices, and a tile past
    // the last file is ignored.
    const int f = m_paging.pageTop + tile;
    if (f >= m_marks.size()) {
        return;
    }
    // Option 2 skips the registered-file question; for the others, a refused question redraws the
    // tile with its old mark and changes nothing.
    if (option != 2 && !ConfirmRegisteredMark(f)) {
        m_grid->ShowMark(tile, m_marks.at(f));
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
    // A favourite is marked for copying too: a registered file is asked about first.
    if (checked && m_marks.at(f).Mark == kMarkNone && !ConfirmRegisteredMark(f)) {
        m_grid->ShowMark(tile, m_marks.at(f));
        return;
    }
    S_CreateFavourite(m_marks[f], checked);
    m_grid->ShowMark(tile, m_marks.at(f));
    S_CpMvList();
}

void Form_AlbumCreate::MarkAll(const QString& code)
{
    int skipped = 0;
    // Cancelling clears every mark and reads no file. Marking all then unmarks registered files
    // through SkipRegistered, which may read file contents; the busy pointer covers that.
    if (code == kMarkNone) {
        S_CancelAll(m_marks);
    } else {
        S_CreateMarkAll(m_marks, code);
        // Files of a length some photo has are read for their content.
        const Zel_BusyPointer busy;
        skipped = SkipRegistered();
    }
    // Only the visible tiles are redrawn, and tiles of Done files keep what they show.
    for (int j = 0; j < m_paging.TilesShown(); ++j) {
        const int f = m_paging.pageTop + j;
        if (!m_marks.at(f).Done) {
            m_grid->ShowMark(j, m_marks.at(f));
        }
    }
    S_CpMvList();
    if (skipped > 0) {
        Zel_MsgInfo(
            this,
            u"アルバムに登録済みの写真（または同じ写真の二枚目）%1枚は選びませんでした。　登録し直す写真は一枚ずつ選んで下さい。"_s
                .arg(skipped));
    }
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

void Form_AlbumCreate::B_CameraDate_Click()
{
    // Today is passed so that camera dates in the future can be refused.
    const CameraDatesUsed r = S_UseCameraDates(m_marks, m_folder, m_files, m_eras, Zel_Today());
    QString text = r.used > 0 ? u"%1枚の写真に撮影日を入れました。"_s.arg(r.used)
                              : u"撮影日を使える写真が複写・移動に選ばれていません。"_s;
    if (r.refused > 0) {
        text +=
            u"　撮影日が未来の日付か元号の範囲外の写真が%1枚あります。　これらは共通の日付のままです。"_s.arg(
                r.refused);
    }
    Zel_MsgInfo(this, text);
}

void Form_AlbumCreate::S_CpMvList()
{
    ShowPending(F_PendingLines(m_marks, m_files, u"複写="_s, u"移動="_s));
}

void Form_AlbumCreate::C_Ba_Click(int index)
{
    // While no what is registered the combo holds only the prompt, so G_CurrentWhat stays 0.
    if (!m_noWhat && index >= 0 && index < m_whatIds.size()) {
        G_CurrentWhat = Int16(m_whatIds.at(index));
    }
}

bool Form_AlbumCreate::IndividualInputReady()
{
    // Index 0 is the prompt row, not a what.
    if (m_ba->currentIndex() <= 0) {
        Zel_MsgError(this, kChooseWhat);
        return false;
    }
    return true;
}

void Form_AlbumCreate::NamePhoto(int p)
{
    // The whole name, blanks included, so the individual input finds the file.
    G_PhotoName = m_files.at(p);
}

void Form_AlbumCreate::S_New_Click()
{
    // The button is disabled at once so a second click cannot start a second run; every early exit
    // goes through stop, which enables it again.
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
    // CheckScreenDate gives its own message, so stop is passed none.
    if (!CheckScreenDate()) {
        return stop({}, nullptr);
    }
    // The store keeps 50 persons a photo: one that would hold more is refused, not cut.
    QStringList tooMany;
    for (int p = 0; p < m_marks.size(); ++p) {
        // One photo over the limit stops the whole run, and its file is named in the message.
        if (m_marks.at(p).Mark != kMarkNone && !m_marks.at(p).Done && F_PersonTotal(p) > kMaxPersons) {
            tooMany.append(m_files.value(p));
        }
    }
    if (!tooMany.isEmpty()) {
        return stop(F_TooManyPersonsMessage(tooMany), nullptr);
    }
    // Files no screen will show are named before anything is stored; on No they stay marked and out.
    QVector<PhotoMark> entering = m_marks;
    QVector<int> keptOut;
    QStringList unshown;
    for (int p = 0; p < m_marks.size(); ++p) {
        const QString path = QDir(m_folder).filePath(m_files.value(p));
        // A file gone since is reported by the registration itself.
        if (m_marks.at(p).Mark != kMarkNone && !m_marks.at(p).Done && !Zel_FindFile(path).isEmpty() &&
            !Zel_PictureShows(path)) {
            keptOut.append(p);
            unshown.append(m_files.value(p));
        }
    }
    if (!unshown.isEmpty()) {
        if (Zel_MsgAsk(this, kUnshownQuestion + u'\n' + unshown.join(u'\n'))) {
            // Yes clears keptOut, so every unshowable file is registered; No unmarks them in
            // entering only.
            keptOut.clear();
        }
        for (const int p : keptOut) {
            entering[p].Mark = kMarkNone;
        }
    }
    const bool anyMove = std::any_of(entering.begin(), entering.end(),
                                     [](const PhotoMark& m) { return m.Mark == kMarkSecond; });
    // The move question comes after kept-out files are unmarked, so it is asked only if a move is
    // still going in.
    if (anyMove && !Zel_MsgAsk(this, kMoveQuestion)) {
        return stop({}, nullptr);
    }
    const bool anything =
        std::any_of(entering.begin(), entering.end(), [](const PhotoMark& m) { return m.Mark != kMarkNone; });
    // If the user's No left nothing to register, the run stops without a message; kNothing is only
    // for a batch with nothing marked at all.
    if (!anything && !keptOut.isEmpty()) {
        return stop({}, nullptr);
    }
    if (!anything) {
        Zel_MsgInfo(this, kNothing);
        m_new->setEnabled(true);
        return;
    }

    // The whole screen waits while files are placed: nothing may change the marks mid-run.
    setEnabled(false);
    // The date and what id are read once, so the whole batch goes in with the same values.
    const BatchValues batch{m_yy->text().trimmed(), m_mm->text().trimmed(), m_dd->text().trimmed(),
                            m_whatIds.value(m_ba->currentIndex())};
    S_FolderMake(entering, batch);
    // A file registered again goes in turned as its tile shows it.
    for (int f = 0; f < entering.size() && f < G_PhotoTurn.size(); ++f) {
        if (entering.at(f).Mark != kMarkNone && !m_turned.contains(f)) {
            G_PhotoTurn[f] = Int16(TileTurn(f));
        }
    }
    // A maximum of 0 would make QProgressBar show a busy indicator instead of progress, so it is
    // at least 1.
    m_progress->setMaximum(std::max(1, int(m_marks.size())));
    m_progress->setValue(0);
    m_progress->show();
    QVector<PhotoOutcome> outcomes;
    {
        const Zel_KeepPainting painting;
        outcomes = S_AlbumEntry(m_db, m_folder, m_files, entering, batch, [this](int p) {
            m_progress->setValue(p + 1);
            Zel_KeepPainting::Paint();
        });
    }
    for (const int p : keptOut) {
        entering[p] = m_marks.at(p);
    }
    m_marks = entering;
    m_progress->hide();
    setEnabled(true);
    // What was just registered is in the album now: the same files elsewhere are found. Moved
    // photos are read for their fingerprints in the background, off the registration's way.
    m_known.Load(m_db);
    m_registered.clear();
    if (m_fill) {
        m_fill->Start();
    }

    QStringList failures;
    for (const PhotoOutcome& o : outcomes) {
        // Outcomes whose index lies outside m_files are not listed.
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
