/*
 * Implements the list routines over plain values. Each list reads one table through Zel_DBAccess
 * and builds the candidate rows, and for the what and person selections it brings the chosen
 * entries up to date from the same read through refreshChosen. The add and remove routines edit a
 * ChosenList in place within kMaxChosen, and F_IdListIds parses the fixed-width id text.
 */
#include "ConditionSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

bool ChosenList::Contains(Int16 id) const
{
    for (const ListRow& e : entries) {
        if (e.id == id) {
            return true;
        }
    }
    return false;
}

QVector<Int16> ChosenList::Ids() const
{
    QVector<Int16> ids;
    ids.reserve(entries.size());
    for (const ListRow& e : entries) {
        ids << e.id;
    }
    return ids;
}

QStringList ChosenList::Names() const
{
    QStringList names;
    for (const ListRow& e : entries) {
        names << e.name;
    }
    return names;
}

void C_Clear(ConditionSet& set)
{
    // Saved first because the default-constructed set would put C_Sort back to BirthDate.
    const NameSort sort = set.C_Sort;
    set = ConditionSet();
    set.C_Sort = sort;
    // The emptied selections have nothing left to name.
    set.DokoSaki.shown = true;
    set.NameSaki.shown = true;
}

namespace {

Int16 readInt16(const Zel_Recordset& rec, QStringView field)
{
    Int16 value = 0;
    rec.Get(field, value);
    return value;
}

QString readText(const Zel_Recordset& rec, QStringView field)
{
    QString value;
    rec.Get(field, value);
    return value;
}

// Brings the chosen entries up to date with the rows just read: births always, names once; an id
// that is no longer in the table is dropped, so row i keeps showing slot i.
void refreshChosen(ChosenList& chosen, const QHash<Int16, ListRow>& byId)
{
    QVector<ListRow> kept;
    kept.reserve(chosen.entries.size());
    for (const ListRow& e : std::as_const(chosen.entries)) {
        const auto found = byId.constFind(e.id);
        if (found == byId.cend()) {
            continue;
        }
        // The row comes from the table, so the birth is always current; once the list has been
        // shown, the kept name overrides the table's.
        ListRow row = *found;
        if (chosen.shown) {
            row.name = e.name;
        }
        kept << row;
    }
    chosen.entries = kept;
    // For example, a loaded set with ids 3 and 7, where 7 no longer exists, ends with one entry
    // named from the table, and from then on names stay as they are.
    chosen.shown = true;
}

} // namespace

bool S_DokoList(Zel_DBAccess& db, ChosenList& chosen, QVector<ListRow>& candidates)
{
    candidates.clear();
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, QString(), u"ba_name"_s)) {
        return false;
    }
    QHash<Int16, ListRow> byId;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        // Every row goes into byId, chosen or not, so that refreshChosen can find the chosen ones.
        ListRow row{readInt16(rec, u"ba_id"), readText(rec, u"ba_name"), {}};
        byId.insert(row.id, row);
        if (!chosen.Contains(row.id)) {
            candidates << row;
        }
    }
    refreshChosen(chosen, byId);
    return true;
}

bool S_NameList(Zel_DBAccess& db, ConditionSet& set, QVector<ListRow>& candidates)
{
    candidates.clear();
    const QString order = set.C_Sort == NameSort::Name ? u"na_name"_s : u"na_yy,na_mm,na_dd"_s;
    // One read of every person: the candidates of the shown group, and the births of every chosen
    // person whichever group is shown.
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"na_id,na_name,na_yy,na_mm,na_dd,na_guid"_s, u"名前DB"_s, QString(), order)) {
        return false;
    }
    QHash<Int16, ListRow> byId;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        ListRow row{readInt16(rec, u"na_id"),
                    readText(rec, u"na_name"),
                    {readInt16(rec, u"na_yy"), readInt16(rec, u"na_mm"), readInt16(rec, u"na_dd")}};
        byId.insert(row.id, row);
        // Group 0 lets every person through; the group filter limits only the candidates, not
        // byId.
        const bool inGroup = set.C_gp == 0 || readInt16(rec, u"na_guid") == set.C_gp;
        if (inGroup && !set.NameSaki.Contains(row.id)) {
            candidates << row;
        }
    }
    refreshChosen(set.NameSaki, byId);
    return true;
}

bool S_GpList(Zel_DBAccess& db, QVector<ListRow>& groups)
{
    groups.clear();
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, QString(), u"gu_name"_s)) {
        return false;
    }
    // すべて is added only after a successful read.
    groups << ListRow{0, u"すべて"_s, {}};
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        groups << ListRow{readInt16(rec, u"gu_id"), readText(rec, u"gu_name"), {}};
    }
    return true;
}

bool S_AgeNameList(Zel_DBAccess& db, ConditionSet& set, QVector<ListRow>& persons)
{
    persons.clear();
    // Reset first, so a failed read or an empty table leaves 0.
    set.C_name_Age = 0;
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"na_id,na_name"_s, u"名前DB"_s, QString(), u"na_name"_s)) {
        return false;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        persons << ListRow{readInt16(rec, u"na_id"), readText(rec, u"na_name"), {}};
    }
    if (!persons.isEmpty()) {
        set.C_name_Age = persons.front().id;
    }
    return true;
}

bool F_AddChosen(ChosenList& chosen, const ListRow& row)
{
    if (chosen.Count() >= kMaxChosen || chosen.Contains(row.id)) {
        return false;
    }
    chosen.entries << row;
    return true;
}

qsizetype F_AddAllChosen(ChosenList& chosen, const QVector<ListRow>& candidates)
{
    qsizetype added = 0;
    for (const ListRow& row : candidates) {
        // Stops at the cap; duplicates are skipped without ending the loop.
        if (chosen.Count() >= kMaxChosen) {
            break;
        }
        if (F_AddChosen(chosen, row)) {
            ++added;
        }
    }
    return added;
}

bool F_RemoveChosen(ChosenList& chosen, qsizetype row)
{
    if (row < 0 || row >= chosen.Count()) {
        return false;
    }
    chosen.entries.remove(row);
    return true;
}

void F_RemoveAllChosen(ChosenList& chosen)
{
    chosen.entries.clear();
}

QVector<int> F_IdListIds(const QString& text)
{
    QVector<int> ids;
    // Chunk k covers characters 5k to 5k+4, and a trailing partial chunk is ignored. For example,
    // "0000300012000000" gives 3 and 12: the third chunk is 00000 and ends the list, and the last
    // character is left over.
    for (qsizetype k = 0; k < kMaxChosen && (k + 1) * 5 <= text.size(); ++k) {
        int id = 0;
        for (qsizetype i = k * 5; i < k * 5 + 5; ++i) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9') {
                return ids;
            }
            id = id * 10 + (c.unicode() - u'0');
        }
        if (id == 0) {
            break;
        }
        ids << id;
    }
    return ids;
}
