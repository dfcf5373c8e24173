/*
 * Reads and writes a photo's quarter-turn count in 管理DB, finding the record through the same
 * five-value clause both ways, with the key's fields bound in the clause's order.
 */
#include "PhotoTurns.h"

#include "Zel_DBAccess.h"

using namespace Qt::StringLiterals;

namespace {

const QString kFileClause = u"Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s;

QVariantList binds(const PhotoFileKey& key)
{
    return {key.yy, key.mm, key.what, key.serial, key.type};
}

} // namespace

int F_PhotoTurn(Zel_DBAccess& db, const PhotoFileKey& key)
{
    Zel_Recordset rec;
    int turn = 0;
    if (db.F_MDBSelect(rec, u"ka_kaiten"_s, u"管理DB"_s, kFileClause, {}, binds(key)) &&
        rec.RecordCount() > 0) {
        rec.MoveFirst();
        rec.Get(u"ka_kaiten", turn);
    }
    // Any stored count folds into 0..3, so -1 gives 3 and 5 gives 1; turn stays 0 when the select
    // fails or finds no row.
    return ((turn % 4) + 4) % 4;
}

bool F_SavePhotoTurns(Zel_DBAccess& db, const QVector<PhotoTurnChange>& changes)
{
    Zel_Transaction transaction(db);
    if (!transaction.Active()) {
        return false;
    }
    for (const PhotoTurnChange& change : changes) {
        QVariantList values{((change.turn % 4) + 4) % 4};
        values += binds(change.key);
        // The turn is bound first because its ? comes before the clause's five placeholders.
        if (!db.F_MDBUpdate(u"管理DB"_s, u"ka_kaiten = ?"_s, kFileClause, values).One()) {
            return false;
        }
    }
    return transaction.Commit();
}
