/*
 * Stores condition sets as rows of 条件DB and reads them back. Writes bind J_id and J_T_Add and then
 * values() against valueFields() by position, so those two lists must keep the same order and
 * length; reads go by field name. Flags are stored as 0 or 1, modes as their int, boxes as rounded
 * numbers or null, and selections as id list text. F_CheckSetName checks a name, and gives a new
 * set its id, before an insert or update.
 */
#include "SavedSets.h"

#include "ConditionCheck.h"

#include <QVariant>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"条件DB"_s;

// Fields 3 to 31, in the order of the value list after J_id and J_T_Add.
const QStringList& valueFields()
{
    static const QStringList fields = {
        u"J_T_When"_s,    u"J_Option1"_s,    u"J_T_ym_y_st"_s,  u"J_T_ym_m_st"_s,     u"J_T_ym_y_ed"_s,
        u"J_T_ym_m_ed"_s, u"J_T_y_y_st"_s,   u"J_T_y_y_ed"_s,   u"J_T_m_m_st"_s,      u"J_T_m_m_ed"_s,
        u"J_T_year_st"_s, u"J_T_year_ed"_s,  u"J_T_siki_i1"_s,  u"J_T_siki_i2"_s,     u"J_T_siki_i3"_s,
        u"J_T_siki_i4"_s, u"J_T_Where"_s,    u"J_L_doko_先"_s,  u"J_T_Who"_s,         u"J_Option2"_s,
        u"J_L_name_先"_s, u"J_F_Or_And"_s,   u"J_C_name_Age"_s, u"J_T_name_Age_st"_s, u"J_T_name_Age_ed"_s,
        u"J_F_Sex"_s,     u"J_T_okiniiri"_s, u"J_T_Age"_s,      u"J_F_Sort"_s};
    return fields;
}

// An empty box is stored as null, so that it comes back empty and a typed 0 comes back as "0".
QVariant boxValue(const QString& box)
{
    if (!F_BoxGiven(box)) {
        return QVariant(QMetaType(QMetaType::Int));
    }
    // A typed box is stored rounded to a whole number, so a decimal comes back changed.
    return QVariant(static_cast<qlonglong>(F_BoxRounded(box)));
}

QVariantList values(const ConditionSet& s)
{
    // Each entry lines up with the same index in valueFields(): 29 values for 29 fields.
    auto flag = [](bool on) { return QVariant(on ? 1 : 0); };
    return {flag(s.T_When),
            int(s.Option1),
            boxValue(s.T_ym_y_st),
            boxValue(s.T_ym_m_st),
            boxValue(s.T_ym_y_ed),
            boxValue(s.T_ym_m_ed),
            boxValue(s.T_y_y_st),
            boxValue(s.T_y_y_ed),
            boxValue(s.T_m_m_st),
            boxValue(s.T_m_m_ed),
            boxValue(s.T_year_st),
            boxValue(s.T_year_ed),
            flag(s.T_siki_i[0]),
            flag(s.T_siki_i[1]),
            flag(s.T_siki_i[2]),
            flag(s.T_siki_i[3]),
            flag(s.T_Where),
            F_IdListText(s.DokoSaki),
            flag(s.T_Who),
            int(s.Option2),
            F_IdListText(s.NameSaki),
            flag(s.O_Or),
            int(s.C_name_Age),
            boxValue(s.T_name_Age_st),
            boxValue(s.T_name_Age_ed),
            flag(s.T_Sex_Man),
            flag(s.T_okiniiri),
            flag(s.T_Age),
            flag(s.O_Sort_123)};
}

int readInt(const Zel_Recordset& rec, QStringView field, int fallback = 0)
{
    // A missing or unreadable field gives fallback, 0 unless a caller passes another.
    std::int32_t value = fallback;
    rec.Get(field, value);
    return value;
}

bool readFlag(const Zel_Recordset& rec, QStringView field)
{
    return readInt(rec, field) != 0;
}

QString readBox(const Zel_Recordset& rec, QStringView field)
{
    // A null field comes back as an empty box, matching boxValue's null for an empty one; a field
    // that is not a number comes back empty too.
    if (rec.IsNull(field)) {
        return QString();
    }
    std::int32_t value = 0;
    if (!rec.Get(field, value)) {
        return QString();
    }
    return QString::number(value);
}

ChosenList readIds(const Zel_Recordset& rec, QStringView field)
{
    QString text;
    rec.Get(field, text);
    ChosenList chosen;
    // F_IdListIds reads the text F_IdListText wrote; each row gets only its id, with no name.
    for (int id : F_IdListIds(text)) {
        chosen.entries << ListRow{Int16(id), QString(), {}};
    }
    // Named by the next list refill.
    chosen.shown = false;
    return chosen;
}

} // namespace

bool S_SetList(Zel_DBAccess& db, QVector<SavedSetName>& sets)
{
    sets.clear();
    Zel_Recordset rec;
    // Ordered by J_T_Add, the name column. A row whose J_id cannot be read lists with id 0.
    if (!db.F_MDBSelect(rec, u"J_T_Add,J_id"_s, kTable, QString(), u"J_T_Add"_s)) {
        return false;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        SavedSetName entry;
        entry.id = Int16(readInt(rec, u"J_id"));
        rec.Get(u"J_T_Add", entry.name);
        sets << entry;
    }
    return true;
}

bool S_SetLoad(Zel_DBAccess& db, Int16 id, ConditionSet& set, QString& name)
{
    Zel_Recordset rec;
    // The id is bound as a value, not written into the condition text.
    if (!db.F_MDBSelect(rec, u"*"_s, kTable, u"J_id=?"_s, QString(), {int(id)})) {
        return false;
    }
    rec.MoveFirst();
    if (!rec.HasRow()) {
        return false;
    }
    // Everything is read into a fresh set and copied to set only at the end, so a failure above
    // leaves the caller's set untouched; C_gp and C_Sort are not stored and carry over from it.
    ConditionSet s;
    s.C_gp = set.C_gp;
    s.C_Sort = set.C_Sort;
    QString loadedName;
    rec.Get(u"J_T_Add", loadedName);
    s.T_When = readFlag(rec, u"J_T_When");
    // Stored mode numbers are clamped into the enums' ranges: a stored 7 becomes mode 4, and a
    // negative one mode 0.
    s.Option1 = WhenMode(std::clamp(readInt(rec, u"J_Option1"), 0, 4));
    s.T_ym_y_st = readBox(rec, u"J_T_ym_y_st");
    s.T_ym_m_st = readBox(rec, u"J_T_ym_m_st");
    s.T_ym_y_ed = readBox(rec, u"J_T_ym_y_ed");
    s.T_ym_m_ed = readBox(rec, u"J_T_ym_m_ed");
    s.T_y_y_st = readBox(rec, u"J_T_y_y_st");
    s.T_y_y_ed = readBox(rec, u"J_T_y_y_ed");
    s.T_m_m_st = readBox(rec, u"J_T_m_m_st");
    s.T_m_m_ed = readBox(rec, u"J_T_m_m_ed");
    s.T_year_st = readBox(rec, u"J_T_year_st");
    s.T_year_ed = readBox(rec, u"J_T_year_ed");
    s.T_siki_i = {readFlag(rec, u"J_T_siki_i1"), readFlag(rec, u"J_T_siki_i2"), readFlag(rec, u"J_T_siki_i3"),
                  readFlag(rec, u"J_T_siki_i4")};
    s.T_Where = readFlag(rec, u"J_T_Where");
    s.DokoSaki = readIds(rec, u"J_L_doko_先");
    s.T_Who = readFlag(rec, u"J_T_Who");
    s.Option2 = WhoMode(std::clamp(readInt(rec, u"J_Option2"), 0, 2));
    s.NameSaki = readIds(rec, u"J_L_name_先");
    s.O_Or = readFlag(rec, u"J_F_Or_And");
    s.C_name_Age = Int16(readInt(rec, u"J_C_name_Age"));
    s.T_name_Age_st = readBox(rec, u"J_T_name_Age_st");
    s.T_name_Age_ed = readBox(rec, u"J_T_name_Age_ed");
    s.T_Sex_Man = readFlag(rec, u"J_F_Sex");
    s.T_okiniiri = readFlag(rec, u"J_T_okiniiri");
    s.T_Age = readFlag(rec, u"J_T_Age");
    s.O_Sort_123 = readFlag(rec, u"J_F_Sort");
    set = std::move(s);
    name = loadedName;
    return true;
}

QString F_IdListText(const ChosenList& chosen)
{
    QString text;
    for (const ListRow& row : chosen.entries) {
        // Each id fills five digits: ids 7 and 123 give 0000700123 followed by 00000; an empty
        // selection gives just 00000.
        text += QString::number(row.id).rightJustified(5, u'0');
    }
    return text + u"00000"_s;
}

SetNameCheck F_CheckSetName(Zel_DBAccess& db, const QString& name, Int16 exceptId)
{
    SetNameCheck check;
    // The checks run in order: empty, too long, then one scan of every row for the same name and
    // the highest id.
    if (name.isEmpty()) {
        check.message = QString::fromUtf16(kSetNameEmptyMessage);
        return check;
    }
    if (name.size() > kSetNameMaxLength) {
        check.message = QString::fromUtf16(kSetNameLongMessage);
        return check;
    }
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"J_T_Add,J_id"_s, kTable, QString(), QString())) {
        check.message = QString::fromUtf16(kSetScanFailedMessage);
        return check;
    }
    int highest = 0;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        const int id = readInt(rec, u"J_id");
        highest = std::max(highest, id);
        QString rowName;
        rec.Get(u"J_T_Add", rowName);
        // The set being saved over may keep its own name; any other row holding it refuses the
        // save.
        if (rowName == name && id != exceptId) {
            check.message = QString::fromUtf16(kSetNameTakenMessage);
            return check;
        }
    }
    // A new id is one past the highest in use, so a highest id at the Int16 maximum leaves none to
    // give; an empty table gives id 1.
    if (highest >= std::numeric_limits<Int16>::max()) {
        check.message = QString::fromUtf16(kSetInsertFailedMessage);
        return check;
    }
    check.newId = Int16(highest + 1);
    return check;
}

bool F_InsertSet(Zel_DBAccess& db, Int16 id, const QString& name, const ConditionSet& set)
{
    const QStringList fields = QStringList{u"J_id"_s, u"J_T_Add"_s} + valueFields();
    QStringList marks;
    // One placeholder per field: 31 in all.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        marks << u"?"_s;
    }
    QVariantList binds{int(id), name};
    binds += values(set);
    return db.F_MDBInsert(kTable, fields.join(u','), marks.join(u','), binds);
}

bool F_UpdateSet(Zel_DBAccess& db, Int16 id, const QString& name, const ConditionSet& set)
{
    QStringList assignments{u"J_T_Add=?"_s};
    for (const QString& field : valueFields()) {
        assignments << field + u"=?"_s;
    }
    QVariantList binds{name};
    binds += values(set);
    // The id is bound last, for the J_id=? condition that follows all the assignments.
    binds << int(id);
    return db.F_MDBUpdate(kTable, assignments.join(u','), u"J_id=?"_s, binds);
}

bool F_DeleteSet(Zel_DBAccess& db, Int16 id)
{
    return db.F_MDBDelete(kTable, u"J_id=?"_s, {int(id)});
}
