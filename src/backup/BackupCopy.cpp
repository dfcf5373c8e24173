/*
 * Carries the copy stage of a backup run through to its end. copyAll stages each planned file
 * under a numbered name in the work folder, and it flushes and reads back one batch while the next
 * is copied. placeBatch gives new files their names at once. Files that replace a name already in
 * the backup wait in m_replacements until replaceOld has put in a database without their records.
 * commit then renames the snapshot database over the backup's, and only afterwards does
 * removeLeftovers delete what no file of the run kept.
 */
#include "BackupRun.h"

#include "store/StoreFolders.h"
#include "platform/SqliteDb.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <thread>
#include <vector>

namespace backup_run {

bool BackupRun::copyAll(bool& vanished)
{
    // While one batch is flushed and read back, the next is copied: the disk writes while files
    // are read.
    QVector<int> flushing;
    // Written by the flusher thread and read only after it is joined: flushed holds a flush or
    // read-back failure, and differs holds the index within flushing of the first file that read
    // back different, or -1.
    FileResult flushed;
    qsizetype differs = -1;
    std::thread flusher;
    // Joins the previous batch's flusher and places that batch once its data reached the disk
    // intact; with no batch in flight yet it does nothing and succeeds.
    const auto placeFlushed = [&] {
        if (!flusher.joinable()) {
            return true;
        }
        flusher.join();
        if (!flushed.ok()) {
            return fail(flushed);
        }
        if (differs >= 0) {
            m_result.photo = m_files[flushing[differs]].rel;
            return fail(BackupOutcome::ReadBackDiffers, m_result.photo + u": read back differs"_s);
        }
        return placeBatch(flushing);
    };
    for (qsizetype next = 0; next < m_toCopy.size();) {
        QVector<int> batch;
        qint64 batchBytes = 0;
        // The limits are checked before a file is added, so a batch always takes at least one file
        // and may pass kBatchBytes by its last one.
        while (next < m_toCopy.size() && batch.size() < kBatchFiles && batchBytes < kBatchBytes) {
            BackupFile& file = m_files[m_toCopy[next++]];
            // m_staged is only incremented here, so staged names never repeat within the run: f0,
            // f1, f2 and so on.
            file.staged = m_work + u"/f"_s + QString::number(m_staged++);
            batch << m_toCopy[next - 1];
            batchBytes += file.album.size;
        }
        std::vector<FileResult> results(size_t(batch.size()));
        std::vector<char> albumSide(size_t(batch.size()), 0);
        std::mutex progress;
        // Each copy also fills file.fingerprint from the bytes read from the album, which readBack
        // later compares with the disk; progress is counted under a lock because the workers run
        // at once.
        Zel_InParallel(batch.size(), [&](qsizetype k) {
            if (cancelled()) {
                return;
            }
            BackupFile& file = m_files[batch[k]];
            bool sourceFault = false;
            results[size_t(k)] =
                Zel_CopyHashed(albumPath(file.rel), file.staged, &file.fingerprint, &sourceFault);
            albumSide[size_t(k)] = sourceFault ? 1 : 0;
            if (results[size_t(k)].ok()) {
                const std::lock_guard<std::mutex> hold(progress);
                step(u"copied");
                ++m_progress.photosDone;
                m_progress.bytesDone += file.album.size;
                report();
            }
        });
        // The previous batch is placed only now, after this batch is copied, so its flush and
        // read-back overlapped these copies.
        if (!placeFlushed()) {
            return false;
        }
        // Checked after the previous batch is placed, so a cancel leaves no flusher running and
        // keeps whatever was already placed.
        if (cancelled()) {
            return fail(BackupOutcome::Cancelled);
        }
        QVector<int> copied;
        for (qsizetype k = 0; k < batch.size(); ++k) {
            const BackupFile& file = m_files[batch[k]];
            if (!results[size_t(k)].ok()) {
                // A copy that failed because the album no longer has the file is skipped and
                // reported through vanished, which makes go() take a new snapshot; any other
                // failure ends the run.
                if (!QFileInfo::exists(albumPath(file.rel))) {
                    vanished = true;
                    continue;
                }
                m_result.albumSide = albumSide[size_t(k)] != 0;
                m_result.photo = file.rel;
                return fail(results[size_t(k)]);
            }
            copied << batch[k];
        }
        flushing = copied;
        // flushing is reassigned only after this thread is joined in placeFlushed, so the
        // references stay valid; readBack writes a read failure into flushed.
        flusher = std::thread([this, &flushed, &differs, &flushing] {
            differs = -1;
            flushed = flush(stagedPaths(flushing));
            if (flushed.ok()) {
                step(u"flushed");
                differs = readBack(flushing, flushed);
            }
        });
    }
    // Places the last batch; with nothing to copy no flusher was started, and this succeeds.
    return placeFlushed();
}

// Finds the first file, in batch order, that could not be read or reads back different. A read
// failure returns -1 with fault set, so a caller checks fault before the index, as placeFlushed
// does.
qsizetype BackupRun::readBack(const QVector<int>& batch, FileResult& fault) const
{
    std::vector<FileResult> results(size_t(batch.size()));
    std::vector<char> same(size_t(batch.size()), 0);
    Zel_InParallel(batch.size(), [&](qsizetype k) {
        const BackupFile& file = m_files[batch[k]];
        QString fromDisk;
        results[size_t(k)] = Zel_DiskFingerprint(file.staged, &fromDisk);
        same[size_t(k)] = results[size_t(k)].ok() && fromDisk == file.fingerprint ? 1 : 0;
    });
    for (qsizetype k = 0; k < batch.size(); ++k) {
        if (!results[size_t(k)].ok()) {
            fault = results[size_t(k)];
            return -1;
        }
        if (!same[size_t(k)]) {
            return k;
        }
    }
    return -1;
}

QStringList BackupRun::stagedPaths(const QVector<int>& batch) const
{
    QStringList paths;
    for (int i : batch) {
        paths << m_files[i].staged;
    }
    return paths;
}

// The batch's data reaches the disk before any of it takes a name: on a local disk one flush of the
// whole file system; network shares and FUSE are only sure to pass on a flush file by file.
FileResult BackupRun::flush(const QStringList& staged) const
{
    // An empty batch, as when every file in it vanished, flushes nothing.
    if (staged.isEmpty()) {
        return {};
    }
    if (!m_network) {
        return Zel_SyncFileSystem(m_work);
    }
    // Writeback starts for every file before the first wait, so the share writes them together;
    // the first failing flush ends the loop.
    for (const QString& path : staged) {
        Zel_StartWriteback(path);
    }
    for (const QString& path : staged) {
        if (const FileResult flushed = Zel_FlushFile(path); !flushed.ok()) {
            return flushed;
        }
    }
    return {};
}

bool BackupRun::placeBatch(const QVector<int>& batch)
{
    // Every file counts as copied here, replacements included, but only files new to the backup
    // get their names now.
    for (int i : batch) {
        BackupFile& file = m_files[i];
        ++m_result.copied;
        if (file.inBackup) {
            m_replacements << file;
            continue;
        }
        const QString folder = folderOf(file.backupRel);
        // Each folder is made once per run; its top folder is recorded too, and commit flushes
        // both on a network share.
        if (!m_touchedFolders.contains(folder)) {
            if (const FileResult made = Zel_MakeFolder(targetPath(folder), true); !made.ok()) {
                return fail(made);
            }
            m_touchedFolders.insert(folder);
            m_touchedFolders.insert(folder.section(u'/', 0, 0));
        }
        if (const FileResult placed = Zel_RenameNew(file.staged, targetPath(file.backupRel)); !placed.ok()) {
            return fail(placed);
        }
        file.inBackup = true;
        step(u"placed");
    }
    return true;
}

bool BackupRun::settleDatabase(const QString& path)
{
    const auto leftovers = [&] {
        return QFileInfo::exists(path + u"-wal"_s) || QFileInfo::exists(path + u"-journal"_s);
    };
    if (!leftovers()) {
        return true;
    }
    // A log or a journal left beside the old file belongs to it: played back (or found in use) here,
    // never applied to the new file that takes its name.
    SqliteDb old;
    // Opening the old file hands its log or journal to SQLite; a file another process still holds
    // fails here as InUse.
    if (!old.open(path, false, SqliteDb::Journal::RollbackExclusive)) {
        return fail(BackupOutcome::InUse, old.lastError());
    }
    old.close();
    // fail returns false, so this is true only when the leftovers are gone.
    return !leftovers() || fail(BackupOutcome::InUse);
}

bool BackupRun::replaceOld()
{
    if (m_replacements.isEmpty()) {
        return true;
    }
    const QString database = targetPath(kDatabase);
    bool recorded = false;
    for (const BackupFile& file : std::as_const(m_replacements)) {
        recorded = recorded || file.recorded;
    }
    // Decoration files carry no records, so replacing only them, or replacing into a backup with
    // no database yet, skips the intermediate database.
    if (recorded && QFileInfo::exists(database)) {
        // The old backup without the photos whose names now go to others: still an album whose every
        // record has its file.
        if (!settleDatabase(database)) {
            return false;
        }
        const QString path = m_work + u"/step.qmd"_s;
        {
            SqliteDb db;
            if (!db.open(path, true, SqliteDb::Journal::RollbackExclusive) || !db.copyFrom(database) ||
                !db.exec(u"BEGIN"_s)) {
                return fail(BackupOutcome::Failed, db.lastError());
            }
            for (const BackupFile& file : std::as_const(m_replacements)) {
                // file.type was trimmed and upper-cased in snapshot, so upper() on the column
                // matches however the backup spelled the type.
                if (file.recorded &&
                    !db.exec(u"DELETE FROM \"管理DB\" WHERE Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND "
                             "ka_syaid = ? AND upper(ka_keisiki) = ?"_s,
                             {file.yy, file.mm, file.what, file.serial, file.type})) {
                    return fail(BackupOutcome::Failed, db.lastError());
                }
            }
            if (!db.exec(u"COMMIT"_s)) {
                return fail(BackupOutcome::Failed, db.lastError());
            }
        }
        if (const FileResult renamed = Zel_RenameOver(path, database); !renamed.ok()) {
            return fail(renamed);
        }
        for (const BackupFile& file : std::as_const(m_replacements)) {
            m_result.previousLess += file.recorded ? 1 : 0;
        }
        // The folder is synced before any photo is renamed over, so after a crash the database
        // that comes back never lists a file whose content has already changed.
        if (const FileResult synced = Zel_SyncFolder(m_target); !synced.ok()) {
            return fail(synced);
        }
        step(u"intermediate");
    }
    // Renamed over the backup's own spelling of the name, so the backup keeps one file per name in
    // any letter case.
    for (const BackupFile& file : std::as_const(m_replacements)) {
        if (const FileResult renamed = Zel_RenameOver(file.staged, targetPath(file.backupRel));
            !renamed.ok()) {
            return fail(renamed);
        }
        m_touchedFolders.insert(folderOf(file.backupRel));
        step(u"replaced");
    }
    m_replacements.clear();
    return true;
}

bool BackupRun::commit()
{
    // Every name the new database relies on, and the database's own content, is on the disk before it
    // takes its name.
    if (!m_network) {
        // On a local disk, one sync of the file system covers the snapshot database, which was
        // written with synchronous=OFF, and every placed name.
        if (const FileResult synced = Zel_SyncFileSystem(m_target); !synced.ok()) {
            return fail(synced);
        }
    } else {
        // On a share, the new database, the backup folder and each touched folder are flushed
        // together instead.
        QStringList flush{m_work + u"/new.qmd"_s, m_target};
        for (const QString& folder : std::as_const(m_touchedFolders)) {
            flush << targetPath(folder);
        }
        if (const FileResult flushed = Zel_FlushTogether(flush); !flushed.ok()) {
            return fail(flushed);
        }
    }
    const QString database = targetPath(kDatabase);
    if (!settleDatabase(database)) {
        return false;
    }
    if (const FileResult renamed = Zel_RenameOver(m_work + u"/new.qmd"_s, database); !renamed.ok()) {
        return fail(renamed);
    }
    // Makes the rename itself durable before any leftover is removed.
    if (const FileResult synced = Zel_SyncFolder(m_target); !synced.ok()) {
        return fail(synced);
    }
    step(u"committed");
    return true;
}

void BackupRun::removeLeftovers()
{
    // Every file of the run keeps its backup spelling, including records whose photo the album no
    // longer has, so their old copies stay.
    QSet<QString> keep;
    for (const BackupFile& file : std::as_const(m_files)) {
        keep.insert(file.backupRel);
    }
    QStringList folders{kDecoration};
    for (const StoreMonthFolder& folder : Zel_StoreMonthFolders(m_target)) {
        folders << folder.path;
    }
    // Since the plan read them, the backup's folders gained only the names the album keeps.
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& name : m_backupNames->names(folder)) {
            const QString rel = folder + u'/' + name;
            // A file that cannot be removed is left in place and not counted.
            if (!keep.contains(rel) && Zel_RemoveFile(targetPath(rel)).ok()) {
                ++m_result.removed;
                step(u"removed");
            }
        }
    }
}

} // namespace backup_run
