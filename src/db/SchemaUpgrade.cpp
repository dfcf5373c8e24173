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
    const int found = userVersion(db);
    if (found < 1 || found >= kSchemaVersion || !db.exec(u"BEGIN IMMEDIATE"_s)) {
        return;
    }
    // Another connection may have upgraded while this one waited for the lock.
    const int version = userVersion(db);
    if (version >= 1 && version < kSchemaVersion) {
        // Each index is refused when rows already clash: the album works on without it.
        if (version < 2) {
            db.exec(Zel_PhotoFileIndexSql());
        }
        if (version < 3) {
            db.exec(Zel_SetIdIndexSql());
        }
        if (!db.exec(u"PRAGMA user_version = "_s + QString::number(kSchemaVersion))) {
            db.exec(u"ROLLBACK"_s);
            return;
        }
    }
    if (!db.exec(u"COMMIT"_s)) {
        db.exec(u"ROLLBACK"_s);
    }
}
