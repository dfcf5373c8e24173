#pragma once

// The person lists behind the album input screens: ids kept in the fixed slots of the shared
// arrays, the limit of kMaxPersons persons per photo (own and common together), the persons the
// picker reads, and the date help bounded to the month. Nothing here touches a widget.

#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "master/Calendar.h"
#include "master/PeopleTable.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A person list in kMaxPersons slots of a shared array: the used slots first, the first 0 ends
// it. The count beside it is kept equal to the number of ids. Nothing is ever written outside
// the list's own slots, so a full list never spills into the next photo's.
class PersonSlots {
public:
    PersonSlots(QVector<Int16>& store, qsizetype first, Int16& count);

    QVector<Int16> Ids() const;
    bool Contains(Int16 id) const;
    // False, changing nothing, when every slot is used.
    bool Append(Int16 id);
    // Later ids move down one slot; an index outside the list does nothing.
    void RemoveAt(int index);
    void Clear();
    // The list becomes ids (at most kMaxPersons of them), the rest of the slots 0.
    void Assign(const QVector<Int16>& ids);

private:
    void recount();

    QVector<Int16>& m_store;
    qsizetype m_first;
    Int16& m_count;
};

// True when p indexes the per-photo arrays of the current batch.
bool F_PhotoValid(int p);
// The common persons; photo p's own persons (p must be valid).
PersonSlots F_CommonSlots();
PersonSlots F_PhotoSlots(int p);

// Removes from photo p's own persons every id that is also a common person.
void S_DropCommonPersons(int p);

// How many more persons photo p can take as its own: kMaxPersons less its own and the common
// ones (never below 0).
int F_PhotoRoom(int p);

// How many persons photo p is stored with: the common ones and its own that are not common.
// Above kMaxPersons the store would cut the rest, so a save refuses such a photo beforehand.
int F_PersonTotal(int p);
// The refusal of a save, naming each photo that would hold more than kMaxPersons persons.
QString F_TooManyPersonsMessage(const QStringList& files);

// One row of 名前DB as the picker needs it; birth fields as stored texts ("" when empty).
struct PickerPerson {
    Int16 id = 0;
    QString name;
    QString yy;
    QString mm;
    QString dd;
};

// The persons of one group (all without a group) in the given order. False when the read fails.
bool F_PickerPeopleRead(Zel_DBAccess& db, std::optional<std::int32_t> group, PersonOrder order,
                        QVector<PickerPerson>& people);

// The date help of the input screens: F_HojyoDate, with the birth day brought back to the last
// day of the computed month when that month is shorter (29 February + 1才 gives 28 February).
DateResult F_HojyoDateInMonth(const QString& birthYear, const QString& birthMonth, const QString& birthDay,
                              int ageIndex, int monthsIndex);
