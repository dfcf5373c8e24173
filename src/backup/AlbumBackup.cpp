#include "AlbumBackup.h"

#include "BackupFiles.h"

#include "platform/FileOps.h"
#include "platform/JournalMode.h"
#include "platform/SqliteDb.h"
#include "store/AlbumStore.h"
#include "store/StoreFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBatchFiles = 2000;
constexpr qint64 kBatchBytes = qint64(512) << 20;

const QString kDatabase = u"zel.qmd"_s;
const QString kDecoration = u"workjpg"_s;

// One file the backup holds: a photo named by a record, or a decoration picture.
struct BackupFile {
    QString rel;       // its name in the album, as it is spelled there
    QString backupRel; // its name in the backup (the backup's spelling where it has one)
    StoreFileFacts album;
    bool recorded = false;
    bool inBackup = false;
    QString staged; // its copy in the work folder, waiting for its name
    int yy = 0, mm = 0, what = 0, serial = 0;
    QString type;
};

class BackupRun {
public:
    explicit BackupRun(const BackupOptions& options) : m_options(options) {}
    BackupResult go();

private:
    bool checkTarget();
    bool snapshot();
    void plan();
    // The types and fingerprints the previous backup's database keeps, by photoKey: each was the
    // content of the photo when it was copied and compared.
    QHash<quint64, std::pair<QString, QByteArray>> backupFingerprints();
    bool copyAll(bool& vanished);
    QStringList stagedPaths(const QVector<int>& batch) const;
    FileResult flush(const QStringList& staged) const;
    bool placeBatch(const QVector<int>& batch);
    bool replaceOld();
    bool commit();
    void removeLeftovers();

    bool settleDatabase(const QString& path);
    bool fail(const FileResult& result);
    bool fail(BackupOutcome outcome, const QString& reason = {});
    void step(QStringView name) const
    {
        if (m_options.step) {
            m_options.step(name);
        }
    }
    void report() const
    {
        if (m_options.progress) {
            m_options.progress(m_progress);
        }
    }
    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }
    QString albumPath(const QString& rel) const { return m_album + u'/' + rel; }
    QString targetPath(const QString& rel) const { return m_target + u'/' + rel; }
    QString folderOf(const QString& rel) const { return rel.section(u'/', 0, -2); }

    const BackupOptions& m_options;
    QString m_album;
    QString m_target;
    QString m_work;
    qint64 m_window = 0;
    BackupResult m_result;
    BackupProgress m_progress;
    QVector<BackupFile> m_files;
    QVector<int> m_toCopy;
    int m_staged = 0;
    bool m_network = false;         // a network share or FUSE: flushes go file by file
    QSet<QString> m_touchedFolders; // folders that got new names
    // Staged, waiting for the old database without their records.
    QVector<BackupFile> m_replacements;
    // The backup's files as the plan found them.
    std::unique_ptr<FolderNames> m_backupNames;
};

bool BackupRun::fail(BackupOutcome outcome, const QString& reason)
{
    m_result.outcome = outcome;
    m_result.reason = reason;
    return false;
}

bool BackupRun::fail(const FileResult& result)
{
    BackupOutcome outcome = BackupOutcome::Failed;
    if (!QFileInfo(m_target).isDir() || result.error == ENODEV || result.error == ENXIO ||
        result.error == ENOTCONN || result.error == ESTALE) {
        outcome = BackupOutcome::TargetMissing;
    } else if (result.error == ENOSPC || result.error == EDQUOT) {
        outcome = BackupOutcome::NoSpace;
    } else if (result.error == EROFS || result.error == EACCES || result.error == EPERM) {
        outcome = BackupOutcome::ReadOnly;
    }
    return fail(outcome, result.reason);
}

BackupResult BackupRun::go()
{
    if (!checkTarget()) {
        return m_result;
    }
    // A kill leaves at most this folder's content behind: never a name in the backup itself.
    QDir(m_work).removeRecursively();
    if (const FileResult made = Zel_MakeFolder(m_work); !made.ok()) {
        fail(made);
        return m_result;
    }
    // The program stays usable meanwhile: a photo the album moves or deletes after the database was
    // copied is missing; another copy of the database then tells where it went.
    for (int attempt = 0;; ++attempt) {
        bool vanished = false;
        if (!snapshot()) {
            return m_result;
        }
        plan();
        if (!copyAll(vanished)) {
            return m_result;
        }
        if ((!vanished && m_result.missing == 0) || attempt == 2) {
            break;
        }
    }
    if (!replaceOld() || !commit()) {
        return m_result;
    }
    removeLeftovers();
    QDir(m_work).removeRecursively();
    step(u"done");
    m_result.outcome = BackupOutcome::Done;
    return m_result;
}

bool BackupRun::checkTarget()
{
    const QFileInfo album(m_options.album);
    const QFileInfo target(m_options.target);
    if (!target.isDir()) {
        return fail(BackupOutcome::TargetMissing, QDir::toNativeSeparators(m_options.target));
    }
    m_album = album.canonicalFilePath();
    m_target = target.canonicalFilePath();
    if (m_album.isEmpty() || F_TargetPlace(m_album, m_target) != TargetPlace::Apart) {
        return fail(BackupOutcome::BadPlace);
    }
    m_work = m_target + u'/' + QString::fromUtf16(kBackupWork);
    const QString marker = targetPath(QString::fromUtf16(kBackupMarker));
    QString owner;
    if (QFile file(marker); file.open(QIODevice::ReadOnly)) {
        owner = QString::fromUtf8(file.readAll()).trimmed();
    }
    if (QFileInfo::exists(targetPath(kDatabase)) && owner.isEmpty()) {
        return fail(BackupOutcome::OtherAlbum);
    }
    if (!owner.isEmpty() && owner != m_options.albumId && !m_options.adopt) {
        return fail(BackupOutcome::OtherBackup);
    }
    if (owner != m_options.albumId) {
        if (const FileResult written = Zel_WriteMarker(marker, m_options.albumId); !written.ok()) {
            return fail(written);
        }
    }
    struct statfs fs {};
    if (::statfs(QFile::encodeName(m_target).constData(), &fs) == 0) {
        m_window = F_TimeWindowNs(static_cast<unsigned long>(fs.f_type));
    }
    m_network = Zel_JournalModeForPath(m_target) == JournalMode::Rollback;
    return true;
}

namespace {

// "" is not known yet and "-" was unreadable: neither says what a file holds.
QByteArray usableFingerprint(const QString& stored)
{
    return stored.isEmpty() || stored == u"-"_s ? QByteArray() : stored.toUtf8();
}

// A stored photo's place in one number, cheaper to look up than its path; 0 for a place outside
// the store's numbering.
quint64 photoKey(int what, int yy, int mm, int serial)
{
    if (what < 0 || what > 99999 || yy < 0 || yy > 9999 || mm < 0 || mm > 99 || serial < 0 ||
        serial > 99999) {
        return 0;
    }
    return (quint64(what) << 40) | (quint64(yy) << 24) | (quint64(mm) << 17) | quint64(serial);
}

} // namespace

QHash<quint64, std::pair<QString, QByteArray>> BackupRun::backupFingerprints()
{
    QHash<quint64, std::pair<QString, QByteArray>> known;
    const QString path = targetPath(kDatabase);
    if (!QFileInfo::exists(path)) {
        return known;
    }
    SqliteDb db;
    SqliteRows rows;
    // Backups are kept with a rollback journal, so opening one to read it writes nothing; a backup
    // from before fingerprints has none to offer and is compared by size and time alone.
    if (!db.open(path, false, SqliteDb::Journal::RollbackExclusive) ||
        !db.query(u"SELECT Ka_yy, Ka_mm, ka_baid, ka_syaid, ka_keisiki, ka_hash FROM \"管理DB\""_s, {},
                  rows)) {
        return known;
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto value = [&](int c) { return rows.values[size_t(r) * 6 + size_t(c)]; };
        const quint64 key = photoKey(value(2).toInt(), value(0).toInt(), value(1).toInt(), value(3).toInt());
        const QByteArray fingerprint = usableFingerprint(value(5).toString());
        if (key != 0 && !fingerprint.isEmpty()) {
            known.insert(key, {value(4).toString().trimmed().toUpper(), fingerprint});
        }
    }
    db.close();
    return known;
}

bool BackupRun::snapshot()
{
    const QString path = m_work + u"/new.qmd"_s;
    QFile::remove(path);
    SqliteDb db;
    // Flushed once, with the folders, just before it takes its name: a file nobody reads until then.
    if (!db.open(path, true, SqliteDb::Journal::RollbackExclusive) || !db.exec(u"PRAGMA synchronous=OFF"_s)) {
        return fail(FileResult::fail(EIO, path + u": "_s + db.lastError()));
    }
    if (!db.copyFrom(albumPath(kDatabase))) {
        const QString why = db.lastError();
        db.close();
        if (why.contains(u"full"_s)) {
            return fail(BackupOutcome::NoSpace, why);
        }
        return fail(FileResult::fail(QFileInfo(m_target).isDir() ? EIO : ENODEV, why));
    }
    SqliteRows rows;
    // An album from before fingerprints has no ka_hash: its photos are compared by size and time.
    if (!db.query(u"SELECT Ka_yy, Ka_mm, ka_baid, ka_syaid, ka_keisiki, ka_hash FROM \"管理DB\""_s, {},
                  rows) &&
        !db.query(u"SELECT Ka_yy, Ka_mm, ka_baid, ka_syaid, ka_keisiki, '' FROM \"管理DB\""_s, {}, rows)) {
        return fail(BackupOutcome::Failed, db.lastError());
    }
    m_files.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto value = [&](int c) { return rows.values[size_t(r) * 6 + size_t(c)]; };
        BackupFile file;
        file.recorded = true;
        file.yy = value(0).toInt();
        file.mm = value(1).toInt();
        file.what = value(2).toInt();
        file.serial = value(3).toInt();
        file.type = value(4).toString().trimmed().toUpper();
        file.rel = F_PhotoPath(file.what, file.yy, file.mm, file.serial, file.type);
        file.album.fingerprint = usableFingerprint(value(5).toString());
        m_files << file;
    }
    m_result.photos = int(m_files.size());
    for (const QString& name : FolderNames(m_album).names(kDecoration)) {
        BackupFile file;
        file.rel = kDecoration + u'/' + name;
        m_files << file;
    }
    step(u"snapshot");
    return true;
}

void BackupRun::plan()
{
    FolderNames albumNames(m_album);
    m_backupNames = std::make_unique<FolderNames>(m_target);
    QStringList folders;
    {
        QSet<QString> seen;
        for (const BackupFile& file : std::as_const(m_files)) {
            const QString folder = folderOf(file.rel);
            if (!seen.contains(folder)) {
                seen.insert(folder);
                folders << folder;
            }
        }
    }
    // The album's side and the backup's are read at once: most of the time goes to waiting on
    // each file's facts.
    QHash<quint64, std::pair<QString, QByteArray>> backedUp;
    std::thread backupSide([&] {
        backedUp = backupFingerprints();
        m_backupNames->load(folders);
    });
    albumNames.load(folders);
    backupSide.join();
    m_toCopy.clear();
    m_result.missing = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        BackupFile& file = m_files[i];
        const QString folder = folderOf(file.rel);
        const QString name = file.rel.section(u'/', -1);
        const FolderFile* inBackup = m_backupNames->find(folder, name);
        file.inBackup = inBackup != nullptr;
        file.backupRel = folder + u'/' + (file.inBackup ? inBackup->name : name);
        const FolderFile* inAlbum = albumNames.find(folder, name);
        if (!inAlbum) {
            // The record keeps whatever the backup has of it.
            m_result.missing += file.recorded ? 1 : 0;
            file.album.size = -1;
            continue;
        }
        file.album.size = inAlbum->facts.size;
        file.album.mtimeNs = inAlbum->facts.mtimeNs;
        file.rel = folder + u'/' + inAlbum->name;
        if (!file.inBackup) {
            file.backupRel = file.rel;
            m_toCopy << i;
            continue;
        }
        StoreFileFacts backup = inBackup->facts;
        if (const auto known = backedUp.constFind(photoKey(file.what, file.yy, file.mm, file.serial));
            file.recorded && known != backedUp.cend() && known->first == file.type) {
            backup.fingerprint = known->second;
        }
        if (!F_BackupHoldsSame(file.album, backup, m_window)) {
            m_toCopy << i;
        }
    }
    m_progress = {};
    m_progress.photosToCopy = int(m_toCopy.size());
    for (int i : std::as_const(m_toCopy)) {
        m_progress.bytesToCopy += m_files[i].album.size;
    }
    report();
}

bool BackupRun::copyAll(bool& vanished)
{
    // While one batch is flushed, the next is copied: the disk writes while files are read.
    QVector<int> flushing;
    FileResult flushed;
    std::thread flusher;
    const auto placeFlushed = [&] {
        if (!flusher.joinable()) {
            return true;
        }
        flusher.join();
        return flushed.ok() ? placeBatch(flushing) : fail(flushed);
    };
    for (qsizetype next = 0; next < m_toCopy.size();) {
        QVector<int> batch;
        qint64 batchBytes = 0;
        while (next < m_toCopy.size() && batch.size() < kBatchFiles && batchBytes < kBatchBytes) {
            BackupFile& file = m_files[m_toCopy[next++]];
            file.staged = m_work + u"/f"_s + QString::number(m_staged++);
            batch << m_toCopy[next - 1];
            batchBytes += file.album.size;
        }
        std::vector<FileResult> results(size_t(batch.size()));
        std::vector<char> same(size_t(batch.size()), 0);
        std::mutex progress;
        Zel_InParallel(batch.size(), [&](qsizetype k) {
            if (cancelled()) {
                return;
            }
            const BackupFile& file = m_files[batch[k]];
            bool equal = false;
            results[size_t(k)] = Zel_CopyCompared(albumPath(file.rel), file.staged, &equal);
            same[size_t(k)] = equal ? 1 : 0;
            if (results[size_t(k)].ok()) {
                const std::lock_guard<std::mutex> hold(progress);
                step(u"copied");
                ++m_progress.photosDone;
                m_progress.bytesDone += file.album.size;
                report();
            }
        });
        if (!placeFlushed()) {
            return false;
        }
        if (cancelled()) {
            return fail(BackupOutcome::Cancelled);
        }
        QVector<int> copied;
        for (qsizetype k = 0; k < batch.size(); ++k) {
            const BackupFile& file = m_files[batch[k]];
            if (!results[size_t(k)].ok()) {
                if (!QFileInfo::exists(albumPath(file.rel))) {
                    vanished = true;
                    continue;
                }
                return fail(results[size_t(k)]);
            }
            if (!same[size_t(k)]) {
                return fail(BackupOutcome::Failed, u"照合で違いが見つかりました: "_s + file.rel);
            }
            copied << batch[k];
        }
        flushing = copied;
        flusher = std::thread([this, &flushed, staged = stagedPaths(copied)] { flushed = flush(staged); });
    }
    return placeFlushed();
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
    if (staged.isEmpty()) {
        return {};
    }
    if (!m_network) {
        return Zel_SyncFileSystem(m_work);
    }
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
    for (int i : batch) {
        BackupFile& file = m_files[i];
        ++m_result.copied;
        if (file.inBackup) {
            m_replacements << file;
            continue;
        }
        const QString folder = folderOf(file.backupRel);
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
    if (!old.open(path, false, SqliteDb::Journal::RollbackExclusive)) {
        return fail(BackupOutcome::InUse, old.lastError());
    }
    old.close();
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
        if (const FileResult synced = Zel_SyncFolder(m_target); !synced.ok()) {
            return fail(synced);
        }
        step(u"intermediate");
    }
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
        if (const FileResult synced = Zel_SyncFileSystem(m_target); !synced.ok()) {
            return fail(synced);
        }
    } else {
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
    if (const FileResult synced = Zel_SyncFolder(m_target); !synced.ok()) {
        return fail(synced);
    }
    step(u"committed");
    return true;
}

void BackupRun::removeLeftovers()
{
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
            if (!keep.contains(rel) && Zel_RemoveFile(targetPath(rel)).ok()) {
                ++m_result.removed;
                step(u"removed");
            }
        }
    }
}

} // namespace

BackupResult Zel_BackupAlbum(const BackupOptions& options)
{
    BackupResult result = BackupRun(options).go();
    if (result.outcome != BackupOutcome::Done && result.outcome != BackupOutcome::BadPlace &&
        result.outcome != BackupOutcome::OtherAlbum && result.outcome != BackupOutcome::OtherBackup) {
        // The room a full disk needs to open the old backup; the next run starts afresh anyway.
        QDir(QDir(options.target).filePath(QString::fromUtf16(kBackupWork))).removeRecursively();
    }
    return result;
}
