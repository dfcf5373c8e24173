/*
 * Runs the people register. refresh fills the list with persons filtered by the C_Cyois group and
 * ordered by C_Sort, keeping their ids in m_personIds, and a click reads the chosen person back
 * into the boxes. The birth date can be typed three ways. When one of these boxes loses the focus
 * to another control of the screen, boxLeft runs the matching calendar routine, whose result
 * rewrites the other boxes. New ids come from the highest id of the last refresh. A deletion needs
 * a use check that reports the person free. Every successful write ends in afterWrite re-reading
 * the list.
 */
#include "Form_PeopleRegister.h"

#include "EraTable.h"
#include "Form_GroupRegister.h"

#include "db/Zel_ConstDef.h"
#include "platform/BusyPointer.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString kNew = u"新規登録"_s;
const QString kQuote = u"引用登録"_s;
// First item of C_Gengou, standing for no era; era k of m_eras is item k + 1.
const QString kNone = u"なし"_s;
// First item of the group filter: no group restriction.
const QString kAll = u"すべて"_s;
// Shown alone in C_Group when グループDB has no rows.
const QString kNoGroupItem = u"ｸﾞﾙｰﾌﾟを登録して下さい。"_s;
const QString kEmptyNameNew = u"名前を入力して下さい。"_s;
const QString kEmptyNameChange = u"だれ？を入力して下さい。"_s;
const QString kDuplicate = u"同一名があるため、登録できません。"_s;
const QString kNoBirthDate = u"生年月日を入力しないと年齢算出が行えません。　続行しますか。"_s;
const QString kNoGroup = u"グループ追加を行って下さい。"_s;
const QString kInUse = u"他で使用されているため、削除できません｡"_s;
const QString kEndQuestion = u"だれ？が登録されてません。　終了しますか。"_s;
// Failed writes are reported; the refresh before the message shows what the table really holds.
const QString kInsertFailed = u"登録できませんでした。"_s;
const QString kUpdateFailed = u"変更できませんでした。"_s;
const QString kDeleteFailed = u"削除できませんでした。"_s;

// One opener for the whole program, kept in a function-local static; it is empty until
// SetFacesOpener is called.
Form_PeopleRegister::FacesOpener& facesOpener()
{
    static Form_PeopleRegister::FacesOpener opener;
    return opener;
}
} // namespace

// The faces button's visibility is set when a screen is built, so an opener set later shows only
// on screens built afterwards; S_Faces_Click checks again at click time.
void Form_PeopleRegister::SetFacesOpener(FacesOpener opener)
{
    facesOpener() = std::move(opener);
}

Form_PeopleRegister::Form_PeopleRegister(QWidget* parent) : RegisterDialog(parent), m_table(m_db)
{
    setObjectName(u"Form_登場人物登録"_s);
    setWindowTitle(u"だれ"_s);
    buildControls();
    m_faces->setVisible(bool(facesOpener()));

    Zel_CentreOnScreen(this);
    m_skipListClick = false;
    m_noGroup = false;
    S_DBOpen(m_db);
    // Eras and groups are loaded before refresh, which reads the group filter and m_groupIds and
    // resets C_Gengou.
    loadEras();
    loadGroups();
    refresh();
    // With G_FromInput at 1 the delete button is hidden, and 削除MSG, placed on the same spot, shows
    // instead.
    if (G_FromInput == 1) {
        m_del->hide();
        m_delMsg->show();
    }
}

bool Form_PeopleRegister::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After the event, so that a mouse press placing the cursor does not undo the selection.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of this screen counts as leaving a box: not a message box
        // or another window taking over, nor a choice box opening its list.
        // Nor a move to 終了: leaving the screen asks its own question, and a message here would eat
        // the click.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toEnd = QApplication::focusWidget() == m_end;
        // isVisible leaves out focus lost while the screen is hidden or closing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() &&
            !toEnd) {
            boxLeft(watched);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form_PeopleRegister::boxLeft(QObject* box)
{
    const bool dateBox = box == m_yyyy || box == m_mm || box == m_dd;
    const bool eraBox = box == m_waYY || box == m_gengou;
    // The name box is filtered too, but it is neither a date box, an era box nor the age box, so
    // it returns here.
    if (!dateBox && !eraBox && box != m_age) {
        return;
    }
    // Entries unchanged since the last refusal are not checked again. For example, a month of 13
    // is refused on leaving the month box; leaving the day box next without changing anything
    // brings no second message.
    if (!m_refusedDate.isEmpty() && dateEntries() == m_refusedDate) {
        return;
    }
    // The Western boxes recompute from year, month and day, the era boxes from era and era year,
    // and the age box from the age; a success forgets the refused entries.
    const bool ok = dateBox ? F_YYYY_Chg() : eraBox ? F_Wa_Chg() : F_Age_Chg();
    m_refusedDate = ok ? QStringList() : dateEntries();
}

QStringList Form_PeopleRegister::dateEntries() const
{
    // The era goes in as its item index, so choosing another era alone counts as a change.
    return {QString::number(m_gengou->currentIndex()),
            m_waYY->text(),
            m_yyyy->text(),
            m_mm->text(),
            m_dd->text(),
            m_age->text()};
}

void Form_PeopleRegister::advanceTo(QWidget* next)
{
    // A combo box such as C_Sex just takes the focus; only a line edit also gets its text
    // selected.
    next->setFocus(Qt::TabFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(next)) {
        box->selectAll();
    }
}

void Form_PeopleRegister::T_YYYY_Change()
{
    // Connected to textEdited, so only typing reaches here; four characters of year move the focus
    // to the month box.
    if (m_yyyy->text().trimmed().size() >= 4) {
        advanceTo(m_mm);
    }
}

void Form_PeopleRegister::T_MM_Change()
{
    if (m_mm->text().trimmed().size() >= 2) {
        advanceTo(m_dd);
    }
}

void Form_PeopleRegister::T_DD_Change()
{
    if (m_dd->text().trimmed().size() >= 2) {
        // A full day moves the focus on to the sex choice.
        advanceTo(m_sex);
    }
}

void Form_PeopleRegister::applyDate(const DateResult& r)
{
    // Only the parts the result carries are written; the others keep their text. setText does not
    // emit textEdited, so these writes never move the focus.
    if (r.year) {
        m_yyyy->setText(*r.year);
    }
    if (r.month) {
        m_mm->setText(*r.month);
    }
    if (r.day) {
        m_dd->setText(*r.day);
    }
    if (r.era) {
        m_gengou->setCurrentIndex(*r.era);
    }
    if (r.eraYear) {
        m_waYY->setText(*r.eraYear);
    }
    if (r.age) {
        m_age->setText(*r.age);
    }
}

bool Form_PeopleRegister::showDate(const DateResult& r)
{
    // The computed parts are written back even when the routine refuses, before its message is
    // shown.
    applyDate(r);
    if (!r.ok) {
        Zel_MsgError(this, r.message);
    }
    return r.ok;
}

bool Form_PeopleRegister::F_YYYY_Chg()
{
    return showDate(F_YYYY_Chg_People(m_yyyy->text(), m_mm->text(), m_dd->text(), m_eras));
}

bool Form_PeopleRegister::F_Wa_Chg()
{
    // The free routine is named with ::, since the unqualified name would find this member
    // instead.
    return showDate(::F_Wa_Chg(m_gengou->currentIndex(), m_waYY->text(), m_mm->text(), m_dd->text(), m_eras));
}

bool Form_PeopleRegister::F_Age_Chg()
{
    return showDate(::F_Age_Chg(m_age->text(), m_mm->text(), m_dd->text(), m_eras));
}

QString Form_PeopleRegister::F_AgeMonths(const QString& yearText)
{
    // Forwards to the free routine of the same name; nothing of the screen is used.
    return ::F_AgeMonths(yearText);
}

void Form_PeopleRegister::loadEras()
{
    m_gengou->clear();
    // On a failed read C_Gengou stays empty, without even なし.
    if (!F_EraListRead(m_db, m_eras)) {
        return;
    }
    m_gengou->addItem(kNone);
    for (const Era& era : std::as_const(m_eras)) {
        m_gengou->addItem(era.name);
    }
    m_gengou->setCurrentIndex(0);
}

void Form_PeopleRegister::loadGroups()
{
    // Filling the boxes is no choice of the user's.
    const QSignalBlocker blockCyois(m_cyois);
    // Only C_Cyois is connected to a handler, so C_Group is filled without a blocker.
    m_cyois->clear();
    m_group->clear();
    m_groupIds.clear();
    RegisterRows rows;
    // A failed read leaves both boxes and m_groupIds empty and m_noGroup as it was.
    if (!RegisterTable(GroupRegisterConfig(), m_db).Read(rows)) {
        return;
    }
    // With no groups the filter stays empty and C_Group shows only the request to register one;
    // S_New refuses until a group exists.
    if (rows.entries.isEmpty()) {
        m_group->addItem(kNoGroupItem);
        m_group->setCurrentIndex(0);
        m_noGroup = true;
        return;
    }
    m_noGroup = false;
    // すべて comes first, so group k is filter item k + 1 but C_Group item k.
    m_cyois->addItem(kAll);
    for (const RegisterEntry& entry : std::as_const(rows.entries)) {
        m_cyois->addItem(entry.name);
        m_group->addItem(entry.name);
        m_groupIds.push_back(entry.id);
    }
    m_cyois->setCurrentIndex(0);
    m_group->setCurrentIndex(0);
}

void Form_PeopleRegister::refresh()
{
    m_list->clear();
    m_personIds.clear();
    for (QLineEdit* box : {m_name, m_yyyy, m_mm, m_dd, m_waYY, m_age}) {
        box->clear();
    }
    m_gengou->setCurrentIndex(0);
    if (!m_noGroup) {
        m_group->setCurrentIndex(0);
    }

    Int16 highest = 0;
    int count = 0;
    if (!m_table.ReadHighest(highest, count)) {
        // Without the highest id no new id can be given safely.
        m_highest.reset();
        return;
    }
    m_highest = highest;
    // With no persons there is nothing to list and nothing to change or delete.
    if (count == 0) {
        m_update->setEnabled(false);
        m_del->setEnabled(false);
        return;
    }
    // Item 0 of C_Sort is 生年月日順; any other item orders by name.
    const PersonOrder order = m_sort->currentIndex() != 0 ? PersonOrder::Name : PersonOrder::BirthDate;
    std::optional<std::int32_t> group;
    const int filter = m_cyois->currentIndex();
    // Filter item 0 is すべて and leaves group empty; item 2, for example, selects m_groupIds[1]. An
    // index beyond the loaded groups also lists everyone.
    if (filter > 0 && filter <= m_groupIds.size()) {
        group = m_groupIds[filter - 1];
    }
    QVector<RegisterEntry> people;
    if (!m_table.ReadList(group, order, people)) {
        return;
    }
    for (const RegisterEntry& person : std::as_const(people)) {
        m_list->addItem(person.name);
        m_personIds.push_back(person.id);
    }
    m_update->setEnabled(false);
    m_del->setEnabled(false);
}

void Form_PeopleRegister::C_Cyois_Click()
{
    // The flag swallows one call only and is then cleared.
    if (m_skipListClick) {
        m_skipListClick = false;
        return;
    }
    refresh();
}

void Form_PeopleRegister::C_Sort_Click()
{
    if (m_skipListClick) {
        m_skipListClick = false;
        return;
    }
    refresh();
}

std::optional<std::int32_t> Form_PeopleRegister::chosenId() const
{
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const int row = m_list->row(chosen.first());
    // A list row outside m_personIds has no id behind it and counts as no choice.
    if (row < 0 || row >= m_personIds.size()) {
        return std::nullopt;
    }
    return m_personIds[row];
}

QString Form_PeopleRegister::typedName() const
{
    return F_NameText(m_name->text());
}

void Form_PeopleRegister::L_List_Click()
{
    const std::optional<std::int32_t> id = chosenId();
    if (!id) {
        return;
    }
    // The date boxes are emptied first, so a person without a birth date does not show the
    // previous person's.
    for (QLineEdit* box : {m_waYY, m_yyyy, m_mm, m_dd, m_age}) {
        box->clear();
    }
    m_name->setText(m_list->selectedItems().first()->text());
    StoredPerson person;
    // On a failed read only the name is filled in; 変更 and 削除 are still enabled.
    if (m_table.ReadPerson(*id, person)) {
        if (const std::optional<BirthDate> birth = F_StoredBirth(person)) {
            // F_AgeAndEra fills era, era year and age from the stored date; the Western boxes then
            // get the stored texts as they are.
            applyDate(F_AgeAndEra(birth->year, birth->month, birth->day, m_eras));
            m_yyyy->setText(person.year);
            m_mm->setText(person.month);
            m_dd->setText(person.day);
        } else {
            m_gengou->setCurrentIndex(0);
        }
        // A stored "0" shows item 0 (男); any other value shows item 1 (女).
        m_sex->setCurrentIndex(person.sex == u"0"_s ? 0 : 1);
        // A person without a group, or with a group that is no longer loaded, leaves C_Group where
        // it was.
        const qsizetype group = person.group ? m_groupIds.indexOf(*person.group) : -1;
        if (group >= 0) {
            m_group->setCurrentIndex(static_cast<int>(group));
        }
    }
    m_update->setEnabled(true);
    m_del->setEnabled(true);
    // The focus stays in the list, so the arrow keys keep browsing persons.
    m_new->setText(kQuote);
}

PersonFields Form_PeopleRegister::typedFields() const
{
    PersonFields fields;
    fields.name = typedName();
    fields.year = m_yyyy->text().trimmed();
    fields.month = m_mm->text().trimmed();
    fields.day = m_dd->text().trimmed();
    // The reverse of the read in L_List_Click: item 1 stores "1", item 0 stores "0".
    fields.sex = m_sex->currentIndex() == 1 ? u"1"_s : u"0"_s;
    const int group = m_group->currentIndex();
    // While グループDB is empty, C_Group holds only the request item, so no group id goes with the
    // fields.
    if (!m_noGroup && group >= 0 && group < m_groupIds.size()) {
        fields.group = m_groupIds[group];
    }
    return fields;
}

bool Form_PeopleRegister::confirmNoBirthDate()
{
    // Only the year is looked at; a year without month or day asks nothing.
    return !m_yyyy->text().trimmed().isEmpty() || Zel_MsgAsk(this, kNoBirthDate);
}

void Form_PeopleRegister::afterWrite(bool written, const QString& failure)
{
    if (!written) {
        // What was typed stays, so the user can try again.
        Zel_MsgError(this, failure);
        m_name->setFocus();
        return;
    }
    // refresh already empties the text boxes and resets the era; sex and group also go back to
    // their first items here.
    refresh();
    for (QLineEdit* box : {m_name, m_yyyy, m_mm, m_dd, m_waYY, m_age}) {
        box->clear();
    }
    m_gengou->setCurrentIndex(0);
    m_sex->setCurrentIndex(0);
    m_group->setCurrentIndex(0);
    m_name->setFocus();
    m_new->setText(kNew);
}

void Form_PeopleRegister::S_New_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, kEmptyNameNew);
        return;
    }
    QVector<RegisterEntry> people;
    // When the names cannot be read, the duplicate check is skipped and the save goes on.
    if (m_table.ReadNames(people) && F_NameTaken(people, name)) {
        Zel_MsgError(this, kDuplicate);
        return;
    }
    // The Western date is checked before the birth-date question, and the group check comes only
    // after both.
    if (!F_YYYY_Chg() || !confirmNoBirthDate()) {
        return;
    }
    if (m_noGroup) {
        Zel_MsgError(this, kNoGroup);
        return;
    }
    // There is no id without a highest id from the last refresh, or when F_NextId gives none; the
    // write then counts as failed and its message is shown.
    const std::optional<Int16> id = m_highest ? F_NextId(*m_highest) : std::nullopt;
    const bool written = id && m_table.Insert(*id, typedFields());
    afterWrite(written, kInsertFailed);
}

void Form_PeopleRegister::S_UpDate_Click()
{
    const QString name = typedName();
    if (name.isEmpty()) {
        Zel_MsgError(this, kEmptyNameChange);
        return;
    }
    const std::optional<std::int32_t> id = chosenId();
    // Without a chosen person the click does nothing, and no message is shown.
    if (!id || !F_YYYY_Chg()) {
        return;
    }
    QVector<RegisterEntry> people;
    if (m_table.ReadNames(people)) {
        // A successful read that finds no names at all ends the change silently.
        if (people.isEmpty()) {
            return;
        }
        // The chosen id goes along with the name, so the check can tell the person being changed
        // from the others.
        if (F_NameTaken(people, name, id)) {
            Zel_MsgError(this, kDuplicate);
            return;
        }
    }
    if (!confirmNoBirthDate()) {
        return;
    }
    afterWrite(m_table.Update(*id, typedFields()), kUpdateFailed);
}

void Form_PeopleRegister::S_Del_Click()
{
    const std::optional<std::int32_t> id = chosenId();
    if (!id) {
        return;
    }
    // Starts as a failed read, so anything but a completed check keeps the person.
    UseResult use = UseResult::ReadFailed;
    {
        // Every photo's persons are read through: a while on a large album.
        const Zel_BusyPointer busy;
        const Zel_KeepPainting painting(m_db);
        use = m_table.CheckUse(*id);
    }
    if (use == UseResult::InUse) {
        Zel_MsgError(this, kInUse);
        return;
    }
    // Without a use check that could be read, nothing is deleted.
    afterWrite(use == UseResult::Free && m_table.Remove(*id), kDeleteFailed);
}

void Form_PeopleRegister::S_Group_Add_Click()
{
    // G_FromInputGroup is set only when G_FromInput is 1, and it is reset to 0 once the group
    // screen has closed.
    if (G_FromInput == 1) {
        G_FromInputGroup = 1;
    }
    {
        // The group screen runs modally and is destroyed at the end of the block, before the
        // groups are read again.
        Form_GroupRegister groups(this);
        groups.exec();
    }
    G_FromInputGroup = 0;
    // loadGroups blocks C_Cyois's signals, so the skip flag is taken by the direct call below.
    m_skipListClick = true;
    loadGroups();
    // The filter is back at すべて: that counts as its click, which the skip flag swallows, so the
    // list and the boxes being filled in stay as they are.
    if (m_cyois->count() > 0) {
        // The call consumes the skip flag without refreshing, so the persons list stays as it was.
        C_Cyois_Click();
    }
}

void Form_PeopleRegister::S_Faces_Click()
{
    // The faces screen names persons on photos: not while the album is locked.
    if (G_Lock == 1 || !facesOpener()) {
        return;
    }
    // The opener may come back here to add a person: a copy stays whole meanwhile.
    const FacesOpener open = facesOpener();
    open(this);
    // The list is read again after the faces screen returns, since persons may have been added
    // meanwhile.
    refresh();
}

void Form_PeopleRegister::S_End_Click()
{
    // The question only comes when the name box holds something; No keeps the screen open.
    if (!typedName().isEmpty() && !Zel_MsgAsk(this, kEndQuestion)) {
        return;
    }
    close();
}
