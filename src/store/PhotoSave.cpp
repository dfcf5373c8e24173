/*
 * Applies the editing screen's marks to stored photos. S_PhotoSave walks the photos in order and
 * rebuilds each marked one's loaded record from its key and file name. Mark "1" deletes the record
 * and its faces in one transaction, then the file; mark "0" rewrites the record with the photo's
 * effective values. A change of what or month first places the file in the new folder under a free
 * serial from one SerialSearch shared by the run, and takes the placing back when the record
 * cannot be rewritten.
 */
#include "PhotoSave.h"

#include "FaceRows.h"

#include "db/Zel_DBAccess.h"
#include "platform/FileOps.h"
#include "platform/FindFile.h"

using namespace Qt::StringLiterals;

namespace {

// The six values that identify the loaded record.
const QString kRecordClause =
    u"Ka_yy = ? AND Ka_mm = ? AND Ka_dd = ? AND Ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s;

struct Loaded {
    PhotoKey key;
    int serial = 0;
    QString type;
    QString folder;
    QString path;
    // The binds follow kRecordClause's order, day included.
    QVariantList binds() const { return {key.yy, key.mm, key.dd, key.what, serial, type}; }
};

AlbumPhoto loadedPhoto(const Loaded& old)
{
    return {old.key.yy, old.key.mm, old.key.dd, old.key.what, old.serial, old.type};
}

PhotoOutcome deletePhoto(Zel_DBAccess& db, const Loaded& old, PhotoOutcome out)
{
    bool deleted = false;
    {
        Zel_Transaction transaction(db);
        deleted = transaction.Active() && db.F_MDBDelete(u"管理DB"_s, kRecordClause, old.binds()) &&
                  F_DropFaces(db, loadedPhoto(old)) && transaction.Commit();
    }
    // A failed delete leaves the file untouched.
    if (!deleted) {
        out.reason = old.path + u": 管理DB から削除できません。"_s;
        return out;
    }
    const QString found = Zel_FindFile(old.path);
    // A file already gone counts as success. One that cannot be removed returns ok false although
    // its record is gone.
    if (!found.isEmpty()) {
        const FileResult removed = Zel_RemoveFile(found);
        if (!removed.ok()) {
            out.reason = u"記録は削除しましたが、ファイルを削除できません: "_s + removed.reason;
            return out;
        }
    }
    out.ok = true;
    return out;
}

PhotoOutcome changePhoto(Zel_DBAccess& db, SerialSearch& search, const Loaded& old, const PhotoValues& v,
                         const QString& fav, PhotoOutcome out)
{
    const QString folder = F_MonthFolder(v.what, v.yy, v.mm);
    // Only the what, year and month decide a move; a changed day or title rewrites the record
    // under the old serial and name.
    const bool moving = folder != old.folder;
    QString source;
    QString target;
    int serial = old.serial;
    MoveKind kind = MoveKind::Renamed;
    if (moving) {
        source = Zel_FindFile(old.path);
        if (source.isEmpty()) {
            out.reason = old.path + u": ファイルがありません。"_s;
            return out;
        }
        const FileResult made = Zel_MakeFolder(folder, true);
        if (!made.ok()) {
            out.reason = made.reason;
            return out;
        }
        for (;;) {
            serial = search.Find(v.what, v.yy, v.mm, old.type, out.reason);
            if (serial == 0) {
                return out;
            }
            target = F_PhotoPath(v.what, v.yy, v.mm, serial, old.type);
            // The old name stays until the new record is committed: a crash in between leaves the old
            // record with its file, and at most the new name as an extra file.
            const FileResult placed = Zel_PlaceNew(source, target, &kind);
            // A name found on disk is marked taken and the search runs again, so the next Find
            // gives a different free serial.
            if (placed.exists()) {
                search.Take(v.what, v.yy, v.mm, serial, old.type);
                continue;
            }
            if (!placed.ok()) {
                out.reason = placed.reason;
                return out;
            }
            break;
        }
    }
    bool saved = false;
    {
        Zel_Transaction transaction(db);
        Zel_Recordset rec;
        // The photo's content is unchanged: its fingerprint goes with it.
        QString fingerprint;
        const bool found =
            transaction.Active() &&
            db.F_MDBSelect(rec, u"ka_syaid,ka_hash"_s, u"管理DB"_s, kRecordClause, {}, old.binds()) &&
            rec.RecordCount() > 0;
        if (found) {
            rec.MoveFirst();
            rec.Get(u"ka_hash", fingerprint);
        }
        // Deleting and then inserting gives the record its new key, and the faces follow the same
        // key change inside this transaction.
        saved = found && db.F_MDBDelete(u"管理DB"_s, kRecordClause, old.binds()) &&
                F_InsertPhoto(db, v, serial, fav, old.type, fingerprint) &&
                F_MoveFaces(db, loadedPhoto(old), {v.yy, v.mm, v.dd, v.what, serial, old.type}) &&
                transaction.Commit();
    }
    if (!saved) {
        out.reason = old.path + u": 管理DB を書き換えられません。"_s;
        if (moving) {
            const FileResult undone = Zel_UndoMove(source, target, kind);
            if (!undone.ok()) {
                out.reason += u" 元に戻せません: "_s + undone.reason;
            }
        }
        return out;
    }
    out.ok = true;
    out.serial = serial;
    // Without a move the path is rebuilt from the new values, but since the folder is the same it
    // names the old file.
    out.path = moving ? target : F_PhotoPath(v.what, v.yy, v.mm, serial, old.type);
    if (moving) {
        // The counter advances only for moves. The source is removed after the commit, and a
        // failure there still reports ok, with the reason.
        search.Take(v.what, v.yy, v.mm, serial, old.type);
        search.Advance();
        if (kind != MoveKind::Renamed) {
            const FileResult removed = Zel_RemoveFile(source);
            if (!removed.ok()) {
                out.reason = u"元のファイルを削除できません: "_s + removed.reason;
            }
        }
    }
    return out;
}

} // namespace

QVector<PhotoOutcome> S_PhotoSave(Zel_DBAccess& db, const QVector<PhotoMark>& marks,
                                  const QVector<PhotoKey>& keys, const BatchValues& batch,
                                  const std::function<void(int)>& progress)
{
    QVector<PhotoOutcome> outcomes;
    SerialSearch search(db);
    // Photos beyond the shortest of marks, keys and G_PhotoFile are not looked at.
    const int n = std::min({int(marks.size()), int(keys.size()), int(G_PhotoFile.size())});
    for (int p = 0; p < n; ++p) {
        if (progress) {
            // progress runs for every photo, unmarked ones too.
            progress(p);
        }
        const QString& mark = marks[p].Mark;
        if (mark != u"0"_s && mark != u"1"_s) {
            continue;
        }
        Loaded old;
        old.key = keys[p];
        // G_PhotoFile[p] is a store name: its first 5 characters give the serial and the text from
        // index 6 the type, so "00007.JPG" gives 7 and "JPG".
        old.serial = G_PhotoFile[p].left(5).toInt();
        old.type = G_PhotoFile[p].mid(6);
        old.folder = F_MonthFolder(old.key.what, old.key.yy, old.key.mm);
        old.path = old.folder + u'/' + G_PhotoFile[p];
        PhotoOutcome out;
        out.photo = p;
        out.path = old.path;
        out.serial = old.serial;
        if (mark == u"1"_s) {
            outcomes << deletePhoto(db, old, out);
        } else {
            outcomes << changePhoto(db, search, old, F_PhotoValues(p, batch), marks[p].Fav, out);
        }
    }
    // Unmarked photos have no outcome; each outcome's photo field holds its index.
    return outcomes;
}
