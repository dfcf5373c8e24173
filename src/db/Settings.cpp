/*
 * Loads and saves the 初期値DB settings rows through the shared G_ mirrors, and keeps the lock
 * password's hash. Row 1 carries the G_Edit mirrors, row 2 the G_Play mirrors, and row 3 G_Lock in
 * ini_x and the hash in ini_text. readRows picks the fields to read by each row's ini_no.
 */
#include "Settings.h"

#include "Zel_ConstDef.h"
#include "Zel_DBAccess.h"

#include "platform/PasswordHash.h"

using namespace Qt::StringLiterals;

namespace {

enum class Rows { All, EditAndPlay };

// Reads the settings rows into the mirrors; a field that cannot be read keeps its mirror.
bool readRows(Zel_DBAccess& db, Rows which)
{
    Zel_Recordset rec;
    // A failed select also returns true, and every mirror keeps its value.
    if (!db.F_MDBSelect(rec, u"*"_s, u"初期値DB"_s, {}, {})) {
        return true;
    }
    for (const Zel_Recordset& row : rec) {
        Int16 no = 0;
        if (!row.Get(u"ini_no", no)) {
            continue;
        }
        if (no == 1) {
            row.Get(u"ini_x", G_EditX);
            row.Get(u"ini_y", G_EditY);
            row.Get(u"ini_zoom", G_EditZoom);
        } else if (no == 2) {
            row.Get(u"ini_x", G_PlayX);
            row.Get(u"ini_y", G_PlayY);
            row.Get(u"ini_zoom", G_PlayZoom);
            row.Get(u"ini_speed", G_PlaySpeed);
            row.Get(u"ini_repert", G_PlayRepert);
            row.Get(u"ini_all", G_PlayAll);
            row.Get(u"ini_coment", G_PlayComent);
            row.Get(u"ini_hosoku", G_PlayHosoku);
        } else if (which == Rows::All) {
            // Rows read before an unknown number stay loaded: with rows 1, 2 and then 7, both
            // mirror sets are filled and the call still returns false.
            if (no != 3) {
                return false;
            }
            row.Get(u"ini_x", G_Lock);
        }
    }
    return true;
}

QString n(Int16 value)
{
    return QString::number(value);
}

} // namespace

bool S_IniLoad(Zel_DBAccess& db)
{
    return readRows(db, Rows::All);
}

void S_IniRead(Zel_DBAccess& db)
{
    readRows(db, Rows::EditAndPlay);
}

bool S_IniSave(Zel_DBAccess& db)
{
    Zel_Transaction both(db);
    // The && chain stops at the first failure, and the transaction's destructor then rolls back
    // row 1's change. An update that matches no row still passes, since Zel_Changes reads true
    // whenever the statement ran.
    return both.Active() &&
           db.F_MDBUpdate(u"初期値DB"_s,
                          u"ini_x= "_s + n(G_EditX) + u",ini_y= "_s + n(G_EditY) + u",ini_zoom= "_s +
                              n(G_EditZoom),
                          u"ini_no= 1"_s) &&
           db.F_MDBUpdate(u"初期値DB"_s,
                          u"ini_x= "_s + n(G_PlayX) + u",ini_y= "_s + n(G_PlayY) + u",ini_zoom= "_s +
                              n(G_PlayZoom) + u",ini_speed= "_s + n(G_PlaySpeed) + u",ini_repert= "_s +
                              n(G_PlayRepert) + u",ini_all= "_s + n(G_PlayAll) + u",ini_coment= "_s +
                              n(G_PlayComent) + u",ini_hosoku= "_s + n(G_PlayHosoku),
                          u"ini_no= 2"_s) &&
           both.Commit();
}

void S_LockSave(Zel_DBAccess& db)
{
    db.F_MDBUpdate(u"初期値DB"_s, u"ini_x="_s + n(G_Lock), u"ini_no= 3"_s);
}

bool Zel_CheckLockPassword(Zel_DBAccess& db, const QString& typed)
{
    QString hash;
    Zel_Recordset rec;
    // A failed select, a missing row 3 or a null ini_text leaves hash empty, so the default
    // password applies.
    if (db.F_MDBSelect(rec, u"ini_text"_s, u"初期値DB"_s, u"ini_no= 3"_s, {})) {
        rec.Get(u"ini_text", hash);
    }
    if (hash.isEmpty()) {
        return typed == QString::fromUtf16(kDefaultLockPassword);
    }
    return Zel_VerifyPassword(typed, hash);
}

bool Zel_SetLockPassword(Zel_DBAccess& db, const QString& password)
{
    const QString hash = Zel_HashPassword(password);
    // An empty hash stops before any write; One() turns a missing row 3, where no row changed,
    // into a failure.
    return !hash.isEmpty() && db.F_MDBUpdate(u"初期値DB"_s, u"ini_text= ?"_s, u"ini_no= 3"_s, {hash}).One();
}
