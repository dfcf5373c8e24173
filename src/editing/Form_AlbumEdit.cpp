/*
 * Drives the album editing screen. Picking a what in m_ba fills m_ymd with that what's distinct
 * days. Picking a day loads its photo records into the tile grid and into per-photo arrays that
 * share one index. There each photo is marked and may be made a favourite. Saving first checks the
 * screen date and every changed photo, and asks before any deletion. It then hands the marks, keys
 * and batch values to S_PhotoSave behind a progress bar. It closes the screen on full success, or
 * reloads the day to show what the album now holds. m_baIndex and m_ymdIndex remember the accepted
 * choices, so picking a prompt row can be undone.
 */
#include "Form_AlbumEdit.h"

#include "store/AlbumStore.h"

#include "Form_EditPreview.h"
#include "master/Calendar.h"
#include "master/EraTable.h"

#include "db/PhotoTurns.h"
#include "input/Form_CommonInput.h"
#include "input/Form_CreateInputLogic.h"
#include "input/Form_EditInput.h"
#include "input/PersonPickerLogic.h"
#include "master/Form_WhatRegister.h"
#include "platform/BusyPointer.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {
// Message texts: kSameWhat is shown by C_Ba1_Click, kNoFavourite by Favourite, kDeleteQuestion
// before a save that deletes, and kDone after a save with no failures.
const QString kSameWhat = u"現在なに？と同一の場合は選択する必要はありません。"_s;
const QString kNoFavourite = u"削除が指定されているため、お気に入りの指定はできません。"_s;
const QString kDeleteQuestion = u"削除すると、元のファイルは無くなります。　続行しますか。"_s;
const QString kDone = u"正常に修正されました。画面を終了します。"_s;

// Builds one day-list entry. S_PhotoLoad cuts the day back out with mid(0,4), mid(5,2) and
// mid(8,2), so the year must take four characters and month and day two each. Equal days then give
// equal text, which lets S_YmdList skip repeats.
QString F_YmdItem(int y, int m, int d)
{
    return F_ZeroPad(y, 4) + u"年"_s + F_ZeroPad(m, 2) + u"月"_s + F_ZeroPad(d, 2) + u"日"_s;
}
} // namespace

namespace {
// Given to TileScreen as the opener of the per-photo input. It first registers a preview opener
// that shows a modal Form_EditPreview built from the live input, then calls Zel_OpenModal for
// Form_EditInput over owner.
void OpenEditInput(QWidget* owner)
{
    Form_EditInput::SetPreviewOpener([](QWidget* inputScreen, const EditPreviewInput& input) {
        Form_EditPreview preview(inputScreen, input);
        preview.exec();
    });
    Zel_OpenModal<Form_EditInput>(owner);
}
} // namespace

// The controls must exist before the reading order is set. The database must be open before
// FillBa, FillBa1 and FillGengou read from it.
Form_AlbumEdit::Form_AlbumEdit(QWidget* parent) : TileScreen(parent, OpenEditInput)
{
    buildControls();
    BuildTurnControls();
    SetReadingOrder({m_ba, m_ymd, m_ba1, m_gengou, m_yy, m_mm, m_dd, m_pending, m_turnMarked});
    OpenDatabase();
    FillBa();
    FillBa1();
    FillGengou();
    StartScreen(parent);
    // Until a day is chosen there are no photos, so the grid is empty and saving is off.
    m_grid->HideAll();
    m_new->setEnabled(false);

    connect(m_grid, &TileGrid::markChosen, this, &Form_AlbumEdit::Mark);
    connect(m_grid, &TileGrid::favouriteClicked, this, &Form_AlbumEdit::Favourite);
    // A tile option being left also refreshes the pending list.
    connect(m_grid, &TileGrid::optionLeft, this, [this] { PendingList(); });
    connect(m_ba, &QComboBox::activated, this, &Form_AlbumEdit::C_Ba_Click);
    connect(m_ymd, &QComboBox::activated, this, &Form_AlbumEdit::C_YMD_List_Click);
    connect(m_ba1, &QComboBox::activated, this, &Form_AlbumEdit::C_Ba1_Click);
    connect(m_firstAll, &QPushButton::clicked, this, [this] { MarkAll(kMarkFirst); });
    connect(m_secondAll, &QPushButton::clicked, this, [this] { MarkAll(kMarkSecond); });
    connect(m_cancelAll, &QPushButton::clicked, this, [this] { MarkAll(kMarkNone); });
    ConnectCommon(m_common);
    ChangeOn = true;
}

// Turns on or off everything that needs a loaded day: the new what, the date fields and their
// labels, the common input, the mark-all buttons and the turn button.
void Form_AlbumEdit::SetLoadedControls(bool loaded)
{
    for (QWidget* w :
         {static_cast<QWidget*>(m_ba1), static_cast<QWidget*>(m_gengou), static_cast<QWidget*>(m_yy),
          static_cast<QWidget*>(m_mm), static_cast<QWidget*>(m_dd), static_cast<QWidget*>(m_common)}) {
        w->setEnabled(loaded);
    }
    for (QLabel* label : m_dateLabels) {
        label->setEnabled(loaded);
    }
    m_firstAll->setEnabled(loaded);
    m_secondAll->setEnabled(loaded);
    m_cancelAll->setEnabled(loaded);
    m_turnMarked->setEnabled(loaded);
}

// Rebuilds the what list from 場所DB, sorted by name, with a prompt row at index 0. The day list is
// emptied and disabled, and all that depends on a loaded day is reset. If the query fails, m_ba
// stays empty.
void Form_AlbumEdit::FillBa()
{
    {
        // Signals are blocked so clearing and refilling the boxes triggers no handler.
        const QSignalBlocker quiet(m_ba);
        const QSignalBlocker quietDays(m_ymd);
        m_ba->clear();
        m_ymd->clear();
        // m_whatIds[i] is the ba_id shown at row i; its element 0 stands for the prompt or the
        // "none" row.
        m_whatIds = {0};
        Zel_Recordset rec;
        if (m_db.F_MDBSelect(rec, u"ba_name,ba_id"_s, u"場所DB"_s, QString(), u"ba_name"_s)) {
            if (rec.RecordCount() > 0) {
                m_ba->addItem(u"なに？を選択して下さい"_s);
                AddWhats(rec, m_ba, m_whatIds);
            } else {
                m_ba->addItem(u"なに？がありません"_s);
            }
            m_ba->setCurrentIndex(0);
        }
    }
    m_ymd->setEnabled(false);
    SetLoadedControls(false);
    m_prev->setEnabled(false);
    m_next->setEnabled(false);
    m_new->setEnabled(false);
    m_grid->HideAll();
    // ChangeOn is held false only while the date fields are cleared.
    ChangeOn = false;
    m_yy->clear();
    m_mm->clear();
    m_dd->clear();
    ChangeOn = true;
}

// Fills the new-what box the same way, with m_newWhatIds matching its rows. On a failed query
// m_ba1 stays empty. With no whats at all, m_ba is also reduced to its "none" row.
void Form_AlbumEdit::FillBa1()
{
    const QSignalBlocker quiet(m_ba1);
    Zel_Recordset rec;
    m_ba1->clear();
    m_newWhatIds = {0};
    if (!m_db.F_MDBSelect(rec, u"ba_name,ba_id"_s, u"場所DB"_s, QString(), u"ba_name"_s)) {
        return;
    }
    if (rec.RecordCount() == 0) {
        const QSignalBlocker quietBa(m_ba);
        m_ba->clear();
        m_ba->addItem(u"なに？がありません"_s);
        m_ba->setCurrentIndex(0);
        return;
    }
    m_ba1->addItem(u"変更時、なに？を選択して下さい"_s);
    AddWhats(rec, m_ba1, m_newWhatIds);
    m_ba1->setCurrentIndex(0);
}

// Index 0, the "none" row or an out-of-range index puts back the last accepted what, if there is
// one. Choosing the same what again does nothing, so the loaded day and its marks survive.
// Example: with m_whatIds = {0, 12, 15}, index 2 makes G_CurrentWhat 15 and reloads the days.
void Form_AlbumEdit::C_Ba_Click(int index)
{
    if (index <= 0 || index >= m_whatIds.size()) {
        if (m_baIndex != 0) {
            m_ba->setCurrentIndex(m_baIndex);
        }
        return;
    }
    if (index == m_baIndex) {
        return;
    }
    G_CurrentWhat = Int16(m_whatIds.at(index));
    m_baIndex = index;
    // Resetting the day index makes any later day choice count as new.
    m_ymdIndex = 0;
    S_YmdList();
}

// Fills the day list with the days of the chosen what from 管理DB. Rows arrive sorted by year, month
// and day, so comparing each entry with the previous one skips every repeat. Then the grid, the
// marks, the pending list and the date fields are reset. The day list is enabled, while the
// loaded-day controls stay off.
void Form_AlbumEdit::S_YmdList()
{
    {
        // A what may hold most of the album: its days are read from every one of its photos.
        const Zel_BusyPointer busy;
        const Zel_KeepPainting painting(m_db);
        const QSignalBlocker quiet(m_ymd);
        m_ymd->clear();
        Zel_Recordset rec;
        if (m_db.F_MDBSelect(rec, u"Ka_yy,Ka_mm,Ka_dd"_s, u"管理DB"_s,
                             u"ka_baid="_s + QString::number(m_whatIds.value(m_baIndex)),
                             u"Ka_yy,Ka_mm,Ka_dd"_s)) {
            if (rec.RecordCount() > 0) {
                m_ymd->addItem(u"いつ？を選んで下さい"_s);
                QString last;
                for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
                    Int16 y = 0, m = 0, d = 0;
                    rec.Get(u"Ka_yy", y);
                    rec.Get(u"Ka_mm", m);
                    rec.Get(u"Ka_dd", d);
                    const QString item = F_YmdItem(y, m, d);
                    if (item != last) {
                        m_ymd->addItem(item);
                        last = item;
                    }
                }
            } else {
                m_ymd->addItem(u"いつ？がありません"_s);
            }
            m_ymd->setCurrentIndex(0);
        }
    }
    m_grid->HideAll();
    m_marks.clear();
    m_prev->setEnabled(false);
    m_next->setEnabled(false);
    m_new->setEnabled(false);
    m_pending->clear();
    ChangeOn = false;
    m_yy->clear();
    m_mm->clear();
    m_dd->clear();
    ChangeOn = true;
    m_ymd->setEnabled(true);
    SetLoadedControls(false);
}

// Only real days end in 日. The prompt row and the "none" row do not, so choosing them restores the
// accepted day. After loading, focus moves to the new-what box.
void Form_AlbumEdit::C_YMD_List_Click(int index)
{
    const bool prompt = index <= 0 || !m_ymd->itemText(index).endsWith(u"日"_s);
    if (prompt) {
        if (m_ymdIndex != 0) {
            m_ymd->setCurrentIndex(m_ymdIndex);
        }
        return;
    }
    if (index == m_ymdIndex) {
        return;
    }
    m_ymdIndex = index;
    S_PhotoLoad();
    m_ba1->setFocus();
}

// Reads every record of the chosen what and day in ka_syaid order. It spreads them over m_marks,
// m_keys and the G_Photo* arrays sized by S_SizePhotoArrays, with photo i at the same index in
// each. A failed or empty query returns before anything is changed.
void Form_AlbumEdit::S_PhotoLoad()
{
    const QString item = m_ymd->itemText(m_ymdIndex);
    const QString y = item.mid(0, 4);
    const QString m = item.mid(5, 2);
    const QString d = item.mid(8, 2);
    const int what = m_whatIds.value(m_baIndex);
    // The day's query reads the whole table.
    const Zel_BusyPointer busy;
    const Zel_KeepPainting painting(m_db);
    Zel_Recordset rec;
    const QString where = u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') & Format(Ka_dd,'00') ="_s + y + m + d +
                          u"AND  Format(ka_baid,'00000') ="_s + QString::number(what);
    if (!m_db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, where, u"ka_syaid"_s) || rec.RecordCount() == 0) {
        return;
    }
    G_PhotoCount = rec.RecordCount();
    // The page size is kept; paging restarts at the first page with the new total.
    m_paging = {m_paging.pageSize, 0, G_PhotoCount};
    m_pending->clear();
    // The photos' folder comes from the what, year and month.
    G_PhotoFolder = F_MonthFolder(what, y.toInt(), m.toInt());
    const int n = G_PhotoCount;
    S_SizePhotoArrays(n);
    G_PhotoFile = QStringList(n);
    m_marks = QVector<PhotoMark>(n);
    m_keys = QVector<PhotoKey>(n);
    int i = 0;
    for (rec.MoveFirst(); rec.HasRow() && i < n; rec.MoveNext(), ++i) {
        QString fav, type, title, persons;
        Int16 serial = 0;
        PhotoKey& key = m_keys[i];
        rec.Get(u"ka_ok", fav);
        rec.Get(u"ka_keisiki", type);
        rec.Get(u"ka_taitol", title);
        rec.Get(u"ka_nameid", persons);
        rec.Get(u"ka_syaid", serial);
        rec.Get(u"Ka_yy", key.yy);
        rec.Get(u"Ka_mm", key.mm);
        rec.Get(u"Ka_dd", key.dd);
        rec.Get(u"ka_baid", key.what);
        rec.Get(u"ka_kaiten", G_PhotoTurn[i]);
        // A blank ka_ok is taken as "0", not a favourite.
        m_marks[i].Fav = fav.trimmed().isEmpty() ? u"0"_s : fav.trimmed();
        // The file name is the serial padded to five digits, a dot and the type, e.g. serial 42
        // and type jpg give 00042.jpg. StoreTurns parses this layout back.
        G_PhotoFile[i] = F_ZeroPad(serial, 5) + u"."_s + type;
        G_PhotoTitle[i] = title;
        const QVector<Int16> ids = F_PersonIds(persons);
        for (int k = 0; k < ids.size(); ++k) {
            // Each photo owns a block of kMaxPersons + 1 slots. Photo i's k-th person is at i *
            // (kMaxPersons + 1) + k, so with kMaxPersons of 10, photo 2's block would start at 22.
            G_PhotoPersons[i * (kMaxPersons + 1) + k] = ids.at(k);
        }
        G_PhotoPersonCount[i] = Int16(ids.size());
    }
    DrawCurrentPage();
    SetLoadedControls(true);
    m_prev->setEnabled(false);
    m_new->setEnabled(false);
    // Next is enabled only when the photos fill more than one page.
    m_next->setEnabled(m_paging.HasNext());
    SetDateQuietly(y, m, d);
}

// f is the photo index across all pages. m_marks.at(f) needs f below the number of loaded photos.
TileContent Form_AlbumEdit::PageTile(int f) const
{
    return {G_PhotoFolder + u"/"_s + G_PhotoFile.value(f), G_PhotoFile.value(f), m_marks.at(f), true};
}

// tile is the position on the current page, so the photo is pageTop + tile. Tiles past the last
// photo are ignored. The option is stored as its decimal text. Option 1 also clears the favourite.
void Form_AlbumEdit::Mark(int tile, int option)
{
    const int f = m_paging.pageTop + tile;
    if (f >= m_marks.size()) {
        return;
    }
    m_marks[f].Mark = QString::number(option);
    if (option == 1) {
        m_marks[f].Fav = u"0"_s;
    }
    m_grid->ShowMark(tile, m_marks.at(f));
    PendingList();
}

// A favourite is refused for a photo marked kMarkSecond. The tile is first redrawn from the
// unchanged mark, so the box just ticked goes back.
void Form_AlbumEdit::Favourite(int tile, bool checked)
{
    const int f = m_paging.pageTop + tile;
    if (f >= m_marks.size()) {
        return;
    }
    if (checked && m_marks.at(f).Mark == kMarkSecond) {
        m_grid->ShowMark(tile, m_marks.at(f));
        Zel_MsgInfo(this, kNoFavourite);
        return;
    }
    m_marks[f].Fav = checked ? u"1"_s : u"0"_s;
    m_grid->ShowMark(tile, m_marks.at(f));
    PendingList();
}

// Marks every loaded photo, not just the page. Only the tiles shown are redrawn now; the others
// take their mark from PageTile when their page is drawn. Marking all kMarkSecond also clears
// every favourite.
void Form_AlbumEdit::MarkAll(const QString& code)
{
    for (PhotoMark& m : m_marks) {
        m.Mark = code;
        if (code == kMarkSecond) {
            m.Fav = u"0"_s;
        }
    }
    for (int j = 0; j < m_paging.TilesShown(); ++j) {
        m_grid->ShowMark(j, m_marks.at(m_paging.pageTop + j));
    }
    PendingList();
}

// Rebuilt from all the marks after each change, with 変更= and 削除= as the two labels.
void Form_AlbumEdit::PendingList()
{
    ShowPending(F_PendingLines(m_marks, G_PhotoFile, u"変更="_s, u"削除="_s));
}

// The new what must differ from the what being edited. The same what is refused and the box goes
// back to its prompt row, where new what 0 means the what is kept.
void Form_AlbumEdit::C_Ba1_Click(int index)
{
    if (index > 0 && m_newWhatIds.value(index) == m_whatIds.value(m_ba->currentIndex())) {
        Zel_MsgError(this, kSameWhat);
        m_ba1->setCurrentIndex(0);
    }
}

// Publishes photo p's file name, and the screen's date and new what, in globals. G_EditNewWhat is
// 0 while m_ba1 is on its prompt row.
void Form_AlbumEdit::NamePhoto(int p)
{
    G_PhotoName = G_PhotoFile.value(p);
    // The preview shows the screen's date and new what for a photo without its own.
    G_EditScreenYY = m_yy->text();
    G_EditScreenMM = m_mm->text();
    G_EditScreenDD = m_dd->text();
    G_EditNewWhat = Int16(m_ba1->currentIndex() > 0 ? m_newWhatIds.value(m_ba1->currentIndex()) : 0);
}

// Every changed photo is checked before anything is written: its own date, and room for the common
// persons beside its own.
bool Form_AlbumEdit::CheckBeforeSave()
{
    QStringList badDates;
    QStringList tooMany;
    for (int p = 0; p < m_marks.size(); ++p) {
        // Only photos marked kMarkFirst are checked; deleted and unmarked photos are skipped.
        if (m_marks.at(p).Mark != kMarkFirst) {
            continue;
        }
        // A blank own year means the photo takes the screen date, which CheckScreenDate checks, so
        // only a photo's own date is tested here.
        if (!G_PhotoYY.value(p).trimmed().isEmpty() &&
            !F_YYYY_Chg(YYYYVariant::AlbumInput, G_PhotoYY.value(p), G_PhotoMM.value(p), G_PhotoDD.value(p))
                 .ok) {
            badDates.append(G_PhotoFile.value(p));
        }
        if (F_PersonTotal(p) > kMaxPersons) {
            tooMany.append(G_PhotoFile.value(p));
        }
    }
    // Every offending file is collected first, so one message lists them all. Bad dates are
    // reported before too many persons, and either one stops the save.
    if (!badDates.isEmpty()) {
        Zel_MsgError(this, u"次の写真の日付に誤りがあります。\n"_s + badDates.join(u'\n'));
        return false;
    }
    if (!tooMany.isEmpty()) {
        Zel_MsgError(this, F_TooManyPersonsMessage(tooMany));
        return false;
    }
    return true;
}

// The save button is off during the checks so it cannot be pressed twice, and it is turned back on
// at each early return.
void Form_AlbumEdit::S_New_Click()
{
    m_new->setEnabled(false);
    const Zel_BusyPointer busy;
    if (!CheckScreenDate()) {
        m_new->setEnabled(true);
        return;
    }
    if (!CheckBeforeSave()) {
        m_new->setEnabled(true);
        return;
    }
    // As the message says, deleting removes the original files, so the question is asked only when
    // some photo is marked kMarkSecond.
    const bool anyDelete =
        std::any_of(m_marks.begin(), m_marks.end(), [](const PhotoMark& m) { return m.Mark == kMarkSecond; });
    if (anyDelete && !Zel_MsgAsk(this, kDeleteQuestion)) {
        m_new->setEnabled(true);
        return;
    }
    // The batch what is the new what when one is chosen, else the current one. E.g. m_ba1 on its
    // prompt row gives newWhat 0, so the batch keeps m_whatIds[m_baIndex].
    const int newWhat = m_ba1->currentIndex() > 0 ? m_newWhatIds.value(m_ba1->currentIndex()) : 0;
    const BatchValues batch{m_yy->text().trimmed(), m_mm->text().trimmed(), m_dd->text().trimmed(),
                            newWhat != 0 ? newWhat : m_whatIds.value(m_baIndex)};
    // The whole screen is disabled while saving, so the marks cannot change under S_PhotoSave. The
    // bar's maximum is at least 1, so an empty mark list still gives a valid range.
    setEnabled(false);
    m_progress->setMaximum(std::max(1, int(m_marks.size())));
    m_progress->setValue(0);
    m_progress->show();
    QVector<PhotoOutcome> outcomes;
    {
        const Zel_KeepPainting painting;
        // S_PhotoSave reports each photo index as it goes; the bar shows p + 1 and the window
        // keeps painting.
        outcomes = S_PhotoSave(m_db, m_marks, m_keys, batch, [this](int p) {
            m_progress->setValue(p + 1);
            Zel_KeepPainting::Paint();
        });
    }
    m_progress->hide();
    setEnabled(true);
    QStringList failures;
    // Outcome photo indexes map to names through G_PhotoFile, which still holds the list loaded
    // before the save.
    for (const PhotoOutcome& o : outcomes) {
        if (!o.ok) {
            failures.append(G_PhotoFile.value(o.photo) + u"：　"_s + o.reason);
        }
    }
    if (failures.isEmpty()) {
        Zel_MsgInfo(this, kDone);
        Finish();
        return;
    }
    Zel_MsgError(this, u"次の写真は修正できませんでした。\n"_s + failures.join(u'\n'));
    // Show what the album now holds: the day's list and photos are read again.
    const QString day = m_ymd->itemText(m_ymdIndex);
    S_YmdList();
    m_ymdIndex = 0;
    const int again = m_ymd->findText(day);
    if (again > 0) {
        m_ymd->setCurrentIndex(again);
        m_ymdIndex = again;
        S_PhotoLoad();
    }
}

// Indexes of the photos marked kMarkFirst, in ascending order.
QVector<int> Form_AlbumEdit::MarkedPhotos() const
{
    QVector<int> photos;
    for (int p = 0; p < m_marks.size(); ++p) {
        if (m_marks.at(p).Mark == kMarkFirst) {
            photos << p;
        }
    }
    return photos;
}

// A turn is kept in the album at once, apart from the marks that 修正 saves: the photo's file stays
// as it is, so nothing else of the album changes with it.
bool Form_AlbumEdit::StoreTurns(const QVector<int>& photos, const QVector<int>& turns)
{
    QVector<PhotoTurnChange> changes;
    // photos and turns are paired by position, and entries past the shorter list are ignored.
    // Indexes outside the loaded photos are skipped.
    for (qsizetype i = 0; i < photos.size() && i < turns.size(); ++i) {
        const int p = photos.at(i);
        if (p < 0 || p >= m_keys.size()) {
            continue;
        }
        const PhotoKey& key = m_keys.at(p);
        const QString& file = G_PhotoFile.value(p);
        // The key takes year, month and what from the loaded record, and the serial and type from
        // the file name. E.g. 00042.jpg gives serial 42 and type jpg.
        changes.append({{key.yy, key.mm, key.what, file.left(5).toInt(), file.mid(6)}, turns.at(i)});
    }
    // A failed write shows a message and returns false.
    if (!F_SavePhotoTurns(m_db, changes)) {
        Zel_MsgError(this, u"写真の向きを保存できません。"_s);
        return false;
    }
    return true;
}

// Only the marks and keys are cleared, so PhotoCount reports 0. The G_Photo* globals are left as
// they are.
void Form_AlbumEdit::ForgetPhotos()
{
    m_marks.clear();
    m_keys.clear();
}
