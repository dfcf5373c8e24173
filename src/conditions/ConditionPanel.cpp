/*
 * Keeps the condition controls, the condition set and the album-derived pick lists in step: the
 * list fillers refill candidate rows from the database through the free functions of the same
 * names, the Enable handlers gate controls by the set's switches and modes, and ShowSet copies a
 * set back into the controls with signals blocked. Each pick list pair shares its four buttons
 * through connectPick, whose lambdas and the focus-driven choosers in m_choosers decide which
 * side's buttons are live. Every change that affects the result ends in S_Invalidate, which emits
 * invalidated.
 */
#include "ConditionPanel.h"

#include "master/Calendar.h"
#include "master/EraTable.h"
#include "platform/Messages.h"
#include "platform/PictureChoice.h"
#include "platform/Pictures.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kFullMessage = u"選択できるのは50件までです。"_s;

// Applies one enabled state to each widget of a mode's line, so a whole mode is switched in one
// call.
void enableAll(const QList<QWidget*>& widgets, bool on)
{
    for (QWidget* w : widgets) {
        w->setEnabled(on);
    }
}
} // namespace

// findChild searches the whole subtree by objectName and yields nullptr when no control has that
// name.
QWidget* ConditionPanel::Control(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// ---- Enabling -----------------------------------------------------------------------------------

void ConditionPanel::S_WhenEnable()
{
    const bool on = m_set.T_When;
    // The era combo and its label exist only on the extraction screen; elsewhere both pointers
    // stay null.
    if (m_gengou) {
        m_gengou->setEnabled(on);
        m_gengouLabel->setEnabled(on);
    }
    for (int i = 0; i < 5; ++i) {
        m_option1[i]->setEnabled(on);
        enableAll(m_whenModes[i], on && int(m_set.Option1) == i);
    }
    S_Invalidate();
}

void ConditionPanel::S_DokoEnable()
{
    const bool on = m_set.T_Where;
    m_doko.moto->setEnabled(on);
    m_doko.saki->setEnabled(on);
    m_whereLabel->setEnabled(on);
    // While on, the buttons are left alone: the side lambda in connectPick enables them when an
    // item of either list becomes current.
    if (!on) {
        for (QPushButton* b : {m_doko.add, m_doko.del, m_doko.addAll, m_doko.delAll}) {
            b->setEnabled(false);
        }
    }
    S_Invalidate();
}

void ConditionPanel::S_WhoEnable()
{
    const bool on = m_set.T_Who;
    for (int i = 0; i < 3; ++i) {
        m_option2[i]->setEnabled(on);
        enableAll(m_whoModes[i], on && int(m_set.Option2) == i);
    }
    // Buttons are forced off outside the name mode; in that mode their state is left to the list
    // choice, as for the なに lists.
    if (!on || m_set.Option2 != WhoMode::Name) {
        for (QPushButton* b : {m_name.add, m_name.del, m_name.addAll, m_name.delAll}) {
            b->setEnabled(false);
        }
    }
    S_Invalidate();
}

// ---- Lists --------------------------------------------------------------------------------------

void ConditionPanel::fillChosen(QListWidget* list, const ChosenList& chosen)
{
    list->clear();
    list->addItems(chosen.Names());
}

void ConditionPanel::S_DokoList()
{
    // The qualified call reaches the free function that reads the candidates, not this member. On
    // a failed read the candidate list stays empty and the chosen list is not refilled.
    m_doko.moto->clear();
    if (!::S_DokoList(m_db, m_set.DokoSaki, m_dokoMoto)) {
        S_Invalidate();
        return;
    }
    for (const ListRow& row : std::as_const(m_dokoMoto)) {
        m_doko.moto->addItem(row.name);
    }
    fillChosen(m_doko.saki, m_set.DokoSaki);
    // With no candidates, nothing can be added, whatever list was last chosen.
    if (m_dokoMoto.isEmpty()) {
        m_doko.add->setEnabled(false);
        m_doko.addAll->setEnabled(false);
    }
    S_Invalidate();
}

void ConditionPanel::S_NameList()
{
    m_name.moto->clear();
    const bool read = ::S_NameList(m_db, m_set, m_nameMoto);
    // Refilling clears both lists, so no item is current and no side is chosen; every button stays
    // off until one is.
    for (QPushButton* b : {m_name.add, m_name.del, m_name.addAll, m_name.delAll}) {
        b->setEnabled(false);
    }
    if (!read) {
        S_Invalidate();
        return;
    }
    for (const ListRow& row : std::as_const(m_nameMoto)) {
        m_name.moto->addItem(row.name);
    }
    fillChosen(m_name.saki, m_set.NameSaki);
    S_Invalidate();
}

void ConditionPanel::S_GpList()
{
    {
        // The blocker is scoped so that it is lifted before the names are refilled.
        const QSignalBlocker blocker(m_gp);
        m_gp->clear();
        if (!::S_GpList(m_db, m_groups)) {
            S_Invalidate();
            return;
        }
        for (const ListRow& row : std::as_const(m_groups)) {
            m_gp->addItem(row.name);
        }
        m_gp->setCurrentIndex(0);
    }
    // A failed read returns above, before C_gp is reset and the names are refilled.
    m_set.C_gp = 0;
    S_NameList();
    S_Invalidate();
}

void ConditionPanel::S_AgeNameList()
{
    const QSignalBlocker blocker(m_nameAge);
    m_nameAge->clear();
    ::S_AgeNameList(m_db, m_set, m_agePersons);
    for (const ListRow& row : std::as_const(m_agePersons)) {
        m_nameAge->addItem(row.name);
    }
    // An empty list shows no item; C_name_Age is not touched here, ChooseAgePerson sets it.
    m_nameAge->setCurrentIndex(m_agePersons.isEmpty() ? -1 : 0);
    S_Invalidate();
}

void ConditionPanel::ChooseAgePerson(Int16 id)
{
    // Linear search by id; a match selects the item without signals and records the id.
    for (qsizetype i = 0; i < m_agePersons.size(); ++i) {
        if (m_agePersons[i].id == id) {
            const QSignalBlocker blocker(m_nameAge);
            m_nameAge->setCurrentIndex(int(i));
            m_set.C_name_Age = id;
            return;
        }
    }
    // No match: the id of the item still shown is kept instead. With ids {3, 7} shown at index 0
    // and id 9 asked for, C_name_Age becomes 3; with nothing shown it becomes 0.
    const int shown = m_nameAge->currentIndex();
    m_set.C_name_Age = shown >= 0 && shown < m_agePersons.size() ? m_agePersons[shown].id : Int16(0);
}

void ConditionPanel::S_GengouList()
{
    // Only the extraction screen has the era reference list.
    if (!m_gengou) {
        return;
    }
    EraList eras;
    F_EraListRead(m_db, eras);
    const QSignalBlocker blocker(m_gengou);
    m_gengou->clear();
    m_gengou->addItems(::S_GengouList(eras));
    // The era list's read result is not checked: an empty list leaves no item current.
    m_gengou->setCurrentIndex(m_gengou->count() > 0 ? 0 : -1);
}

void ConditionPanel::S_SortList()
{
    {
        const QSignalBlocker blocker(m_sort);
        m_sort->clear();
        m_sort->addItems({u"生年月日順"_s, u"名前順"_s});
        m_sort->setCurrentIndex(0);
    }
    // Index 0 matches BirthDate, as in the activated handler, where only index 1 means Name.
    m_set.C_Sort = NameSort::BirthDate;
    S_NameList();
}

// Only widgets and candidate rows are emptied; the chosen lists inside m_set keep their entries.
void ConditionPanel::ClearLists()
{
    m_doko.moto->clear();
    m_doko.saki->clear();
    m_name.moto->clear();
    m_name.saki->clear();
    m_dokoMoto.clear();
    m_nameMoto.clear();
}

void ConditionPanel::ShowSet()
{
    // The set is the source here: nothing written below may write back into it.
    const ConditionSet set = m_set;
    // The group blockers stop idToggled; the per-button blockers in put stop toggled. Checking one
    // radio of an exclusive pair unchecks the other, whose toggled(false) handlers return without
    // writing.
    const QSignalBlocker whenModes(m_option1Group);
    const QSignalBlocker whoModes(m_option2Group);
    for (const auto& [box, field] : std::as_const(m_boxFields)) {
        const QSignalBlocker blocker(box);
        box->setText(set.*field);
    }
    auto put = [](QAbstractButton* b, bool on) {
        const QSignalBlocker blocker(b);
        b->setChecked(on);
    };
    put(m_when, set.T_When);
    put(m_option1[int(set.Option1)], true);
    for (int k = 0; k < 4; ++k) {
        put(m_siki[k], set.T_siki_i[k]);
    }
    put(m_where, set.T_Where);
    put(m_who, set.T_Who);
    put(m_option2[int(set.Option2)], true);
    // Only the true side of each pair is checked; exclusivity clears its partner. Enabling is not
    // redone here: the three Enable handlers apply it, and no invalidated is emitted.
    put(set.O_Or ? m_or : m_and, true);
    put(m_age, set.T_Age);
    put(set.T_Sex_Man ? m_man : m_woman, true);
    put(m_okiniiri, set.T_okiniiri);
    put(set.O_Sort_123 ? m_sort123 : m_sort321, true);
    fillChosen(m_doko.saki, set.DokoSaki);
    fillChosen(m_name.saki, set.NameSaki);
}

// ---- Pick lists ---------------------------------------------------------------------------------

void ConditionPanel::connectPick(Pick& pick, ChosenList ConditionSet::*chosen, QVector<ListRow>* candidates,
                                 void (ConditionPanel::*refill)())
{
    // A copy, so each lambda captures the six widget pointers by value rather than a reference to
    // the member.
    const Pick p = pick;
    // A list's current item chooses its side, however it became current (click, arrow keys, a
    // screen reader); so does the focus coming back to a list whose item is still current. Only a
    // change of choice invalidates the last pickup: passing through a list by Tab does not.
    auto side = [this, p](QListWidget* list, bool moving) {
        // A list with no current item, or disabled by its group, chooses nothing.
        if (list->currentRow() < 0 || !list->isEnabled()) {
            return;
        }
        const bool moto = list == p.moto;
        // Computed before the buttons change: focusing the candidate list while add is already on
        // and del off gives false, so a Tab pass does not invalidate.
        const bool changed = p.add->isEnabled() != moto || p.addAll->isEnabled() != moto ||
                             p.del->isEnabled() == moto || p.delAll->isEnabled() == moto;
        p.add->setEnabled(moto);
        p.addAll->setEnabled(moto);
        p.del->setEnabled(!moto);
        p.delAll->setEnabled(!moto);
        if (moving || changed) {
            S_Invalidate();
        }
    };
    auto chooseMoto = [side, p] { side(p.moto, true); };
    auto chooseSaki = [side, p] { side(p.saki, true); };
    connect(p.moto, &QListWidget::currentRowChanged, this, chooseMoto);
    connect(p.saki, &QListWidget::currentRowChanged, this, chooseSaki);
    // Focus-driven choosers, looked up by list in eventFilter, pass moving as false.
    m_choosers.insert(p.moto, [side, p] { side(p.moto, false); });
    m_choosers.insert(p.saki, [side, p] { side(p.saki, false); });
    for (QListWidget* list : {p.moto, p.saki}) {
        list->installEventFilter(this);
        // A selection made without moving the current item (a screen reader's) makes it current.
        connect(list, &QListWidget::itemSelectionChanged, this, [list] {
            const QList<QListWidgetItem*> picked = list->selectedItems();
            if (picked.size() == 1 && picked.first() != list->currentItem()) {
                list->setCurrentItem(picked.first());
            }
        });
    }
    // Row is checked against the candidate rows, which were filled in the same order as the list's
    // items.
    connect(p.add, &QPushButton::clicked, this, [this, p, chosen, candidates, refill] {
        const int row = p.moto->currentRow();
        if (row < 0 || row >= candidates->size()) {
            return;
        }
        if ((m_set.*chosen).Count() >= kMaxChosen) {
            Zel_MsgError(window(), kFullMessage);
            return;
        }
        // The refill (S_DokoList or S_NameList) rebuilds both lists, so no item stays current and
        // the add buttons are turned off again.
        F_AddChosen(m_set.*chosen, (*candidates)[row]);
        (this->*refill)();
        p.add->setEnabled(false);
        p.addAll->setEnabled(false);
        S_Invalidate();
    });
    connect(p.addAll, &QPushButton::clicked, this, [this, p, chosen, candidates, refill] {
        // Room is taken before adding, so the message shows when more candidates were offered than
        // there was room for: 8 candidates with room for 5 show it.
        const qsizetype room = kMaxChosen - (m_set.*chosen).Count();
        F_AddAllChosen(m_set.*chosen, *candidates);
        if (candidates->size() > room) {
            Zel_MsgError(window(), kFullMessage);
        }
        (this->*refill)();
        p.add->setEnabled(false);
        p.addAll->setEnabled(false);
        S_Invalidate();
    });
    connect(p.del, &QPushButton::clicked, this, [this, p, chosen, refill] {
        F_RemoveChosen(m_set.*chosen, p.saki->currentRow());
        (this->*refill)();
        p.del->setEnabled(false);
        p.delAll->setEnabled(false);
        S_Invalidate();
    });
    connect(p.delAll, &QPushButton::clicked, this, [this, p, chosen, refill] {
        F_RemoveAllChosen(m_set.*chosen);
        (this->*refill)();
        p.del->setEnabled(false);
        p.delAll->setEnabled(false);
        S_Invalidate();
    });
}

// Focus entering a pick list re-runs its side choice; focus entering a number box selects its text
// and invalidates, since typing alone only writes the set.
bool ConditionPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (const auto chooser = m_choosers.constFind(watched); chooser != m_choosers.cend()) {
            (*chooser)();
        }
        for (QLineEdit* box : std::as_const(m_numberBoxes)) {
            if (box == watched) {
                // After the event, so that the click placing the cursor does not undo it.
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
                S_Invalidate();
                break;
            }
        }
    }
    // The event is always passed on, so focus handling by the widgets themselves still happens.
    return QWidget::eventFilter(watched, event);
}
