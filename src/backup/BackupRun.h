#pragma once

// The steps of one backup run, shared by the files that hold them: what it plans (AlbumBackup.cpp)
// and how it copies, checks and names files (BackupCopy.cpp).

#include "AlbumBackup.h"
#include "BackupFiles.h"

#include "platform/FileOps.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

namespace backup_run {

using namespace Qt::StringLiterals;

inline constexpr int kBatchFiles = 2000;
inline constexpr qint64 kBatchBytes = qint64(512) << 20;

inline const QString kDatabase = u"zel.qmd"_s;
inline const QString kDecoration = u"workjpg"_s;

// One file the backup holds: a photo named by a record, or a decoration picture.
struct BackupFile {
    QString rel;       // its name in the album, as it is spelled there
    QString backupRel; // its name in the backup (the backup's spelling where it has one)
    StoreFileFacts album;
    bool recorded = false;
    bool inBackup = false;
    QString staged;      // its copy in the work folder, waiting for its name
    QString fingerprint; // of the bytes read from the album for that copy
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
    bool plan();
    bool roomFor();
    // The types and fingerprints the previous backup's database keeps, by photoKey: each was the
    // content of the photo when it was copied and compared.
    QHash<quint64, std::pair<QString, QByteArray>> backupFingerprints();
    bool copyAll(bool& vanished);
    QStringList stagedPaths(const QVector<int>& batch) const;
    FileResult flush(const QStringList& staged) const;
    // Each staged copy as the disk returns it, against the album's bytes: the index of the first
    // that differs, or -1; fault is set when one cannot be read.
    qsizetype readBack(const QVector<int>& batch, FileResult& fault) const;
    bool placeBatch(const QVector<int>& batch);
    bool replaceOld();
    bool commit();
    void removeLeftovers();

    bool settleDatabase(const QString& path);
    // The backup's folder is still there on the disk it was on at the start: a pulled stick leaves
    // either nothing or the empty folder it was mounted over.
    bool sameDisk() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(m_target).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
               st.st_dev == m_targetDisk && st.st_ino == m_targetFolder;
    }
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
    dev_t m_targetDisk = 0;
    ino_t m_targetFolder = 0;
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

} // namespace backup_run
