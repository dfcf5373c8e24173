#include "SchemaUpgrade.h"

#include "Catalogue.h"

#include "platform/SqliteDb.h"

using namespace Qt::StringLiterals;

namespace {

int userVersion(SqliteDb& db)
{
    SqliteRows rows;
    if (!db.query(u"PRAGMA user_version"_s, {}, rows) || rows.rowCount() != 1) {
        return -1;
    }
    return rows.values[0].toInt();
}

} // namespace

void Zel_UpgradeSchema(SqliteDb& db)
{
    if (userVersion(db) != 1 || !db.exec(u"BEGIN IMMEDIATE"_s)) {
        return;
    }
    // Another connection may have upgraded while this one waited for the lock.
    if (userVersion(db) == 1) {
        db.exec(Zel_PhotoFileIndexSql()); // refused when rows clash: the album works on without it
        if (!db.exec(u"PRAGMA user_version = 2"_s)) {
            db.exec(u"ROLLBACK"_s);
            return;
        }
    }
    if (!db.exec(u"COMMIT"_s)) {
        db.exec(u"ROLLBACK"_s);
    }
}
