/*
 * Checks which SQLite journal mode an album database ends up in, three ways: a pure mapping from a
 * filesystem type number to WAL or rollback, a real open in a local temporary directory, and a
 * real open on a FUSE mount. The FUSE test reruns its own binary under unshare with bindfs,
 * filtered to that one test. The child sees TOMORIE_FUSE_DIR and takes the in-mount branch. The
 * parent only prepares the WAL file and judges the child by its exit code and output.
 */
#include "platform/JournalMode.h"
#include "platform/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString JournalOf(const QString& file)
{
    SqliteDb db;
    // The second argument is true only when the file does not exist yet.
    if (!db.open(file, !QFileInfo::exists(file))) {
        return u"(not opened)"_s;
    }
    SqliteRows rows;
    db.query(u"PRAGMA journal_mode"_s, {}, rows);
    return rows.values.empty() ? QString() : rows.values.front().toString();
}

} // namespace

TEST(JournalMode, NetworkAndFuseFileSystemsUseTheRollbackJournal)
{
    struct Case {
        const char* name;
        unsigned long type;
        JournalMode expected;
    };
    const Case cases[] = {
        {"ext4", 0xEF53UL, JournalMode::Wal},          {"btrfs", 0x9123683EUL, JournalMode::Wal},
        {"xfs", 0x58465342UL, JournalMode::Wal},       {"tmpfs", 0x01021994UL, JournalMode::Wal},
        {"vfat", 0x4D44UL, JournalMode::Wal},          {"nfs", 0x6969UL, JournalMode::Rollback},
        {"smb", 0x517BUL, JournalMode::Rollback},      {"cifs", 0xFF534D42UL, JournalMode::Rollback},
        {"smb2", 0xFE534D42UL, JournalMode::Rollback}, {"fuse", 0x65735546UL, JournalMode::Rollback},
        {"9p", 0x01021997UL, JournalMode::Rollback},   {"ceph", 0x00C36400UL, JournalMode::Rollback},
    };
    for (const Case& c : cases) {
        // The case name goes into the failure message, so a wrong entry is named.
        EXPECT_EQ(Zel_JournalModeFor(c.type), c.expected) << c.name;
    }
}

TEST(JournalMode, LocalAlbumKeepsTheLog)
{
    QTemporaryDir dir;
    // Whether the temporary directory lies on disk or on tmpfs, both map to Wal in the table
    // above.
    EXPECT_EQ(JournalOf(dir.filePath(u"zel.qmd"_s)), u"wal"_s);
}

// Runs inside a private mount namespace where TOMORIE_FUSE_DIR is a bindfs mount.
TEST(JournalMode, AlbumOnAFuseMountUsesTheRollbackJournal)
{
    // This is set only for the child started below; empty means this is the outer run.
    const QByteArray fuse = qgetenv("TOMORIE_FUSE_DIR");
    if (!fuse.isEmpty()) {
        const QString file = QDir(QString::fromLocal8Bit(fuse)).filePath(u"zel.qmd"_s);
        EXPECT_EQ(Zel_JournalModeForPath(file), JournalMode::Rollback);
        // The file already exists here: bindfs mirrors the source directory, where the parent made
        // it in WAL mode.
        EXPECT_EQ(JournalOf(file), u"delete"_s);
        // A WAL album carried onto the share is switched when it is opened.
        EXPECT_EQ(JournalOf(file), u"delete"_s);
        // After the switch, no -wal side file may remain beside the database.
        EXPECT_FALSE(QFileInfo::exists(file + u"-wal"_s));
        return;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(u"disk"_s);
    const QString mount = dir.filePath(u"share"_s);
    QDir().mkpath(source);
    QDir().mkpath(mount);
    // An album made on the local disk (WAL) before the share is mounted over it.
    ASSERT_EQ(JournalOf(QDir(source).filePath(u"zel.qmd"_s)), u"wal"_s);
    // $1 is the source, $2 the mount point and $3 this test binary. rc keeps the test's status so
    // that the unmount still runs and the test's result is what the shell returns.
    const QString script = u"bindfs \"$1\" \"$2\" && TOMORIE_FUSE_DIR=\"$2\" \"$3\" "
                           "--gtest_filter=JournalMode.AlbumOnAFuseMountUsesTheRollbackJournal; "
                           "rc=$?; fusermount -u \"$2\"; exit $rc"_s;
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The "sh" after the script fills $0, so the source, the mount and the binary path become $1
    // to $3.
    child.start(u"unshare"_s, {u"--mount"_s, u"--propagation"_s, u"private"_s, u"sh"_s, u"-c"_s, script,
                               u"sh"_s, source, mount, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter matching nothing would still exit 0, so the output must also show exactly one
    // passed test.
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << out.toStdString();
}
