/*
 * Brings an existing album's schema up to kSchemaVersion, using SQLite's user_version to choose
 * which steps run, and runs them in one write transaction so the steps and the new version number
 * are committed together or not at all.
 */
#include "SchemaUpgrade.h"

#include "Catalogue.h"

#include "platform/SqliteDb.h"

using namespace Qt::StringLiterals;

namespace {

int userVersion(SqliteDb& db)
{
    SqliteRows rows;
    // -1 marks an unreadable version, which the caller treats like a version below 1 and leaves
    // alone.
    if (!db.query(u"PRAGMA user_version"_s, {}, rows) || rows.rowCount() != 1) {
        return -1;
    }
    return rows.values[0].toInt();
}

bool hasColumn(SqliteDb& db, const QString& table, const QString& column)
{
    SqliteRows rows;
    if (!db.query(u"SELECT name FROM pragma_table_info(?)"_s, {table}, rows)) {
        return false;
    }
    for (const QVariant& name : rows.values) {
        // SQLite column names match regardless of case, so this check does too.
        if (name.toString().compare(column, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void Zel_UpgradeSchema(SqliteDb& db)
{
    const int found = userVersion(db);
    // IMMEDIATE takes the write lock at once, so the second read below sees a version no other
    // writer can still change.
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
        // The fingerprints start empty; the creation screen fills them in the background.
        if (version < 4) {
            // The column is added only when missing, so a database that already has it still
            // passes; its index must then succeed or every step is rolled back.
            if ((!hasColumn(db, u"管理DB"_s, u"ka_hash"_s) && !db.exec(Zel_PhotoHashColumnSql())) ||
                !db.exec(Zel_PhotoHashIndexSql())) {
                db.exec(u"ROLLBACK"_s);
                return;
            }
        }
        if (version < 5 && !hasColumn(db, u"管理DB"_s, u"ka_kaiten"_s) &&
            !db.exec(Zel_PhotoTurnColumnSql())) {
            db.exec(u"ROLLBACK"_s);
            return;
        }
        if (version < 6) {
            for (const QString& statement : Zel_FaceTableSql()) {
                if (!db.exec(statement)) {
                    db.exec(u"ROLLBACK"_s);
                    return;
                }
            }
        }
        if (!db.exec(u"PRAGMA user_version = "_s + QString::number(kSchemaVersion))) {
            db.exec(u"ROLLBACK"_s);
            return;
        }
    }
    // When the reread version needs no steps, the empty transaction is committed only to release
    // the lock.
    if (!db.exec(u"COMMIT"_s)) {
        db.exec(u"ROLLBACK"_s);
    }
}
