/*
 * Reads and writes the persons of 名前DB through the connection a PeopleTable is given, and turns
 * their stored texts into values. Reads fill caller-owned vectors or structs and report a failed
 * select as false; writes bind their values in placeholder order. ReadHighest gives the clamped
 * highest id from which a new one is chosen. Deleting depends on CheckUse, which scans every photo
 * record's packed person-id list through F_PersonCodeNames. Birth fields stay texts in storage and
 * become a BirthDate only through F_StoredBirth.
 */
#include "PeopleTable.h"

#include "db/Zel_Chk.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"名前DB"_s;

// A stored number as an int; none when it is not one (a number too long for the boxes counts
// as none as well).
std::optional<int> storedInt(const QString& text)
{
    // Text that F_IsNumeric rejects gives none before any conversion is tried.
    if (!F_IsNumeric(text)) {
        return std::nullopt;
    }
    // Rounded to the nearest integer, so a stored 12.6 becomes 13; the magnitude test below
    // refuses large negatives as well as large positives.
    const double value = std::nearbyint(text.trimmed().toDouble());
    if (std::abs(value) > std::numeric_limits<Int16>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

QVariant groupValue(const PersonFields& fields)
{
    return fields.group ? QVariant(*fields.group) : QVariant();
}

// Appends to people rather than replacing it, which is why both callers clear it first; always
// true, since the select has already succeeded.
bool readEntries(const Zel_Recordset& source, QVector<RegisterEntry>& people)
{
    Zel_Recordset rec = source;
    for (const Zel_Recordset& row : rec) {
        RegisterEntry entry;
        row.Get(u"na_id", entry.id);
        row.Get(u"na_name", entry.name);
        people.push_back(entry);
    }
    return true;
}

} // namespace

std::optional<BirthDate> F_StoredBirth(const StoredPerson& person)
{
    const std::optional<int> year = storedInt(person.year);
    // A zero year counts as no birth date at all, the same as an empty one.
    if (!year || *year == 0) {
        return std::nullopt;
    }
    BirthDate birth;
    birth.year = *year;
    // A missing month or day falls back to 1, so a stored year 1990 alone gives 1990-1-1.
    birth.month = storedInt(person.month).value_or(1);
    birth.day = storedInt(person.day).value_or(1);
    return birth;
}

bool F_PersonCodeNames(const QString& personCode, std::int32_t id)
{
    // Length divided by 5 and rounded: a 12-character code gives 2 fields (characters 0 to 9, the
    // last 2 ignored), a 13-character one gives 3, the third holding only 3 characters.
    const auto fields = static_cast<qsizetype>(std::lround(static_cast<double>(personCode.size()) / 5.0));
    for (qsizetype k = 0; k < fields; ++k) {
        bool number = false;
        // Padding spaces are trimmed before conversion; a field that does not parse leaves number
        // false and is skipped.
        const int value = personCode.mid(k * 5, 5).trimmed().toInt(&number);
        if (number && value == id) {
            return true;
        }
    }
    return false;
}

bool PeopleTable::ReadHighest(Int16& highest, int& count) const
{
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"*"_s, kTable, QString(), QString())) {
        return false;
    }
    // The outputs are set only once the select succeeds, so on failure the caller's values stay as
    // they were.
    highest = 0;
    count = rec.RecordCount();
    for (const Zel_Recordset& row : rec) {
        std::int32_t id = 0;
        row.Get(u"na_id", id);
        // Ids beyond 16 bits cannot be raised past; the next new id is refused instead.
        if (id > highest) {
            // Clamped to the Int16 maximum, so F_NextId refuses the next id instead of wrapping;
            // ids of 0 or below never raise highest.
            highest = static_cast<Int16>(std::min<std::int32_t>(id, std::numeric_limits<Int16>::max()));
        }
    }
    return true;
}

bool PeopleTable::ReadList(std::optional<std::int32_t> group, PersonOrder order,
                           QVector<RegisterEntry>& people) const
{
    people.clear();
    // The group id is written into the where text as a number; without a group there is no filter,
    // so every person is listed.
    const QString where = group ? u"na_guid="_s + QString::number(*group) : QString();
    // Birth order sorts by the year, then month, then day columns.
    const QString orderBy = order == PersonOrder::Name ? u"na_name"_s : u"na_yy,na_mm,na_dd"_s;
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"*"_s, kTable, where, orderBy)) {
        return false;
    }
    return readEntries(rec, people);
}

bool PeopleTable::ReadNames(QVector<RegisterEntry>& people) const
{
    people.clear();
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"na_id,na_name"_s, kTable, QString(), QString())) {
        return false;
    }
    return readEntries(rec, people);
}

bool PeopleTable::ReadPerson(std::int32_t id, StoredPerson& person) const
{
    Zel_Recordset rec;
    // An id with no row counts as a failure, the same as a failed select.
    if (!m_db.F_MDBSelect(rec, u"*"_s, kTable, u"na_id="_s + QString::number(id), QString()) ||
        rec.RecordCount() == 0) {
        return false;
    }
    // Reset only once a row is found, so on failure person keeps what the caller passed.
    person = {};
    rec.Get(u"na_name", person.name);
    rec.Get(u"na_yy", person.year);
    rec.Get(u"na_mm", person.month);
    rec.Get(u"na_dd", person.day);
    rec.Get(u"na_sex", person.sex);
    std::int32_t group = 0;
    // group stays none when Get does not report a value.
    if (rec.Get(u"na_guid", group)) {
        person.group = group;
    }
    return true;
}

bool PeopleTable::Insert(Int16 id, const PersonFields& fields)
{
    // Seven placeholders bound in column order; without a group na_guid receives an invalid
    // QVariant, that is no value.
    return m_db.F_MDBInsert(kTable, u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s, u"?,?,?,?,?,?,?"_s,
                            {static_cast<int>(id), fields.name, fields.year, fields.month, fields.day,
                             fields.sex, groupValue(fields)});
}

bool PeopleTable::Update(std::int32_t id, const PersonFields& fields)
{
    QString set = u"na_name=?,na_yy=?,na_mm=?,na_dd=?,na_sex=?"_s;
    QVariantList values{fields.name, fields.year, fields.month, fields.day, fields.sex};
    // The na_guid placeholder and its value are added together, keeping placeholders and bound
    // values equal in number.
    if (fields.group) {
        set += u",na_guid=?"_s;
        values << *fields.group;
    }
    return m_db.F_MDBUpdate(kTable, set, u"na_id= "_s + QString::number(id), values).One();
}

bool PeopleTable::Remove(std::int32_t id)
{
    return m_db.F_MDBDelete(kTable, u"na_id= "_s + QString::number(id));
}

UseResult PeopleTable::CheckUse(std::int32_t id) const
{
    Zel_Recordset rec;
    // Every photo record is read with no filter, because the person ids are packed in one text
    // field and matched here field by field; the loop stops at the first record naming the person.
    if (!m_db.F_MDBSelect(rec, u"ka_nameid"_s, u"管理DB"_s, QString(), QString())) {
        return UseResult::ReadFailed;
    }
    for (const Zel_Recordset& row : rec) {
        QString code;
        row.Get(u"ka_nameid", code);
        if (F_PersonCodeNames(code, id)) {
            return UseResult::InUse;
        }
    }
    return UseResult::Free;
}
