/*
 * PersonSlots is a view onto kMaxPersons slots of a shared vector, starting at m_first, tied to a
 * count held elsewhere. Each change reads the ids through Ids(), edits that copy and writes it
 * back through Assign, which rewrites every slot and recounts. The free functions point such views
 * at the common persons and at each photo's block of kMaxPersons + 1 slots. They also bound a
 * photo's total, read persons from 名前DB and keep the date help within the month.
 */
#include "PersonPickerLogic.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

PersonSlots::PersonSlots(QVector<Int16>& store, qsizetype first, Int16& count)
    : m_store(store), m_first(first), m_count(count)
{
}

QVector<Int16> PersonSlots::Ids() const
{
    QVector<Int16> ids;
    // Reading stops at the first 0 or after kMaxPersons slots, whichever comes first.
    for (int k = 0; k < kMaxPersons; ++k) {
        const Int16 id = m_store[m_first + k];
        if (id == 0) {
            break;
        }
        ids.push_back(id);
    }
    return ids;
}

bool PersonSlots::Contains(Int16 id) const
{
    // 0 is the end mark, so it is never reported as present.
    return id != 0 && Ids().contains(id);
}

bool PersonSlots::Append(Int16 id)
{
    QVector<Int16> ids = Ids();
    if (id == 0 || ids.size() >= kMaxPersons) {
        return false;
    }
    ids.push_back(id);
    Assign(ids);
    return true;
}

void PersonSlots::RemoveAt(int index)
{
    QVector<Int16> ids = Ids();
    if (index < 0 || index >= ids.size()) {
        return;
    }
    ids.removeAt(index);
    Assign(ids);
}

void PersonSlots::Clear()
{
    Assign({});
}

void PersonSlots::Assign(const QVector<Int16>& ids)
{
    for (int k = 0; k < kMaxPersons; ++k) {
        // Slots past the given ids are set to 0, and ids beyond kMaxPersons are dropped.
        m_store[m_first + k] = k < ids.size() ? ids[k] : Int16(0);
    }
    recount();
}

void PersonSlots::recount()
{
    m_count = static_cast<Int16>(Ids().size());
}

bool F_PhotoValid(int p)
{
    // Photo p's slots run from p*(kMaxPersons+1) up to (p+1)*(kMaxPersons+1), so that end must lie
    // within G_PhotoPersons.
    return p >= 0 && p < G_PhotoPersonCount.size() && p < G_PhotoWhat.size() && p < G_PhotoYY.size() &&
           p < G_PhotoMM.size() && p < G_PhotoDD.size() && p < G_PhotoTitle.size() &&
           (qsizetype(p) + 1) * (kMaxPersons + 1) <= G_PhotoPersons.size();
}

PersonSlots F_CommonSlots()
{
    return PersonSlots(G_CommonPersons, 0, G_CommonPersonCount);
}

PersonSlots F_PhotoSlots(int p)
{
    return PersonSlots(G_PhotoPersons, qsizetype(p) * (kMaxPersons + 1), G_PhotoPersonCount[p]);
}

void S_DropCommonPersons(int p)
{
    const PersonSlots common = F_CommonSlots();
    PersonSlots own = F_PhotoSlots(p);
    QVector<Int16> ids = own.Ids();
    // The remaining own ids keep their order.
    ids.removeIf([&common](Int16 id) { return common.Contains(id); });
    own.Assign(ids);
}

int F_PhotoRoom(int p)
{
    // The two lists are counted separately, so an id in both counts twice here, unlike in
    // F_PersonTotal.
    const int used = int(F_CommonSlots().Ids().size() + F_PhotoSlots(p).Ids().size());
    return std::max(0, kMaxPersons - used);
}

int F_PersonTotal(int p)
{
    if (!F_PhotoValid(p)) {
        return 0;
    }
    QVector<Int16> common;
    // value() returns 0 outside the array, which ends the loop. The stored count also bounds it.
    for (int k = 0; k < kMaxPersons && k < G_CommonPersonCount && G_CommonPersons.value(k) != 0; ++k) {
        common.append(G_CommonPersons.value(k));
    }
    int total = int(common.size());
    const qsizetype base = qsizetype(p) * (kMaxPersons + 1);
    for (int k = 0; k < kMaxPersons && G_PhotoPersons.value(base + k) != 0; ++k) {
        // Own ids that are also common add nothing: common {4, 9} and own {9, 12} give 3.
        total += common.contains(G_PhotoPersons.value(base + k)) ? 0 : 1;
    }
    return total;
}

QString F_TooManyPersonsMessage(const QStringList& files)
{
    return u"だれ？は５０人までです。次の写真は共通のだれ？を加えると５０人を超えます。\n"_s +
           files.join(u'\n');
}

bool F_PickerPeopleRead(Zel_DBAccess& db, std::optional<std::int32_t> group, PersonOrder order,
                        QVector<PickerPerson>& people)
{
    people.clear();
    // Without a group the where clause is empty and every row is read.
    const QString where = group ? u"na_guid="_s + QString::number(*group) : QString();
    const QString orderBy = order == PersonOrder::Name ? u"na_name"_s : u"na_yy,na_mm,na_dd"_s;
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, where, orderBy)) {
        return false;
    }
    for (int i = 0; i < rec.RecordCount(); ++i) {
        PickerPerson person;
        std::int32_t id = 0;
        rec.Get(u"na_id", id);
        // The stored id is narrowed to Int16.
        person.id = static_cast<Int16>(id);
        rec.Get(u"na_name", person.name);
        rec.Get(u"na_yy", person.yy);
        rec.Get(u"na_mm", person.mm);
        rec.Get(u"na_dd", person.dd);
        // Id 0 ends a person list, so such a row could never be kept.
        if (person.id != 0) {
            people.push_back(person);
        }
        rec.MoveNext();
    }
    return true;
}

DateResult F_HojyoDateInMonth(const QString& birthYear, const QString& birthMonth, const QString& birthDay,
                              int ageIndex, int monthsIndex)
{
    DateResult r = F_HojyoDate(birthYear, birthMonth, birthDay, ageIndex, monthsIndex);
    // A failed result, or one lacking a year, month or day, is returned unchanged.
    if (!r.ok || !r.year || !r.month || !r.day) {
        return r;
    }
    const int y = r.year->toInt();
    const int m = r.month->toInt();
    const int d = r.day->toInt();
    // A day past the month's end becomes its last day: 31 in April gives "30". If y and m do not
    // form a valid date, last is not positive and the day is left as it is.
    const int last = QDate(y, m, 1).daysInMonth();
    if (last > 0 && d > last) {
        r.day = F_ZeroPad(last, 2);
    }
    return r;
}
