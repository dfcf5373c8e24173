/*
 * Builds and runs the condition screen in its three kinds around a ConditionPanel. The row of
 * saved-set controls reads, saves, changes and deletes condition sets in m_db, and the action row
 * runs a pickup, shows its count and hands over to Form_Player or Form_Saver. Every change the
 * panel reports through invalidated, and each load or clear, goes through S_Invalidate, which
 * empties the count and disables C_Enter, so play is possible only right after a pickup that found
 * photos. The extraction kind stays open after a play; the other two close with Accepted.
 */
#include "ConditionScreen.h"

#include "ConditionCheck.h"
#include "Pickup.h"

#include "platform/Accessible.h"
#include "platform/BusyPointer.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "play/Form_Player.h"
#include "play/Hosoku.h"
#include "view/Form_Saver.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// C_New's caption: 新規登録 while no set is loaded, 引用登録 once one is; both insert a new set.
const QString kNew = u"新規登録"_s;
const QString kQuote = u"引用登録"_s;
// Asked by 終了 on the extraction screen when a pickup count stands and 登録名 differs from the set
// shown in 読み込み.
const QString kUnsavedQuestion = u"アルバム抽出条件が登録されてません。　終了しますか。"_s;

// The age order's grid stands in for the play settings while the play runs, however it ends.
class PlayGridSwap {
public:
    // The current grid is saved even when swap is false, so the destructor only has to look at
    // m_swap.
    PlayGridSwap(bool swap, int columns, int rows) : m_swap(swap), m_x(G_PlayX), m_y(G_PlayY)
    {
        if (m_swap) {
            G_PlayX = Int16(columns);
            G_PlayY = Int16(rows);
        }
    }
    ~PlayGridSwap()
    {
        if (m_swap) {
            G_PlayX = m_x;
            G_PlayY = m_y;
        }
    }
    // Copying is deleted so the saved grid is written back only once.
    PlayGridSwap(const PlayGridSwap&) = delete;
    PlayGridSwap& operator=(const PlayGridSwap&) = delete;

private:
    bool m_swap;
    Int16 m_x;
    Int16 m_y;
};

// A kind outside the three cases gets an empty name.
QString formName(ConditionScreenKind kind)
{
    switch (kind) {
    case ConditionScreenKind::Extract:
        return u"Form_アルバム抽出"_s;
    case ConditionScreenKind::Play:
        return u"Form_アルバムプレイⅠ"_s;
    case ConditionScreenKind::Saver:
        return u"Form_アルバムプレイⅡ"_s;
    }
    return {};
}

QString caption(ConditionScreenKind kind)
{
    switch (kind) {
    case ConditionScreenKind::Extract:
        return u"アルバム抽出"_s;
    case ConditionScreenKind::Play:
        return u"アルバムプレイ"_s;
    case ConditionScreenKind::Saver:
        return u"スクリーンセーバ"_s;
    }
    return {};
}

// The supplement line of the screensaver, from the same lookup the player uses, read once per show.
void useHosokuSupplement()
{
    // The lookup starts empty and is shared by every copy of the lambda, so the first item asked
    // for reads HosokuLookup from the database and later items reuse it; each call of this
    // function installs a fresh, unread one.
    auto lookup = std::make_shared<std::optional<HosokuLookup>>();
    Form_Saver::SetHosokuSource([lookup](Zel_DBAccess& db, const PlayItem& item) {
        if (!*lookup) {
            HosokuLookup read;
            read.Read(db);
            *lookup = std::move(read);
        }
        return F_HosokuText(item, **lookup, Zel_Today().year());
    });
}

} // namespace

// buildControls must run before S_Load, which fills and enables the controls it creates.
ConditionScreen::ConditionScreen(ConditionScreenKind kind, QWidget* parent) : Zel_Screen(parent), m_kind(kind)
{
    setObjectName(formName(kind));
    setWindowTitle(caption(kind));
    buildControls();
    S_Load();
}

void ConditionScreen::buildControls()
{
    Zel_SetBackground(this, QString::fromUtf16(kFormBackground));
    // Only the extraction kind gives its set buttons, ﾋﾟｯｸｱｯﾌﾟ and クリア the picture face; プレイ and
    // 終了 get it in every kind.
    const bool extract = m_kind == ConditionScreenKind::Extract;

    m_panel = new ConditionPanel(m_kind, m_db, this);
    // Any change in the panel drops the standing pickup.
    connect(m_panel, &ConditionPanel::invalidated, this, &ConditionScreen::S_Invalidate);

    auto makeButton = [this](const QString& name, const QString& text, bool face) {
        auto* b = new PictureButton(text, this);
        b->setObjectName(name);
        // With autoDefault off, Enter in a text box does not press whichever button last had
        // focus.
        b->setAutoDefault(false);
        b->setMinimumSize(96, 32);
        if (face) {
            b->setFace(QString::fromUtf16(kButtonFace));
        }
        return b;
    };

    auto* readLabel = new QLabel(u"読み込み"_s, this);
    readLabel->setObjectName(u"L_Read"_s);
    C_Text = new QComboBox(this);
    C_Text->setObjectName(u"C_Text"_s);
    C_Text->setMinimumContentsLength(16);
    C_Text->setAccessibleName(u"読み込み"_s);
    readLabel->setBuddy(C_Text);
    auto* addLabel = new QLabel(u"登 録 名"_s, this);
    addLabel->setObjectName(u"L_Add"_s);
    T_Add = new QLineEdit(this);
    T_Add->setObjectName(u"T_Add"_s);
    T_Add->setAccessibleName(u"登録名"_s);
    T_Add->setMaxLength(kSetNameMaxLength);
    T_Add->setMinimumWidth(200);
    T_Add->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The filter selects the whole name whenever the box gets the focus.
    T_Add->installEventFilter(this);
    addLabel->setBuddy(T_Add);
    C_New = makeButton(u"C_New"_s, kNew, extract);
    C_Def = makeButton(u"C_Def"_s, u"変更"_s, extract);
    C_Del = makeButton(u"C_Del"_s, u"削除"_s, extract);

    auto* countName = new QLabel(u"抽出件数"_s, this);
    countName->setObjectName(u"L_Cnt_name"_s);
    L_Cnt = new QLabel(this);
    L_Cnt->setObjectName(u"L_Cnt"_s);
    L_Cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Cnt->setMinimumWidth(70);
    L_Cnt->setFrameShape(QFrame::Panel);
    L_Cnt->setFrameShadow(QFrame::Sunken);
    // The count is reached by Tab and read with its caption and unit: its name follows the count.
    // The caption is no buddy of it, or a screen reader would say the caption twice.
    L_Cnt->setFocusPolicy(Qt::TabFocus);
    // Starting with no count also gives the count its bare accessible name.
    S_ShowCount(QString());
    auto* countUnit = new QLabel(u"件"_s, this);
    countUnit->setObjectName(u"L_Cnt_Rec"_s);
    C_Entory = makeButton(u"C_Entory"_s, u"ﾋﾟｯｸｱｯﾌﾟ"_s, extract);
    C_Enter = makeButton(u"C_Enter"_s, u"プレイ"_s, true);
    C_Clear = makeButton(u"C_Clear"_s, u"クリア"_s, extract);
    C_Cancel = makeButton(u"C_Cancel"_s, u"終了"_s, true);

    auto* sets = new QHBoxLayout;
    sets->addWidget(readLabel);
    sets->addWidget(C_Text);
    sets->addSpacing(16);
    sets->addWidget(addLabel);
    sets->addWidget(T_Add, 1);
    sets->addWidget(C_New);
    sets->addWidget(C_Def);
    sets->addWidget(C_Del);

    auto* actions = new QHBoxLayout;
    actions->addWidget(countName);
    actions->addWidget(L_Cnt);
    actions->addWidget(countUnit);
    actions->addStretch();
    for (QPushButton* b : {C_Entory, C_Enter, C_Clear, C_Cancel}) {
        actions->addWidget(b);
    }

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(14, 10, 14, 10);
    page->addWidget(m_panel, 1);
    page->addLayout(sets);
    page->addLayout(actions);

    // The tab order is set only after the panel's controls exist.
    S_ReadingOrder();

    connect(C_Text, &QComboBox::activated, this, &ConditionScreen::C_Text_Choice);
    connect(C_New, &QPushButton::clicked, this, &ConditionScreen::C_New_Click);
    connect(C_Def, &QPushButton::clicked, this, &ConditionScreen::C_Def_Click);
    connect(C_Del, &QPushButton::clicked, this, &ConditionScreen::C_Del_Click);
    connect(C_Entory, &QPushButton::clicked, this, &ConditionScreen::C_Entory_Click);
    connect(C_Enter, &QPushButton::clicked, this, &ConditionScreen::C_Enter_Click);
    connect(C_Clear, &QPushButton::clicked, this, &ConditionScreen::C_Clear_Click);
    connect(C_Cancel, &QPushButton::clicked, this, &ConditionScreen::C_Cancel_Click);
}

bool ConditionScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == T_Add && event->type() == QEvent::FocusIn) {
        // Deferred by a zero timer: a click that gave the focus would otherwise place the cursor
        // and clear the selection.
        QTimer::singleShot(0, T_Add, &QLineEdit::selectAll);
    }
    // The event is always passed on, never consumed here.
    return Zel_Screen::eventFilter(watched, event);
}

void ConditionScreen::S_ReadingOrder()
{
    // Tab reads the screen line by line: each date mode before its own boxes, a list's buttons
    // between it and the chosen list beside them. Controls a variant lacks are passed over.
    static const char16_t* const kOrder[] = {
        u"T_When",      u"C_Gengou",      u"Option1(0)",    u"T_ym_y_st",   u"T_ym_m_st",   u"T_ym_y_ed",
        u"T_ym_m_ed",   u"Option1(1)",    u"T_y_y_st",      u"T_y_y_ed",    u"Option1(2)",  u"T_m_m_st",
        u"T_m_m_ed",    u"Option1(3)",    u"T_year_st",     u"T_year_ed",   u"Option1(4)",  u"T_siki_i(0)",
        u"T_siki_i(1)", u"T_siki_i(2)",   u"T_siki_i(3)",   u"T_Where",     u"L_doko_Moto", u"L_doko_Add",
        u"L_doko_Del",  u"L_doko_AddALL", u"L_doko_DelALL", u"L_doko_Saki", u"T_Who",       u"Option2(0)",
        u"Option2(1)",  u"Option2(2)",    u"C_gp",          u"C_Sort",      u"L_name_Moto", u"L_name_Add",
        u"L_name_Del",  u"L_name_AddALL", u"L_name_DelALL", u"L_name_Saki"};
    QWidget* previous = nullptr;
    for (const char16_t* name : kOrder) {
        // findChild searches the panel recursively by object name, so these names must match the
        // ones ConditionPanel gives its controls.
        QWidget* w = m_panel->findChild<QWidget*>(QString::fromUtf16(name));
        if (!w) {
            continue;
        }
        if (previous) {
            setTabOrder(previous, w);
        }
        previous = w;
    }
}

// Resets the screen to a default set: every list is read again from m_db, and the saved sets are
// listed without loading one, so C_Def, C_Del and C_Enter start disabled.
void ConditionScreen::S_Load()
{
    resize(sizeHint());
    Zel_CentreOnScreen(this);
    // The database is opened before any list is read.
    OpenDatabase();
    m_panel->Set() = ConditionSet();
    m_panel->ShowSet();
    m_panel->S_WhenEnable();
    m_panel->S_DokoEnable();
    m_panel->S_WhoEnable();
    S_SetList(false);
    m_panel->S_GengouList();
    m_panel->S_DokoList();
    m_panel->S_GpList();
    m_panel->S_SortList();
    m_panel->S_AgeNameList();
    C_Def->setEnabled(false);
    C_Del->setEnabled(false);
    C_Enter->setEnabled(false);
    S_ShowCount(QString());
    C_New->setText(kNew);
    // Hiding and disabling are both needed.
    if (lockedOut()) {
        // Out of sight is not enough: a screen reader still reaches a hidden button.
        for (QPushButton* b : {C_New, C_Def, C_Del}) {
            b->hide();
            b->setEnabled(false);
        }
    }
}

bool ConditionScreen::lockedOut() const
{
    // The play kinds are never locked out, whatever G_Lock holds.
    return m_kind == ConditionScreenKind::Extract && G_Lock == 1;
}

void ConditionScreen::S_Invalidate()
{
    // Called whenever the shown conditions may no longer match the count, so play needs a fresh
    // pickup.
    C_Enter->setEnabled(false);
    S_ShowCount(QString());
}

// ---- Saved sets ---------------------------------------------------------------------------------

void ConditionScreen::S_SetList(bool loadChosen)
{
    int chosen = -1;
    {
        // The blocker keeps the clear and the refill from emitting index signals to listeners of
        // C_Text.
        const QSignalBlocker blocker(C_Text);
        C_Text->clear();
        // On a failed read or an empty table the box stays empty, nothing is loaded and the count
        // is still dropped.
        if (!::S_SetList(m_db, m_sets) || m_sets.isEmpty()) {
            S_Invalidate();
            return;
        }
        for (const SavedSetName& entry : std::as_const(m_sets)) {
            C_Text->addItem(entry.name);
        }
        chosen = 0;
        // The last match wins; when no set has id m_selectSetId, index 0 stays chosen.
        for (qsizetype i = 0; i < m_sets.size(); ++i) {
            if (m_sets[i].id == m_selectSetId) {
                chosen = int(i);
            }
        }
        C_Text->setCurrentIndex(chosen);
    }
    S_Invalidate();
    // Loading ends with its own pickup, whose count stays shown.
    if (loadChosen && m_sets[chosen].id == m_selectSetId) {
        // Runs only when the asked-for set was found: if a just-saved set is not listed, chosen is
        // 0 with another id, and the panel keeps what it shows.
        C_Text_Choice(chosen);
    }
}

Int16 ConditionScreen::chosenSetId() const
{
    const int index = C_Text->currentIndex();
    // An empty box (-1) or an index past m_sets gives 0, which the callers treat as no set chosen.
    return index >= 0 && index < m_sets.size() ? m_sets[index].id : Int16(0);
}

void ConditionScreen::C_Text_Choice(int index)
{
    if (index < 0 || index >= m_sets.size()) {
        return;
    }
    // The load works on a copy, so a failed read leaves the panel as it was.
    ConditionSet loaded = m_panel->Set();
    QString name;
    if (!S_SetLoad(m_db, m_sets[index].id, loaded, name)) {
        Zel_MsgError(this, QString::fromUtf16(kSetReadFailedMessage));
        return;
    }
    // The loaded selections replace the shown ones wholesale, counts included.
    m_panel->ClearLists();
    m_panel->Set() = loaded;
    T_Add->setText(name);
    m_panel->ShowSet();
    m_panel->S_DokoList();
    m_panel->S_NameList();
    m_panel->ChooseAgePerson(loaded.C_name_Age);
    m_panel->S_WhenEnable();
    m_panel->S_DokoEnable();
    m_panel->S_WhoEnable();
    // Changing and deleting need a loaded set and no lock.
    C_Def->setEnabled(!lockedOut());
    C_Del->setEnabled(!lockedOut());
    C_Entory->setEnabled(true);
    C_New->setText(kQuote);
    S_Invalidate();
    // A loaded set is picked up at once, so it can be played straight away when photos are found.
    S_Pickup();
}

// The name is checked first, with the id of the set being changed (0 for a new one). Then the
// conditions go through F_Chk, with the 名前年齢指定 person read only when だれ is on in that mode.
std::optional<Int16> ConditionScreen::checkSave(const QString& name, Int16 exceptId)
{
    const SetNameCheck check = F_CheckSetName(m_db, name, exceptId);
    if (!check.message.isEmpty()) {
        Zel_MsgError(this, check.message);
        return std::nullopt;
    }
    // C_Enter goes off once the name passes, even if the conditions then fail.
    C_Enter->setEnabled(false);
    const ConditionSet& set = m_panel->Set();
    std::optional<AgePersonRow> person;
    if (set.T_Who && set.Option2 == WhoMode::NameAge) {
        person = F_ReadAgePerson(m_db, set.C_name_Age);
    }
    if (const auto failure = F_Chk(set, Zel_Today(), person)) {
        Zel_MsgError(this, failure->message);
        return std::nullopt;
    }
    // newId comes from the name check; C_Def keeps its own id and uses the result only as pass or
    // fail.
    return check.newId;
}

void ConditionScreen::C_New_Click()
{
    if (lockedOut()) {
        return;
    }
    // The trimmed name is both checked and stored.
    const QString name = T_Add->text().trimmed();
    const std::optional<Int16> id = checkSave(name, 0);
    if (!id) {
        return;
    }
    if (!F_InsertSet(m_db, *id, name, m_panel->Set())) {
        Zel_MsgError(this, QString::fromUtf16(kSetInsertFailedMessage));
        return;
    }
    // m_selectSetId is set only for this refill, so that S_SetList chooses and loads the new set.
    // It goes back to 0 afterwards, so later refills choose the first set.
    m_selectSetId = *id;
    S_SetList(true);
    m_selectSetId = 0;
}

void ConditionScreen::C_Def_Click()
{
    if (lockedOut()) {
        return;
    }
    const Int16 id = chosenSetId();
    const QString name = T_Add->text().trimmed();
    // An id of 0 means nothing is chosen in 読み込み.
    if (id == 0 || !checkSave(name, id)) {
        return;
    }
    if (!F_UpdateSet(m_db, id, name, m_panel->Set())) {
        Zel_MsgError(this, QString::fromUtf16(kSetUpdateFailedMessage));
        return;
    }
    m_selectSetId = id;
    S_SetList(true);
    m_selectSetId = 0;
}

void ConditionScreen::C_Del_Click()
{
    if (lockedOut()) {
        return;
    }
    const Int16 id = chosenSetId();
    if (id == 0) {
        return;
    }
    if (!F_DeleteSet(m_db, id)) {
        Zel_MsgError(this, QString::fromUtf16(kSetDeleteFailedMessage));
        return;
    }
    // Clearing also refills 読み込み, now without the deleted set.
    C_Clear_Click();
    S_Invalidate();
}

// ---- Pickup, play, reset, end -------------------------------------------------------------------

void ConditionScreen::C_Entory_Click()
{
    S_Pickup();
}

void ConditionScreen::S_Pickup()
{
    // The count shows 0 and play is off while the pickup runs, so a failed pickup leaves 0 shown
    // and play disabled.
    S_ShowCount(u"0"_s);
    C_Enter->setEnabled(false);
    PickupResult result;
    {
        // On 100,000 photos a pickup takes a while on every one of the three screens.
        const Zel_BusyPointer busy;
        const Zel_KeepPainting painting(m_db);
        result = ::S_Pickup(m_db, m_panel->Set());
    }
    // The age-order grid is kept even when the pickup reports a message; S_Play hands it to
    // PlayGridSwap.
    m_ageOrdered = result.ageOrdered;
    m_ageColumns = result.ageColumns;
    m_ageRows = result.ageRows;
    // A non-empty message means no play: it is shown, and the count stays at 0.
    const QString message = F_PickupMessage(result);
    if (!message.isEmpty()) {
        Zel_MsgError(this, message);
        return;
    }
    S_ShowCount(QString::number(result.count));
    // A pickup of 0 photos shows 0 and keeps play disabled.
    C_Enter->setEnabled(result.count > 0);
    // The focus stays on ﾋﾟｯｸｱｯﾌﾟ: the count is said where the user is.
    Zel_Announce(this, L_Cnt->accessibleName());
}

void ConditionScreen::S_ShowCount(const QString& count)
{
    L_Cnt->setText(count);
    // For example, the count "12" gives the name "抽出件数 12件", and an empty count gives just the
    // caption.
    L_Cnt->setAccessibleName(count.isEmpty() ? u"抽出件数"_s : u"抽出件数 "_s + count + u"件"_s);
}

void ConditionScreen::C_Enter_Click()
{
    // The check also covers calls that do not come from a click.
    if (!C_Enter->isEnabled()) {
        return;
    }
    S_Play();
}

void ConditionScreen::S_Play()
{
    {
        // The play grid is swapped only when the last pickup was age-ordered, and only for as long
        // as the player or the saver runs.
        const PlayGridSwap grid(m_ageOrdered, m_ageColumns, m_ageRows);
        switch (m_kind) {
        case ConditionScreenKind::Extract: {
            Form_Player player(this);
            player.exec();
            break;
        }
        case ConditionScreenKind::Play: {
            // The play kinds hide before the modal player opens and do not come back: they close
            // after play.
            hide();
            Form_Player player(this);
            player.exec();
            break;
        }
        case ConditionScreenKind::Saver: {
            hide();
            // Installed before Form_Saver is built, with a fresh lookup for this show.
            useHosokuSupplement();
            Form_Saver saver(this);
            saver.exec();
            break;
        }
        }
    }
    // Reached after the grid is restored. The extraction screen stays open but needs a new pickup
    // before it can play again.
    if (m_kind == ConditionScreenKind::Extract) {
        C_Enter->setEnabled(false);
        return;
    }
    // done is called rather than the overridden reject, so closing after play does not run
    // C_Cancel_Click.
    done(QDialog::Accepted);
}

void ConditionScreen::C_Clear_Click()
{
    ConditionSet& set = m_panel->Set();
    ::C_Clear(set);
    m_panel->ShowSet();
    m_panel->S_WhenEnable();
    m_panel->S_DokoEnable();
    m_panel->S_WhoEnable();
    T_Add->clear();
    S_ShowCount(QString());
    m_panel->ClearLists();
    m_panel->S_DokoList();
    m_panel->S_GpList();
    m_panel->S_AgeNameList();
    S_SetList(false);
    m_panel->S_DokoList();
    m_panel->S_NameList();
    // Nothing is loaded now: changing and deleting are off, and C_New says 新規登録 again.
    C_Def->setEnabled(false);
    C_Del->setEnabled(false);
    C_New->setText(kNew);
    S_Invalidate();
}

void ConditionScreen::C_Cancel_Click()
{
    if (m_kind == ConditionScreenKind::Extract) {
        // An empty 読み込み counts as the empty name.
        const QString shown = C_Text->currentIndex() >= 0 ? C_Text->currentText() : QString();
        // Asks only when a count is shown and the typed name differs from the shown set's. For
        // example, a count of 12 with 登録名 empty and a set shown asks, while no count shown never
        // asks.
        if (!L_Cnt->text().isEmpty() && T_Add->text() != shown && !Zel_MsgAsk(this, kUnsavedQuestion)) {
            return;
        }
        // Leaving the extraction screen resets the play list to one new item and the photo count
        // to 0.
        G_PlayList = {F_NewPlayItem()};
        G_PhotoCount = 0;
    }
    // Every kind ends as Rejected here.
    done(QDialog::Rejected);
}
