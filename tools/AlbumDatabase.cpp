/*
 * Creates an album database file in two stages. First it runs the schema script through a plain
 * SQLite connection. Then it reopens the file through the album's data layer and, in one
 * transaction, writes three settings rows, the lock password and five eras. Any failure returns
 * false, with a message passed back through fail.
 */
#include "AlbumMaker.h"

#include "db/Catalogue.h"
#include "db/Settings.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

using namespace Qt::StringLiterals;

namespace {
// Stores `why` in error when the caller gave one and returns false, so each failure path is a
// single return.
bool fail(QString* error, const QString& why)
{
    if (error) {
        *error = why;
    }
    return false;
}
} // namespace

bool Zel_MakeAlbumDatabase(const QString& path, QString* error)
{
    {
        // The raw connection lives in its own block, so it is closed before Zel_DBAccess opens the
        // same file.
        SqliteDb db;
        // Opening chooses the journal for the file system the album is on.
        if (!db.open(path, true) || !db.execScript(Zel_SchemaSql())) {
            return fail(error, u"データベースを作成できません: "_s + db.lastError());
        }
    }
    Zel_DBAccess db;
    if (!db.F_MDBOpen(path)) {
        return fail(error, u"データベースを開けません。"_s);
    }
    Zel_Transaction transaction(db);
    // Each later step runs only while ok still holds. After the first failure nothing more is
    // written and Commit is never reached.
    bool ok = transaction.Active();
    // Creation and editing 4 x 3 tiles without enlargement; player 3 x 2 enlarged, 3000 ms, repeat,
    // one tile after the other, titles and supplement shown; lock off.
    ok = ok && db.F_MDBInsert(u"初期値DB"_s, u"ini_no,ini_x,ini_y,ini_zoom"_s, u"1,4,3,0"_s);
    ok = ok &&
         db.F_MDBInsert(u"初期値DB"_s,
                        u"ini_no,ini_x,ini_y,ini_zoom,ini_speed,ini_repert,ini_all,ini_coment,ini_hosoku"_s,
                        u"2,3,2,1,3000,0,0,1,1"_s);
    ok = ok && db.F_MDBInsert(u"初期値DB"_s, u"ini_no,ini_x"_s, u"3,0"_s);
    ok = ok && Zel_SetLockPassword(db, QString::fromUtf16(kDefaultLockPassword));
    const struct {
        const char16_t* name;
        const char16_t* start;
    } eras[] = {{u"明治", u"1868/01/25"},
                {u"大正", u"1912/07/30"},
                {u"昭和", u"1926/12/25"},
                {u"平成", u"1989/01/08"},
                {u"令和", u"2019/05/01"}};
    for (const auto& era : eras) {
        // The era rows go through bound parameters, one pair of values for each of the two
        // placeholders.
        ok = ok && db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"?,?"_s,
                                  {QString::fromUtf16(era.name), QString::fromUtf16(era.start)});
    }
    ok = ok && transaction.Commit();
    if (!ok) {
        return fail(error, u"初期データを書き込めません。"_s);
    }
    return true;
}
