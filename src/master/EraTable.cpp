/*
 * Reads and changes the era table 元号DB through Zel_DBAccess. F_EraListRead fills an EraList in
 * start-date order, and F_EraNameTaken checks a name against that list. The remaining routines
 * write rows from texts built by F_EraStartText.
 */
#include "EraTable.h"

using namespace Qt::StringLiterals;

bool F_EraListRead(Zel_DBAccess& db, EraList& eras)
{
    // The list is emptied first, so a failed read leaves no eras.
    eras.clear();
    Zel_Recordset rec;
    // Ordering by ge_ymd gives the ascending order EraList relies on.
    if (!db.F_MDBSelect(rec, u"*"_s, u"元号DB"_s, QString(), u"ge_ymd"_s)) {
        return false;
    }
    for (const Zel_Recordset& row : rec) {
        Era era;
        row.Get(u"ge_name", era.name);
        row.Get(u"ge_ymd", era.start);
        eras.push_back(era);
    }
    return true;
}

bool F_EraNameTaken(const EraList& eras, const QString& name, std::optional<QDate> skipStart)
{
    for (const Era& era : eras) {
        // skipStart leaves out the era being edited, identified by its start date.
        if (skipStart && era.start == *skipStart) {
            continue;
        }
        if (era.name == name) {
            return true;
        }
    }
    return false;
}

QString F_EraStartText(const QString& year, const QString& month, const QString& day)
{
    // The parts are joined as typed, with no padding, e.g. "2019/5/1".
    return year + u'/' + month + u'/' + day;
}

bool F_EraInsert(Zel_DBAccess& db, const QString& name, const QString& startText)
{
    return db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"?,?"_s, {name, startText});
}

bool F_EraDelete(Zel_DBAccess& db, const QString& name)
{
    return db.F_MDBDelete(u"元号DB"_s, u"ge_name= ?"_s, {name});
}

bool F_EraReplace(Zel_DBAccess& db, const QString& oldName, const QString& name, const QString& startText)
{
    // Steps run in order: delete, which must report one row, then insert, then commit. Any false
    // stops the chain before Commit.
    Zel_Transaction transaction(db);
    // The era to replace must still be there: otherwise the insert would add a second one.
    return transaction.Active() && db.F_MDBDelete(u"元号DB"_s, u"ge_name= ?"_s, {oldName}).One() &&
           F_EraInsert(db, name, startText) && transaction.Commit();
}
