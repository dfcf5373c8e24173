/*
 * Provides the common body of the tile screens: the date controls, the pending list, the row of
 * nine buttons, the progress bar and the TileGrid. StartScreen must run first, setting the page
 * size and geometry and enabling relayout on resize, and showEvent then lays out and draws the
 * current page. Paging moves m_paging.pageTop, and DrawCurrentPage builds TileContent from
 * PhotoCount, PageTile, TileTurn and TileNote. Grid signals and button clicks go to the handlers
 * connected in ConnectCommon. Modal dialogs are opened through the stored std::function members,
 * and G_ globals carry the date, photo index and turns across them.
 */
#include "TileScreen.h"

#include "Form_CommonInput.h"
#include "Form_CreateInputLogic.h"
#include "master/Calendar.h"
#include "master/EraTable.h"
#include "master/Form_WhatRegister.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Asked by S_End_Click only while 登録 is enabled.
const QString kEndQuestion = u"アルバムが登録されてません。　終了しますか。"_s;
} // namespace

// The two modal openers default to Zel_OpenModal of their forms, and the individual input is
// supplied by the caller. Each handler checks that its opener is non-empty before calling it.
TileScreen::TileScreen(QWidget* parent, std::function<void(QWidget*)> individualInput)
    : Zel_Screen(parent), openCommonInput(Zel_OpenModal<Form_CommonInput>),
      openIndividualInput(std::move(individualInput)), openWhatRegister(Zel_OpenModal<Form_WhatRegister>)
{
}

// The tiles are deleted after this screen's members: what they report on the way out (a focus
// leaving an option) must not reach marks that are gone.
TileScreen::~TileScreen()
{
    if (m_grid) {
        // Removes every connection from the grid to this screen.
        m_grid->disconnect(this);
    }
}

QLabel* TileScreen::MakeLabel(const QString& name, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    if (buddy) {
        // With a buddy, the label's mnemonic moves the focus to that control.
        label->setBuddy(buddy);
    }
    return label;
}

void TileScreen::BuildDateControls(const QString& whenLabel)
{
    m_gengou = new QComboBox(this);
    m_gengou->setObjectName(u"C_Gengou"_s);
    m_gengou->setAccessibleName(u"元号年"_s);
    // The input method is off so digits go straight into the box. The maximum length also sets the
    // point where DateChanged moves the focus on.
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
    // The index order matters: [0] is the year's label, [1] the unit after the year with no buddy,
    // [2] the month and [3] the day. PlaceDateControls places them by these indexes.
    m_dateLabels = {MakeLabel(whenLabel, u"いつ"_s, m_yy), MakeLabel(u"Label2"_s, u"年"_s, nullptr),
                    MakeLabel(u"Label3"_s, u"月"_s, m_mm), MakeLabel(u"Label4"_s, u"日"_s, m_dd)};
}

void TileScreen::BuildButtonRow(const QString& pendingSaid, const QString& firstAll, const QString& secondAll)
{
    m_pending = new QListWidget(this);
    m_pending->setObjectName(u"L_CpMv_List"_s);
    m_pending->setAccessibleName(pendingSaid);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* b = new PictureButton(text, this);
        b->setObjectName(name);
        b->setFace(QString::fromUtf16(kButtonFace));
        return b;
    };
    m_common = makeButton(u"S_Kyotuu_Add"_s, u"共通"_s);
    m_whatAdd = makeButton(u"S_Ba_Add"_s, u"なに追加"_s);
    m_firstAll = makeButton(u"B_Copy"_s, firstAll);
    m_secondAll = makeButton(u"B_Move"_s, secondAll);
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
    // Stays hidden until TileGrid decides a page is slow enough to show it.
    m_progress->hide();
}

void TileScreen::SetReadingOrder(const QList<QWidget*>& panel)
{
    // Panel first, then the grid's six widgets per tile, then the nine buttons in row order. Each
    // setTabOrder links one entry to the next, which is why the loop starts at 1.
    const QList<QWidget*> order = panel + m_grid->TabOrder() +
                                  QList<QWidget*>{m_common, m_whatAdd, m_firstAll, m_secondAll, m_cancelAll,
                                                  m_prev,   m_next,    m_new,      m_end};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order.at(i - 1), order.at(i));
    }
}

void TileScreen::PlaceDateControls(int top)
{
    Zel_Place(m_dateLabels[0], 60, top + 60, 700, 300);
    Zel_Place(m_gengou, 780, top, 1665, kBoxHeight);
    Zel_Place(m_yy, 60, top + 420, 675, kBoxHeight);
    Zel_Place(m_dateLabels[1], 780, top + 450, 300, 300);
    Zel_Place(m_mm, 1080, top + 420, 375, kBoxHeight);
    Zel_Place(m_dateLabels[2], 1500, top + 450, 240, 300);
    Zel_Place(m_dd, 1740, top + 420, 375, kBoxHeight);
    Zel_Place(m_dateLabels[3], 2160, top + 450, 300, 300);
}

void TileScreen::PlaceButtonRow(int top, int progressTop)
{
    const int W = Zel_PixelsToTwips(width());
    // Nine buttons share the width after a 500-twip left margin, each 60 narrower than its step.
    // With W 20000, step is 2166, each button is 2106 wide and the ninth starts at 17828.
    const int step = (W - 500) / 9;
    const QList<PictureButton*> row = {m_common, m_whatAdd, m_firstAll, m_secondAll, m_cancelAll,
                                       m_prev,   m_next,    m_new,      m_end};
    for (int i = 0; i < row.size(); ++i) {
        Zel_Place(row[i], 500 + i * step, top, step - 60, kButtonHeight);
    }
    // Leaves 500 twips on each side; the max keeps a very narrow window from giving a negative
    // width.
    Zel_Place(m_progress, 500, progressTop, std::max(0, W - 1000), 200);
}

bool TileScreen::FillGengou()
{
    m_eras.clear();
    F_EraListRead(m_db, m_eras);
    // Blocks the combo's signals while it is filled.
    const QSignalBlocker quiet(m_gengou);
    m_gengou->addItems(S_GengouList(m_eras));
    // The current era year is shown; choosing it still fills the year.
    m_gengou->setCurrentIndex(m_gengou->count() > 0 ? 0 : -1);
    // False when the era table gave no rows.
    return !m_eras.isEmpty();
}

void TileScreen::AddWhats(Zel_Recordset& rec, QComboBox* box, QVector<int>& ids)
{
    // Names and ids are appended in step, so an index in the box is the same index in ids.
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        QString name;
        Int16 id = 0;
        rec.Get(u"ba_name", name);
        rec.Get(u"ba_id", id);
        box->addItem(name);
        ids.append(id);
    }
}

void TileScreen::StartScreen(QWidget* parent)
{
    // Common date, persons and title are reset before each session of the screen.
    G_CommonPersons = QVector<Int16>(kMaxPersons, 0);
    G_CommonPersonCount = 0;
    G_CommonTitle.clear();
    // Clamped the same way as TileGrid::S_Layout, so paging and grid agree on the page size:
    // G_EditX 4 and G_EditY 3 give 12.
    m_paging.pageSize = std::clamp(int(G_EditX), 1, 6) * std::clamp(int(G_EditY), 1, 6);

    // The whole screen of the owner.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // A fixed size is used only when no screen can be found.
    setGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768));
    S_Layout();
    // resizeEvent relays out only from here on.
    m_laidOut = true;
}

void TileScreen::ConnectCommon(QWidget* afterDay)
{
    connect(m_grid, &TileGrid::pictureClicked, this, &TileScreen::Image1_Click);
    connect(m_grid, &TileGrid::cameraDateRead, this, &TileScreen::CameraDateRead);
    connect(m_gengou, &QComboBox::activated, this, &TileScreen::C_Gengou_Click);
    // Filling a box moves the focus on: year to month, month to day, and day to afterDay.
    connect(m_yy, &QLineEdit::textChanged, this, [this] { DateChanged(m_yy, 4, m_mm); });
    connect(m_mm, &QLineEdit::textChanged, this, [this] { DateChanged(m_mm, 2, m_dd); });
    connect(m_dd, &QLineEdit::textChanged, this, [this, afterDay] { DateChanged(m_dd, 2, afterDay); });
    connect(m_common, &QPushButton::clicked, this, &TileScreen::S_Kyotuu_Add_Click);
    connect(m_whatAdd, &QPushButton::clicked, this, &TileScreen::S_Ba_Add_Click);
    connect(m_prev, &QPushButton::clicked, this, &TileScreen::B_Next_Click);
    connect(m_next, &QPushButton::clicked, this, &TileScreen::B_Back_Click);
    connect(m_new, &QPushButton::clicked, this, &TileScreen::S_New_Click);
    connect(m_end, &QPushButton::clicked, this, &TileScreen::S_End_Click);
}

void TileScreen::showEvent(QShowEvent* event)
{
    Zel_Screen::showEvent(event);
    // Laid out before drawing, so DrawPage fits pictures to the current box size.
    S_Layout();
    DrawCurrentPage();
}

void TileScreen::resizeEvent(QResizeEvent* event)
{
    Zel_Screen::resizeEvent(event);
    if (m_laidOut) {
        S_Layout();
    }
}

void TileScreen::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter act on the focused control only. A focused button takes them itself; what
    // reaches the screen would press the dialog's first button (顔から人を提案), whatever had the
    // focus. A menu button opens its menu, as Space and a click do.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepted so the key does not go on to the parent, whatever has the focus.
        event->accept();
        auto* button = qobject_cast<QToolButton*>(focusWidget());
        if (button != nullptr && button->menu() != nullptr && button->isEnabled()) {
            button->showMenu();
        }
        return;
    }
    Zel_Screen::keyPressEvent(event);
}

void TileScreen::closeEvent(QCloseEvent* event)
{
    // A close that did not come through Finish goes the way of the end button, which may ask first
    // and then stay open.
    if (!m_closing) {
        event->ignore();
        S_End_Click();
        return;
    }
    Zel_Screen::closeEvent(event);
}

void TileScreen::DateChanged(QLineEdit* box, int length, QWidget* next)
{
    // Skipped while ChangeOn is off or the box lacks focus, so text set by code does not move the
    // focus. A four-character year such as "2024" moves it to the month.
    if (ChangeOn && box->hasFocus() && box->text().trimmed().size() >= length) {
        next->setFocus();
    }
}

void TileScreen::CameraDateRead(int tile, const QDate& taken)
{
    m_grid->ShowCameraDate(tile, F_CameraDateText(taken, F_CameraDateUse(taken, m_eras, Zel_Today())));
}

// An index below 0 is ignored.
void TileScreen::C_Gengou_Click(int index)
{
    if (!ChangeOn || index < 0) {
        return;
    }
    // The year is the last four characters of the chosen entry.
    m_yy->setText(m_gengou->itemText(index).right(4));
    m_mm->setFocus();
}

void TileScreen::S_Kyotuu_Add_Click()
{
    if (openCommonInput) {
        openCommonInput(this);
    }
    // The date is taken only when the common input left a year, and it is set without moving the
    // focus.
    if (!G_CommonYY.isEmpty()) {
        SetDateQuietly(G_CommonYY, G_CommonMM, G_CommonDD);
    }
}

void TileScreen::SetDateQuietly(const QString& yy, const QString& mm, const QString& dd)
{
    // With ChangeOn off, DateChanged ignores the three setText calls.
    ChangeOn = false;
    m_yy->setText(yy);
    m_mm->setText(mm);
    m_dd->setText(dd);
    ChangeOn = true;
}

void TileScreen::S_Ba_Add_Click()
{
    // The flag is set only for the time the dialog is open, then cleared, and the what list is
    // refreshed afterwards.
    G_FromInputWhat = 1;
    if (openWhatRegister) {
        openWhatRegister(this);
    }
    G_FromInputWhat = 0;
    WhatListChanged();
}

void TileScreen::B_Next_Click()
{
    // Steps back one page, not below 0.
    m_paging.pageTop = std::max(0, m_paging.pageTop - m_paging.pageSize);
    DrawCurrentPage();
    m_next->setEnabled(true);
    m_prev->setEnabled(m_paging.HasPrevious());
}

void TileScreen::B_Back_Click()
{
    // Advances only if a later page exists. With 40 files and 12 per page the tops are 0, 12, 24
    // and 36, and at 36 the page stays.
    if (m_paging.HasNext()) {
        m_paging.pageTop += m_paging.pageSize;
    }
    DrawCurrentPage();
    m_prev->setEnabled(m_paging.HasPrevious());
    m_next->setEnabled(m_paging.HasNext());
}

bool TileScreen::CheckScreenDate()
{
    // On failure a non-empty message is shown and the focus goes to the year. On success
    // F_YYYY_Chg may give a month and day, which are written back.
    const DateResult date = F_YYYY_Chg(YYYYVariant::Album, m_yy->text(), m_mm->text(), m_dd->text());
    if (!date.ok) {
        if (!date.message.isEmpty()) {
            Zel_MsgError(this, date.message);
        }
        m_yy->setFocus();
        return false;
    }
    if (date.month) {
        m_mm->setText(*date.month);
    }
    if (date.day) {
        m_dd->setText(*date.day);
    }
    return true;
}

void TileScreen::Image1_Click(int tile)
{
    if (!CheckScreenDate() || !IndividualInputReady()) {
        return;
    }
    // The tile index is turned into the file index of the whole list.
    const int p = m_paging.pageTop + tile;
    if (p >= PhotoCount()) {
        return;
    }
    G_PhotoIndex = p;
    S_IndividualInputPrepare(p, m_yy->text(), m_mm->text(), m_dd->text());
    NamePhoto(p);
    const int turn = TileTurn(p);
    // The tile's current turn is put in G_PhotoTurn before the dialog so the individual input
    // starts from it.
    if (G_PhotoTurn.size() > p) {
        G_PhotoTurn[p] = Int16(turn);
    }
    if (openIndividualInput) {
        openIndividualInput(this);
    }
    S_IndividualInputReturn(p, m_yy->text(), m_mm->text(), m_dd->text());
    // A turn given in the individual input is kept as one given on the tile.
    if (G_PhotoTurn.value(p) != turn) {
        const int turned = G_PhotoTurn.value(p);
        // The old value is restored first so that SetTurns changes the turn from the tile's value
        // to the new one.
        G_PhotoTurn[p] = Int16(turn);
        SetTurns({p}, {turned});
    }
}

void TileScreen::DrawCurrentPage()
{
    // With no files the grid is cleared and nothing is drawn.
    if (PhotoCount() == 0) {
        m_grid->HideAll();
        return;
    }
    QVector<TileContent> tiles;
    for (int j = 0; j < m_paging.TilesShown(); ++j) {
        tiles.append(PageTile(m_paging.pageTop + j));
        tiles.back().turn = TileTurn(m_paging.pageTop + j);
    }
    m_grid->DrawPage(tiles, G_EditZoom != 0, m_progress);
    // Must follow DrawPage, which hides every registered label.
    for (int j = 0; j < tiles.size(); ++j) {
        m_grid->ShowRegistered(j, TileNote(m_paging.pageTop + j));
    }
}

void TileScreen::ShowPending(const QStringList& lines)
{
    // Painting is held off while the list is refilled.
    m_pending->setUpdatesEnabled(false);
    m_pending->clear();
    m_pending->addItems(lines);
    m_pending->setUpdatesEnabled(true);
    // 登録 is enabled only while something is pending, which also decides whether 終了 asks before
    // closing.
    m_new->setEnabled(!lines.isEmpty());
}

void TileScreen::S_End_Click()
{
    if (m_new->isEnabled() && !Zel_MsgAsk(this, kEndQuestion)) {
        return;
    }
    Finish();
}

void TileScreen::Finish()
{
    // Set before accept, so closeEvent lets this close through without asking again.
    m_closing = true;
    ForgetPhotos();
    S_ClearPhotoArrays();
    accept();
}
