/*
 * Builds and runs the person lists shared by the inputs: candidates in L_Moto, chosen persons in
 * L_Saki and, for a photo, the common persons in L_Kyotu for information. The chosen persons are
 * reached through target(), which gives the photo's slots or the common ones according to
 * PickerMode. Each add or remove changes those slots and then calls refresh. refresh rebuilds the
 * chosen list before the candidate list, which filters against it, and then emits personsChanged.
 * The いつ入力補助 boxes offer birth dates of the chosen and common persons, and HojyoDate derives a
 * date from them. Open fills everything first; StoreKeep saves the group and order when Keep is
 * ticked.
 */
#include "PersonPicker.h"

#include "master/Form_PeopleRegister.h"
#include "master/RegisterTable.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kAll = u"すべて"_s;
const QString kHojyoHeader = u"氏名を選んでください｡"_s;
const QString kFullCommon = u"共通登場人(物)は５０人までです。"_s;
const QString kFullPhoto = u"登場人(物)は共通と個別を合わせて５０人までです。"_s;

// G_FromInput is 1 exactly while the people register is open from here, however it closes.
class FromInputGuard {
public:
    FromInputGuard() { G_FromInput = 1; }
    ~FromInputGuard() { G_FromInput = 0; }
    FromInputGuard(const FromInputGuard&) = delete;
    FromInputGuard& operator=(const FromInputGuard&) = delete;
};

QLabel* makeLabel(QWidget* form, const QString& name, const QString& text, QPoint at, int width)
{
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    Zel_Place(label, at.x(), at.y() + 30, width, 300);
    return label;
}

QComboBox* makeChoice(QWidget* form, const QString& name, QPoint at, int width)
{
    auto* box = new QComboBox(form);
    box->setObjectName(name);
    Zel_Place(box, at.x(), at.y(), width, 360);
    return box;
}

QListWidget* makeList(QWidget* form, const QString& name, QPoint at, int width, int height)
{
    auto* list = new QListWidget(form);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    Zel_Place(list, at.x(), at.y(), width, height);
    return list;
}

PictureButton* makeButton(QWidget* form, const QString& name, const QString& text, const QString& spoken,
                          QPoint at, int width)
{
    auto* button = new PictureButton(text, form);
    button->setObjectName(name);
    button->setFace(QString::fromUtf16(kButtonFace));
    // Auto-default is off, so the button does not become the dialog's default when it has focus.
    button->setAutoDefault(false);
    button->setAccessibleName(spoken);
    Zel_Place(button, at.x(), at.y(), width, 450);
    return button;
}

} // namespace

PersonPicker::PersonPicker(QWidget* form, Zel_DBAccess& db, PickerMode mode, int photo,
                           const PickerLayout& layout)
    : QObject(form), m_form(form), m_db(db), m_mode(mode), m_photo(photo)
{
    buildControls(layout);
}

void PersonPicker::buildControls(const PickerLayout& layout)
{
    const QPoint o = layout.lists;
    // In Photo mode the right side is split into the common list and the photo's own list. In the
    // other mode L_Saki holds the common persons at full height.
    const bool photo = m_mode == PickerMode::Photo;
    auto at = [o](int x, int y) { return o + QPoint(x, y); };

    QLabel* groupLabel = makeLabel(m_form, u"Label9(0)"_s, u"グループ"_s, at(0, 0), 840);
    m_cyois = makeChoice(m_form, u"C_Cyois"_s, at(840, 0), 2280);
    groupLabel->setBuddy(m_cyois);
    QLabel* sortLabel = makeLabel(m_form, u"Label9(1)"_s, u"並び順"_s, at(4200, 0), 720);
    m_sort = makeChoice(m_form, u"C_Sort"_s, at(4920, 0), 2400);
    sortLabel->setBuddy(m_sort);

    m_moto = makeList(m_form, u"L_Moto"_s, at(0, 780), 3120, 3000);
    m_moto->setAccessibleName(u"選べる人"_s);
    if (photo) {
        QLabel* kyotuLabel = makeLabel(m_form, u"Label2"_s, u"共通登場人(物)"_s, at(4200, 420), 3120);
        m_kyotu = makeList(m_form, u"L_Kyotu"_s, at(4200, 780), 3120, 1200);
        // Shown for information: the common persons are changed on the common input only.
        m_kyotu->setSelectionMode(QAbstractItemView::NoSelection);
        kyotuLabel->setBuddy(m_kyotu);
        m_kyotu->setAccessibleName(kyotuLabel->text());
        QLabel* sakiLabel = makeLabel(m_form, u"Label1"_s, u"個別登場人(物)"_s, at(4200, 2040), 3120);
        m_saki = makeList(m_form, u"L_Saki"_s, at(4200, 2400), 3120, 1380);
        sakiLabel->setBuddy(m_saki);
        m_saki->setAccessibleName(sakiLabel->text());
    } else {
        QLabel* sakiLabel = makeLabel(m_form, u"Label1"_s, u"共通登場人(物)"_s, at(4200, 420), 3120);
        m_saki = makeList(m_form, u"L_Saki"_s, at(4200, 780), 3120, 3000);
        sakiLabel->setBuddy(m_saki);
        m_saki->setAccessibleName(sakiLabel->text());
    }

    m_add = makeButton(m_form, u"C_Add"_s, u"＞"_s, u"選んだ人を追加"_s, at(3300, 1020), 720);
    m_addAll = makeButton(m_form, u"C_Add_All"_s, u"＞＞"_s, u"全員を追加"_s, at(3300, 1620), 720);
    m_del = makeButton(m_form, u"C_Del"_s, u"＜"_s, u"選んだ人を外す"_s, at(3300, 2400), 720);
    m_delAll = makeButton(m_form, u"C_Del_All"_s, u"＜＜"_s, u"全員を外す"_s, at(3300, 3000), 720);

    m_keep = new QCheckBox(u"現在のグループ、並び順をキープ"_s, m_form);
    m_keep->setObjectName(u"Keep"_s);
    Zel_Place(m_keep, o.x(), o.y() + 3930, 4200, 360);
    m_manAdd = makeButton(m_form, u"S_Man_Add"_s, u"だれ追加"_s, u"だれ追加"_s, at(5400, 3900), 1920);

    const QPoint h = layout.help;
    auto hat = [h](int x) { return h + QPoint(x, 0); };
    QLabel* helpLabel = makeLabel(m_form, layout.helpLabel, u"いつ入力補助"_s, hat(0), 1440);
    m_hojyoName = makeChoice(m_form, u"C_hojyo_name"_s, hat(1440), 2400);
    helpLabel->setBuddy(m_hojyoName);
    m_hojyoName->setAccessibleName(u"いつ入力補助の氏名"_s);
    m_hojyoAge = makeChoice(m_form, u"C_hojyo_Age"_s, hat(3960), 1200);
    m_hojyoAge->setAccessibleName(u"年齢"_s);
    m_hojyoMM = makeChoice(m_form, u"C_hojyo_MM"_s, hat(5280), 1200);
    m_hojyoMM->setAccessibleName(u"ヶ月"_s);
    makeLabel(m_form, layout.afterLabel, u"くらい"_s, hat(6600), 720);

    // Fill and clear the boxes without signals; only a user's choice acts.
    connect(m_cyois, &QComboBox::activated, this, &PersonPicker::C_Cyois_Click);
    connect(m_sort, &QComboBox::activated, this, &PersonPicker::C_Sort_Click);
    connect(m_moto, &QListWidget::itemClicked, this, &PersonPicker::L_Moto_Click);
    // Selection changes also reach the click handlers, so moving through a list with the keyboard
    // enables the buttons as well.
    connect(m_moto, &QListWidget::itemSelectionChanged, this, &PersonPicker::L_Moto_Click);
    connect(m_saki, &QListWidget::itemClicked, this, &PersonPicker::L_Saki_Click);
    connect(m_saki, &QListWidget::itemSelectionChanged, this, &PersonPicker::L_Saki_Click);
    connect(m_add, &QPushButton::clicked, this, &PersonPicker::C_Add_Click);
    connect(m_addAll, &QPushButton::clicked, this, &PersonPicker::C_Add_All_Click);
    connect(m_del, &QPushButton::clicked, this, &PersonPicker::C_Del_Click);
    connect(m_delAll, &QPushButton::clicked, this, &PersonPicker::C_Del_All_Click);
    connect(m_manAdd, &QPushButton::clicked, this, &PersonPicker::S_Man_Add_Click);
    connect(m_hojyoName, &QComboBox::activated, this, &PersonPicker::C_hojyo_name_Click);
    connect(m_hojyoAge, &QComboBox::activated, this, &PersonPicker::C_hojyo_Age_Click);
    connect(m_hojyoMM, &QComboBox::activated, this, &PersonPicker::C_hojyo_MM_Click);

    // The buttons and the age and month boxes start disabled; refresh and the help name choice
    // enable them later.
    for (PictureButton* b : {m_add, m_addAll, m_del, m_delAll}) {
        b->setEnabled(false);
    }
    m_hojyoAge->setEnabled(false);
    m_hojyoMM->setEnabled(false);
}

QVector<QWidget*> PersonPicker::ListControls() const
{
    // The tab order of the list part. L_Kyotu exists only in Photo mode, so only then is it
    // included.
    QVector<QWidget*> order{m_cyois, m_sort, m_moto, m_add, m_addAll, m_del, m_delAll};
    if (m_kyotu) {
        order.push_back(m_kyotu);
    }
    order << m_saki << m_keep << m_manAdd;
    return order;
}

QVector<QWidget*> PersonPicker::HelpControls() const
{
    return {m_hojyoName, m_hojyoAge, m_hojyoMM};
}

PersonSlots PersonPicker::target() const
{
    return m_mode == PickerMode::Photo ? F_PhotoSlots(m_photo) : F_CommonSlots();
}

bool PersonPicker::isCommon(Int16 id) const
{
    // Common persons count as already taken only in Photo mode. In common mode the list being
    // edited is the common list itself.
    return m_mode == PickerMode::Photo && F_CommonSlots().Contains(id);
}

int PersonPicker::room() const
{
    if (m_mode == PickerMode::Photo) {
        return F_PhotoRoom(m_photo);
    }
    // room can reach 0; the add paths refuse at 0 or below with fullMessage.
    return kMaxPersons - int(F_CommonSlots().Ids().size());
}

QString PersonPicker::fullMessage() const
{
    return m_mode == PickerMode::Photo ? kFullPhoto : kFullCommon;
}

std::optional<std::int32_t> PersonPicker::chosenGroup() const
{
    const int item = m_cyois->currentIndex();
    // Item 0 is すべて, so item k maps to m_groupIds[k − 1]. すべて, or no current item, gives no group.
    if (item <= 0 || item > m_groupIds.size()) {
        return std::nullopt;
    }
    return m_groupIds[item - 1];
}

void PersonPicker::Open()
{
    // Resetting this makes the next chosen list take the read's order and refill L_Kyotu.
    m_pickedShown = false;
    S_GroupList(std::nullopt);
    {
        const QSignalBlocker blockCyois(m_cyois);
        const QSignalBlocker blockSort(m_sort);
        // A kept index beyond the rebuilt list is ignored, so すべて stays chosen.
        if (G_KeepGroup >= 0 && G_KeepGroup < m_cyois->count()) {
            m_cyois->setCurrentIndex(G_KeepGroup);
        }
        m_sort->clear();
        m_sort->addItems({u"生年月日順"_s, u"名前順"_s});
        // No order chosen yet: the chosen persons are first listed by birth date.
        m_sort->setCurrentIndex(-1);
    }
    // Two passes are made. The first, with no order chosen, lists the chosen persons by birth date
    // and marks them as shown. The second applies the kept order to the candidates, while the
    // chosen list keeps its birth-date order.
    refresh();
    {
        const QSignalBlocker blockSort(m_sort);
        m_sort->setCurrentIndex(G_KeepSort == 1 ? 1 : 0);
    }
    refresh();
}

void PersonPicker::StoreKeep() const
{
    if (!m_keep->isChecked()) {
        return;
    }
    // A box with no current item (−1) is stored as 0.
    G_KeepGroup = static_cast<Int16>(std::max(0, m_cyois->currentIndex()));
    G_KeepSort = static_cast<Int16>(std::max(0, m_sort->currentIndex()));
}

void PersonPicker::S_GroupList(std::optional<std::int32_t> choose)
{
    const QSignalBlocker block(m_cyois);
    m_cyois->clear();
    m_groupIds.clear();
    RegisterRows rows;
    if (!RegisterTable(GroupRegisterConfig(), m_db).Read(rows)) {
        // On a failed read the box and m_groupIds stay empty, without even すべて.
        return;
    }
    m_cyois->addItem(kAll);
    for (const RegisterEntry& entry : std::as_const(rows.entries)) {
        m_cyois->addItem(entry.name);
        m_groupIds.push_back(entry.id);
    }
    const qsizetype found = choose ? m_groupIds.indexOf(*choose) : -1;
    // The group is looked up by id because rows may have moved. If the group is gone, すべて is
    // chosen.
    m_cyois->setCurrentIndex(found >= 0 ? int(found) + 1 : 0);
}

void PersonPicker::clearHojyoLists()
{
    const QSignalBlocker blockAge(m_hojyoAge);
    const QSignalBlocker blockMM(m_hojyoMM);
    m_hojyoAge->clear();
    m_hojyoMM->clear();
    m_hojyoAge->setEnabled(false);
    m_hojyoMM->setEnabled(false);
}

void PersonPicker::S_PickedList()
{
    {
        const QSignalBlocker block(m_hojyoName);
        m_hojyoName->clear();
    }
    m_birthList.clear();
    clearHojyoLists();

    const PersonOrder order = m_sort->currentIndex() == 1 ? PersonOrder::Name : PersonOrder::BirthDate;
    QVector<PickerPerson> people;
    // When no people are read, the chosen slots are left untouched and the help stays empty.
    if (!F_PickerPeopleRead(m_db, std::nullopt, order, people) || people.isEmpty()) {
        m_add->setEnabled(false);
        return;
    }

    PersonSlots chosen = target();
    QVector<Int16> ids = chosen.Ids();
    QHash<Int16, QString> names;
    for (const PickerPerson& person : std::as_const(people)) {
        names.insert(person.id, person.name);
    }
    if (!m_pickedShown) {
        // First pass since opening: the chosen persons take the order of the read.
        QVector<Int16> ordered;
        for (const PickerPerson& person : std::as_const(people)) {
            // Common persons are left out of the photo's own list, even when they are also in its
            // slots.
            if (ids.contains(person.id) && !isCommon(person.id)) {
                ordered.push_back(person.id);
            }
        }
        ids = ordered;
        if (m_kyotu) {
            m_kyotu->clear();
            for (const PickerPerson& person : std::as_const(people)) {
                if (isCommon(person.id)) {
                    m_kyotu->addItem(person.name);
                }
            }
        }
    } else {
        // Persons no longer in the table drop out.
        ids.removeIf([&names](Int16 id) { return !names.contains(id); });
    }
    // Assign writes back the new order and drops missing persons, so the slots match L_Saki row
    // for row. C_Del_Click relies on this, using the row as the slot index.
    chosen.Assign(ids);
    m_saki->clear();
    for (Int16 id : std::as_const(ids)) {
        m_saki->addItem(names.value(id));
    }

    const QSignalBlocker block(m_hojyoName);
    for (const PickerPerson& person : std::as_const(people)) {
        // The help lists common and chosen persons in read order after a header item. Item k is
        // therefore m_birthList[k − 1].
        if (isCommon(person.id) || ids.contains(person.id)) {
            if (m_birthList.isEmpty()) {
                m_hojyoName->addItem(kHojyoHeader);
            }
            m_hojyoName->addItem(person.name);
            m_birthList.push_back(person);
        }
    }
}

void PersonPicker::S_CandidateList()
{
    m_moto->clear();
    m_candidateIds.clear();
    const PersonOrder order = m_sort->currentIndex() == 1 ? PersonOrder::Name : PersonOrder::BirthDate;
    QVector<PickerPerson> people;
    const bool read = F_PickerPeopleRead(m_db, chosenGroup(), order, people);
    // This is set even when the read fails, so later passes of S_PickedList keep the chosen order.
    m_pickedShown = true;
    if (!read) {
        return;
    }
    const PersonSlots chosen = target();
    // A person is a candidate only when not chosen and, in Photo mode, not common.
    auto free = [&](Int16 id) { return !chosen.Contains(id) && !isCommon(id); };
    // The faces' suggestions first, in their order; the item's own text carries the mark.
    for (Int16 id : std::as_const(m_suggested)) {
        const auto person =
            std::find_if(people.cbegin(), people.cend(), [id](const PickerPerson& p) { return p.id == id; });
        // A suggested id that is outside the read or already taken is skipped. This keeps
        // m_candidateIds parallel to the rows of L_Moto.
        if (person != people.cend() && free(id)) {
            AddSuggestedPerson(m_moto, person->name);
            m_candidateIds.push_back(id);
        }
    }
    for (const PickerPerson& person : std::as_const(people)) {
        // Suggested persons are skipped here so that none is listed twice.
        if (free(person.id) && !m_suggested.contains(person.id)) {
            m_moto->addItem(person.name);
            m_candidateIds.push_back(person.id);
        }
    }
    {
        const QSignalBlocker block(m_hojyoName);
        // The help name goes back to its header, and age and months are emptied, since the persons
        // may have changed.
        m_hojyoName->setCurrentIndex(m_hojyoName->count() > 0 ? 0 : -1);
    }
    clearHojyoLists();
}

void PersonPicker::refresh()
{
    S_PickedList();
    S_CandidateList();
    // Nothing is chosen in the rebuilt lists: only the whole-list buttons can act.
    m_add->setEnabled(false);
    m_del->setEnabled(false);
    m_addAll->setEnabled(m_moto->count() > 0);
    m_delAll->setEnabled(m_saki->count() > 0);
    Q_EMIT personsChanged();
}

void AddSuggestedPerson(QListWidget* list, const QString& name)
{
    auto* item = new QListWidgetItem(QString::fromUtf16(kSuggestedMark) + name, list);
    item->setData(Qt::AccessibleTextRole, QString(name + u"（顔からの候補）"_s));
}

void PersonPicker::SetSuggested(const QVector<Int16>& ids)
{
    // An unchanged suggestion list does nothing, which keeps the user's selection in L_Moto.
    if (ids == m_suggested) {
        return;
    }
    m_suggested = ids;
    S_CandidateList();
    m_add->setEnabled(false);
    // L_Saki is not rebuilt here, so the remove buttons keep their state.
    m_addAll->setEnabled(m_moto->count() > 0);
}

bool PersonPicker::IsOnPhoto(Int16 id) const
{
    // Id 0 always counts as not on the photo.
    return id != 0 && (target().Contains(id) || isCommon(id));
}

bool PersonPicker::AddPerson(Int16 id)
{
    // A person already on the photo, own or common, counts as added, with no message and no
    // rebuild.
    if (IsOnPhoto(id)) {
        return true;
    }
    if (room() <= 0) {
        Zel_MsgError(m_form, fullMessage());
        return false;
    }
    PersonSlots chosen = target();
    chosen.Append(id);
    refresh();
    return true;
}

void PersonPicker::C_Cyois_Click(int)
{
    refresh();
}

void PersonPicker::C_Sort_Click(int)
{
    refresh();
}

void PersonPicker::L_Moto_Click()
{
    if (m_moto->currentRow() < 0 || m_moto->selectedItems().isEmpty()) {
        return;
    }
    m_saki->clearSelection();
    m_add->setEnabled(true);
    m_addAll->setEnabled(true);
    m_del->setEnabled(false);
    m_delAll->setEnabled(false);
}

void PersonPicker::L_Saki_Click()
{
    if (m_saki->currentRow() < 0 || m_saki->selectedItems().isEmpty()) {
        return;
    }
    m_moto->clearSelection();
    m_add->setEnabled(false);
    m_addAll->setEnabled(false);
    m_del->setEnabled(true);
    m_delAll->setEnabled(true);
}

void PersonPicker::C_Add_Click()
{
    // currentRow can remain on a row after its selection has gone, so only a selected row counts.
    const int row = m_moto->selectedItems().isEmpty() ? -1 : m_moto->currentRow();
    if (row < 0 || row >= m_candidateIds.size()) {
        return;
    }
    if (room() <= 0) {
        Zel_MsgError(m_form, fullMessage());
        return;
    }
    PersonSlots chosen = target();
    chosen.Append(m_candidateIds[row]);
    refresh();
}

void PersonPicker::C_Add_All_Click()
{
    const QVector<Int16> candidates = m_candidateIds;
    if (candidates.isEmpty()) {
        return;
    }
    // Candidates are added in list order, suggestions first, until the room is used up. For
    // example, room 3 with 5 candidates adds the first 3 and reports 5人のうち3人.
    const int fits = std::min<int>(room(), int(candidates.size()));
    PersonSlots chosen = target();
    for (int k = 0; k < fits; ++k) {
        chosen.Append(candidates[k]);
    }
    refresh();
    // With no room nothing is added, but the lists are still rebuilt before the message.
    if (fits == 0) {
        Zel_MsgError(m_form, fullMessage());
    } else if (fits < candidates.size()) {
        Zel_MsgInfo(m_form,
                    fullMessage() + u"　"_s +
                        QString(u"%1人のうち%2人を追加しました。"_s).arg(candidates.size()).arg(fits));
    }
}

void PersonPicker::C_Del_Click()
{
    // After a rebuild of the chosen list nothing is chosen, and nothing is removed.
    const int row = m_saki->selectedItems().isEmpty() ? -1 : m_saki->currentRow();
    if (row < 0 || row >= m_saki->count()) {
        return;
    }
    PersonSlots chosen = target();
    chosen.RemoveAt(row);
    refresh();
}

void PersonPicker::C_Del_All_Click()
{
    PersonSlots chosen = target();
    chosen.Clear();
    refresh();
}

void PersonPicker::S_Man_Add_Click()
{
    {
        const FromInputGuard fromInput;
        // The register runs modally, so the guard covers exactly the time it is open.
        Form_PeopleRegister people(m_form);
        people.exec();
    }
    // New persons and groups appear; the chosen list is rebuilt in the current order.
    S_GroupList(chosenGroup());
    // Resetting this re-sorts the chosen persons by the current read and refills L_Kyotu with new
    // or renamed persons.
    m_pickedShown = false;
    refresh();
}

void PersonPicker::C_hojyo_name_Click(int index)
{
    clearHojyoLists();
    // Choosing the header, or an item out of range, leaves age and months empty and disabled.
    if (index <= 0 || index > m_birthList.size()) {
        return;
    }
    const HojyoLists lists = S_HojyoList(m_birthList[index - 1].yy);
    // A birth year that gives no ages leaves both boxes disabled.
    if (lists.ages.isEmpty()) {
        return;
    }
    const QSignalBlocker blockAge(m_hojyoAge);
    const QSignalBlocker blockMM(m_hojyoMM);
    m_hojyoAge->addItems(lists.ages);
    m_hojyoMM->addItems(lists.months);
    // Both boxes start at their first item. The date is not derived until the user picks an age or
    // a month.
    m_hojyoAge->setCurrentIndex(0);
    m_hojyoMM->setCurrentIndex(0);
    m_hojyoAge->setEnabled(true);
    m_hojyoMM->setEnabled(true);
}

void PersonPicker::C_hojyo_Age_Click(int)
{
    // The age and month boxes emit the same signal; the receiver reads the date from HojyoDate.
    Q_EMIT hojyoChosen();
}

void PersonPicker::C_hojyo_MM_Click(int)
{
    Q_EMIT hojyoChosen();
}

DateResult PersonPicker::HojyoDate() const
{
    const int person = m_hojyoName->currentIndex();
    // Without a person or any ages, the result is marked ok and otherwise keeps DateResult's
    // defaults.
    if (person <= 0 || person > m_birthList.size() || m_hojyoAge->count() == 0) {
        DateResult nothing;
        nothing.ok = true;
        return nothing;
    }
    const PickerPerson& p = m_birthList[person - 1];
    // The indices of the chosen items are passed, not their texts. A box with no current item
    // counts as 0.
    return F_HojyoDateInMonth(p.yy, p.mm, p.dd, std::max(0, m_hojyoAge->currentIndex()),
                              std::max(0, m_hojyoMM->currentIndex()));
}
