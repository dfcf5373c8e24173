#include "AlbumBackup.h"

#include "BackupRun.h"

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
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace backup_run {

bool BackupRun::fail(BackupOutcome outcome, const QString& reason)
{
    m_result.outcome = outcome;
    m_result.reason = reason;
    return false;
}

bool BackupRun::fail(const FileResult& result)
{
    m_result.error = result.error;
    BackupOutcome outcome = BackupOutcome::Failed;
    if (!sameDisk() || result.error == ENODEV || result.error == ENXIO || result.error == ENOTCONN ||
        result.error == ESTALE) {
        outcome = BackupOutcome::TargetMissing;
    } else if (result.error == ENOSPC || result.error == EDQUOT) {
        outcome = BackupOutcome::NoSpace;
    } else if (result.error == EROFS || result.error == EACCES || result.error == EPERM) {
        outcome = BackupOutcome::ReadOnly;
    }
    fail(outcome, result.reason);
    m_result.error = result.error;
    return false;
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
        if (!plan() || !copyAll(vanished)) {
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
    if (struct stat st{}; ::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
        m_targetDisk = st.st_dev;
        m_targetFolder = st.st_ino;
    }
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
    m_result.previous = owner == m_options.albumId && QFileInfo::exists(targetPath(kDatabase));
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
        if (why.startsWith(albumPath(kDatabase))) {
            m_result.albumSide = true;
            m_result.photo = kDatabase;
            return fail(BackupOutcome::Failed, why);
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

bool BackupRun::plan()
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
    return roomFor();
}

// A disk too small is found out before anything is copied: every copy takes whole blocks, each
// replaced photo stays until the new database is in, and a new folder takes a block.
bool BackupRun::roomFor()
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_work).constData(), &fs) != 0 || fs.f_blocks == 0 || fs.f_frsize == 0) {
        return true; // a share that does not say: found out by filling it, as before
    }
    const auto block = qint64(fs.f_frsize);
    qint64 need = 0;
    QSet<QString> newFolders;
    bool replacesRecorded = false;
    for (int i : std::as_const(m_toCopy)) {
        const BackupFile& file = m_files[i];
        need += F_BlocksBytes(file.album.size, block);
        replacesRecorded = replacesRecorded || (file.inBackup && file.recorded);
        if (!file.inBackup && m_backupNames->names(folderOf(file.backupRel)).isEmpty()) {
            newFolders.insert(folderOf(file.backupRel));
            newFolders.insert(file.backupRel.section(u'/', 0, 0));
        }
    }
    need += qint64(newFolders.size()) * block;
    if (replacesRecorded) {
        // The old database without the replaced photos' records comes first.
        need += F_BlocksBytes(QFileInfo(targetPath(kDatabase)).size(), block);
    }
    const qint64 room = qint64(fs.f_bavail) * block;
    if (need <= room) {
        return true;
    }
    m_result.bytesNeeded = need;
    m_result.bytesFree = room;
    return fail(BackupOutcome::NoSpace, u"%1 bytes to copy, %2 free"_s.arg(need).arg(room));
}

} // namespace backup_run

using backup_run::BackupRun;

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
