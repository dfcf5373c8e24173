/*
 * Registers chosen photo files into the album. A photo marked "0" is copied and one marked "1" is
 * moved into its month folder under a serial that F_FreeSerial finds free among the folder's file
 * names and 管理DB's ka_syaid values, then recorded in 管理DB; a photo done is marked "2".
 * SerialSearch caches each month folder's names and serials and records every serial taken, so
 * later photos in the same batch pass it over. Copies are prepared on another thread one photo
 * ahead, and a photo whose record cannot be written has its file moved back or removed.
 */
#include "AlbumEntry.h"

#include "db/Zel_DBAccess.h"
#include "platform/FileOps.h"

#include <QDir>

#include <future>
#include <map>

using namespace Qt::StringLiterals;

SerialSearch::Folder* SerialSearch::folder(int what, int yy, int mm, QString& reason)
{
    const QString path = F_MonthFolder(what, yy, mm);
    // One scan per folder path; a folder whose database read fails is not cached, so the next call
    // reads it again.
    auto found = m_folders.find(path);
    if (found != m_folders.end()) {
        return &*found;
    }
    Folder f;
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Names are lowercased here and in Take, so a file differing only in case still counts as
        // present.
        f.names.insert(name.toLower());
    }
    Zel_Recordset rec;
    if (!m_db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s, u"ka_baid = ? AND Ka_yy = ? AND Ka_mm = ?"_s, {},
                          {what, yy, mm})) {
        reason = path + u": 管理DB を読めません。"_s;
        return nullptr;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int32_t serial = 0;
        if (rec.Get(u"ka_syaid", serial)) {
            f.serials.insert(serial);
        }
    }
    return &*m_folders.insert(path, std::move(f));
}

int SerialSearch::Find(int what, int yy, int mm, const QString& type, QString& reason)
{
    const Folder* f = folder(what, yy, mm, reason);
    if (!f) {
        return 0;
    }
    // 0 means no serial is free; the caller then reads reason.
    const int serial = F_FreeSerial(m_next, type, f->names, f->serials);
    if (serial == 0) {
        reason = F_MonthFolder(what, yy, mm) + u": 空いている連番がありません。"_s;
    }
    return serial;
}

void SerialSearch::Take(int what, int yy, int mm, int serial, const QString& type)
{
    QString ignored;
    // A folder that cannot be read is left unrecorded; the next Find for it reports the failure.
    if (Folder* f = folder(what, yy, mm, ignored)) {
        f->names.insert(F_StoreName(serial, type).toLower());
        f->serials.insert(serial);
    }
}

bool F_InsertPhoto(Zel_DBAccess& db, const PhotoValues& values, int serial, const QString& fav,
                   const QString& type)
{
    // The nine values follow kPhotoFields' order; serial and fav come from the call, not from
    // values.
    return db.F_MDBInsert(
        u"管理DB"_s, QString::fromUtf16(kPhotoFields), u"?,?,?,?,?,?,?,?,?"_s,
        {values.yy, values.mm, values.dd, values.what, serial, fav, values.title, values.personCode(), type});
}

void S_FolderMake(const QVector<PhotoMark>& marks, const BatchValues& batch)
{
    Zel_MakeFolder(F_MonthFolder(batch.what, batch.yy.trimmed().toInt(), batch.mm.trimmed().toInt()), true);
    for (int p = 0; p < marks.size(); ++p) {
        // Photos already marked 2 get no folder; the batch's own folder is made even when no photo
        // needs it.
        if (marks[p].Mark == u"2"_s) {
            continue;
        }
        const PhotoValues v = F_PhotoValues(p, batch);
        Zel_MakeFolder(F_MonthFolder(v.what, v.yy, v.mm), true);
    }
}

namespace {

std::function<void(int, QStringView)>& stepHook()
{
    // Empty until Zel_SetEntryStepHook sets it, and step then does nothing. It is told "placed"
    // once a file is in its folder and "recorded" once its row is written.
    static std::function<void(int, QStringView)> hook;
    return hook;
}

void step(int p, QStringView what)
{
    if (stepHook()) {
        stepHook()(p, what);
    }
}

// copy is the photo's data, already copied into its folder, for a photo marked 複写; null for 移動.
PhotoOutcome registerOne(Zel_DBAccess& db, SerialSearch& search, int p, const QString& source,
                         PreparedCopy* copy, const QString& fav, const BatchValues& batch)
{
    const bool move = copy == nullptr;
    // A copy whose data could not be prepared fails before any serial is taken.
    if (copy && !copy->result().ok()) {
        PhotoOutcome failed;
        failed.photo = p;
        failed.reason = copy->result().reason;
        return failed;
    }
    PhotoOutcome out;
    out.photo = p;
    const PhotoValues v = F_PhotoValues(p, batch);
    const QString type = F_FileType(source.section(u'/', -1));
    for (;;) {
        const int serial = search.Find(v.what, v.yy, v.mm, type, out.reason);
        if (serial == 0) {
            return out;
        }
        const QString target = F_PhotoPath(v.what, v.yy, v.mm, serial, type);
        MoveKind kind = MoveKind::Copied;
        const FileResult placed = move ? Zel_MoveNew(source, target, &kind) : copy->Place(target);
        // A file already at the target, seen neither by the scan nor by Take, marks that serial
        // used and the loop tries the next free one.
        if (placed.exists()) {
            search.Take(v.what, v.yy, v.mm, serial, type);
            continue;
        }
        if (!placed.ok()) {
            out.reason = placed.reason;
            return out;
        }
        step(p, u"placed");
        if (!F_InsertPhoto(db, v, serial, fav, type)) {
            // The row failed, so the file is taken back: a move is undone the way it was done, a
            // copy deleted. A failed undo is added to the reason.
            const FileResult undone = move ? Zel_UndoMove(source, target, kind) : Zel_RemoveFile(target);
            out.reason = target + u": 管理DB に登録できません。"_s;
            if (!undone.ok()) {
                out.reason += u" 元に戻せません: "_s + undone.reason;
            }
            return out;
        }
        step(p, u"recorded");
        // Take runs only after the row is written, so a photo that fails does not mark its serial
        // used.
        search.Take(v.what, v.yy, v.mm, serial, type);
        search.Advance();
        out.ok = true;
        out.path = target;
        out.serial = serial;
        // When the move was done by copying, the source is removed only once the row is in; if
        // that fails, ok stays true and reason still says so, since the photo is entered.
        if (move && kind == MoveKind::Copied) {
            const FileResult removed = Zel_RemoveFile(source);
            if (!removed.ok()) {
                out.reason = u"元のファイルを削除できません: "_s + removed.reason;
            }
        }
        return out;
    }
}

} // namespace

void Zel_SetEntryStepHook(std::function<void(int photo, QStringView step)> hook)
{
    stepHook() = std::move(hook);
}

QVector<PhotoOutcome> S_AlbumEntry(Zel_DBAccess& db, const QString& sourceFolder, const QStringList& files,
                                   QVector<PhotoMark>& marks, const BatchValues& batch,
                                   const std::function<void(int)>& progress)
{
    QVector<PhotoOutcome> outcomes;
    SerialSearch search(db);
    const QString folder = sourceFolder.endsWith(u'/') ? sourceFolder : sourceFolder + u'/';
    // Only positions with both a file and a mark are handled.
    const int n = std::min<int>(files.size(), marks.size());
    auto isCopy = [&](int p) { return marks[p].Mark == u"0"_s; };
    // The next copy's data is written and flushed on another thread while this photo takes its
    // name and its record: the disk works while the database commits.
    auto prepare = [&](int p) {
        const PhotoValues v = F_PhotoValues(p, batch);
        return std::async(std::launch::async, &PreparedCopy::Prepare, folder + files[p],
                          F_MonthFolder(v.what, v.yy, v.mm));
    };
    std::map<int, std::future<PreparedCopy>> ahead;
    for (int p = 0; p < n; ++p) {
        if (progress) {
            progress(p);
        }
        PhotoMark& mark = marks[p];
        if (mark.Mark != u"0"_s && mark.Mark != u"1"_s) {
            continue;
        }
        PhotoOutcome out;
        if (isCopy(p)) {
            // The first copy, and a copy after a move, is prepared now; other copies were started
            // while the photo before them registered.
            if (!ahead.contains(p)) {
                ahead.emplace(p, prepare(p));
            }
            PreparedCopy copy = ahead.at(p).get();
            ahead.erase(p);
            // Finds the next photo to handle, passing over marks other than 0 and 1; only a copy
            // is prepared ahead, so a move in between breaks the chain.
            int q = p + 1;
            while (q < n && marks[q].Mark != u"0"_s && marks[q].Mark != u"1"_s) {
                ++q;
            }
            if (q < n && isCopy(q)) {
                ahead.emplace(q, prepare(q));
            }
            out = registerOne(db, search, p, folder + files[p], &copy, mark.Fav, batch);
        } else {
            out = registerOne(db, search, p, folder + files[p], nullptr, mark.Fav, batch);
        }
        // An entered photo is marked 2, so a later run over the same marks passes it over; a
        // failed one keeps its mark, and its outcome carries the reason.
        if (out.ok) {
            mark.Mark = u"2"_s;
            mark.Done = true;
        }
        outcomes << std::move(out);
    }
    return outcomes;
}
