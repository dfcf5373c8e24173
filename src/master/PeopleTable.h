#pragma once

// 名前DB: the persons of the people register, and the rules on their ids, birth dates and use
// in photo records. Nothing here touches a widget.

#include "RegisterTable.h"

#include "db/Zel_DBAccess.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// The values the people register writes, as the trimmed box texts; an empty birth text leaves its
// field empty.
struct PersonFields {
    QString name;
    QString year;
    QString month;
    QString day;
    QString sex; // "0" 男, "1" 女
    std::optional<std::int32_t> group;
};

// One person as stored; the birth fields as texts, empty when the field is empty.
struct StoredPerson {
    QString name;
    QString year;
    QString month;
    QString day;
    QString sex;
    std::optional<std::int32_t> group;
};

struct BirthDate {
    int year = 0;
    int month = 1;
    int day = 1;
};

// The stored birth date of a person; none when the year is empty, not a number or 0.
// A month or day that is empty or not a number counts as 1.
std::optional<BirthDate> F_StoredBirth(const StoredPerson& person);

// True when a photo's person-id list (5-character fields one after the other) names the person.
// The number of fields is the length divided by 5, rounded; a field that is not a number names
// nobody.
bool F_PersonCodeNames(const QString& personCode, std::int32_t id);

enum class PersonOrder { BirthDate, Name };

class PeopleTable {
public:
    explicit PeopleTable(Zel_DBAccess& db) : m_db(db) {}

    // The highest na_id of the whole table (0 when empty) and the number of persons.
    // False when the read fails.
    bool ReadHighest(Int16& highest, int& count) const;
    // The persons of one group (all without a group) in the given order. False when the read fails.
    bool ReadList(std::optional<std::int32_t> group, PersonOrder order, QVector<RegisterEntry>& people) const;
    // Ids and names of every person, for the duplicate test. False when the read fails.
    bool ReadNames(QVector<RegisterEntry>& people) const;
    // False when the read fails or there is no such person.
    bool ReadPerson(std::int32_t id, StoredPerson& person) const;

    bool Insert(Int16 id, const PersonFields& fields);
    // Without a group the person keeps the one stored.
    bool Update(std::int32_t id, const PersonFields& fields);
    bool Remove(std::int32_t id);
    // Whether any photo record names the person.
    UseResult CheckUse(std::int32_t id) const;

private:
    Zel_DBAccess& m_db;
};
