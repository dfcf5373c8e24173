#include "BackupFixture.h"

#include "MountNamespace.h"

#include "store/AlbumStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A stick too small is refused before anything is copied, with both sizes: the first backup says
// there is none yet, an update that the previous one is kept as it was.
TEST_F(BackupTest, AStickTooSmallIsRefusedBeforeCopying)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    QTemporaryDir target;
    const TestMount disk = TestMount::Tmpfs(target.path(), 2 << 20);
    addPhotos(40, 100 * 1024);
    int copies = 0;
    const auto count = [&](QStringView step) { copies += step == u"copied" ? 1 : 0; };
    const BackupResult first = backup(target.path(), count);
    EXPECT_EQ(first.outcome, BackupOutcome::NoSpace) << first.reason.toStdString();
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(first.previous);
    EXPECT_GE(first.bytesNeeded, 40 * 100 * 1024);
    EXPECT_LE(first.bytesFree, 2 << 20);
    EXPECT_TRUE(F_BackupMessage(first).contains(u"このフォルダには、まだバックアップがありません。"_s))
        << F_BackupMessage(first).toStdString();
    EXPECT_FALSE(F_BackupMessage(first).contains(u"前回"_s));
    EXPECT_TRUE(FolderContents(target.path()).isEmpty());

    const QByteArray path = QFile::encodeName(target.path());
    ASSERT_EQ(::mount(nullptr, path.constData(), "tmpfs", MS_REMOUNT, "size=8m"), 0);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    const QStringList before = RecordsOf(target.filePath(u"zel.qmd"_s));
    for (int i = 0; i < 60; ++i) {
        addPhoto(7, 2015, 3, i + 1, u"big%1"_s.arg(i), 100 * 1024);
    }
    const BackupResult update = backup(target.path(), count);
    EXPECT_EQ(update.outcome, BackupOutcome::NoSpace) << update.reason.toStdString();
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(update.previous);
    EXPECT_GT(update.bytesNeeded, update.bytesFree);
    EXPECT_TRUE(F_BackupMessage(update).contains(u"前回のバックアップはそのまま残っています。"_s));
    EXPECT_EQ(RecordsOf(target.filePath(u"zel.qmd"_s)), before);
    expectWholeBackup(target.path(), "after the refusal");
}

// A disk filled by someone else midway leaves the previous backup as it was, says so, and the next
// backup (with room made) finishes the job.
TEST_F(BackupTest, AFullDiskMidwayKeepsThePreviousBackup)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    QTemporaryDir target;
    const TestMount disk = TestMount::Tmpfs(target.path(), 4 << 20);
    addPhotos(6, 50 * 1024);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    const QStringList before = RecordsOf(target.filePath(u"zel.qmd"_s));
    for (int i = 0; i < 20; ++i) {
        addPhoto(7, 2015, 3, i + 1, u"big%1"_s.arg(i), 100 * 1024);
    }
    const QString filler = target.filePath(u"filler.bin"_s);
    const BackupResult full = backup(target.path(), [&](QStringView step) {
        if (step != u"copied" || QFile::exists(filler)) {
            return;
        }
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (file.write(block) == block.size() && file.flush()) {
        }
    });
    EXPECT_EQ(full.outcome, BackupOutcome::NoSpace) << full.reason.toStdString();
    EXPECT_TRUE(full.previous);
    EXPECT_EQ(full.bytesNeeded, -1) << "found out by filling, not by the room counted before";
    const QString message = F_BackupMessage(full);
    EXPECT_TRUE(message.contains(u"いっぱいになりました"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"前回のバックアップはそのまま残っています。"_s)) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromUtf16(kBackupWork))) << message.toStdString();
    EXPECT_EQ(RecordsOf(target.filePath(u"zel.qmd"_s)), before);
    expectWholeBackup(target.path(), "after the full disk");

    ASSERT_TRUE(QFile::remove(filler));
    const BackupResult next = backup(target.path());
    ASSERT_EQ(next.outcome, BackupOutcome::Done) << next.reason.toStdString();
    expectSameAsAlbum(target.path());
}

TEST_F(BackupTest, AReadOnlyTargetIsReportedAndKeepsTheBackup)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    addPhotos(4);
    QTemporaryDir target;
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    addPhoto(4, 2011, 11, 1, u"new"_s);
    QTemporaryDir fresh;
    {
        const TestMount readOnly = TestMount::ReadOnly(target.path());
        const TestMount readOnlyFresh = TestMount::ReadOnly(fresh.path());
        for (const QString& folder : {target.path(), fresh.path()}) {
            const BackupResult result = backup(folder);
            EXPECT_EQ(result.outcome, BackupOutcome::ReadOnly) << result.reason.toStdString();
            EXPECT_TRUE(F_BackupMessage(result).contains(u"書き込めません"_s));
        }
        expectWholeBackup(target.path(), "on the read-only disk");
    }
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    expectSameAsAlbum(target.path());
}

// A disk unplugged midway (its mount gone): the backup stops with a message, what is on the disk is
// the previous backup, and with the disk back the next backup finishes.
TEST_F(BackupTest, AnUnpluggedDiskMidwayKeepsThePreviousBackup)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    QTemporaryDir disk;
    QTemporaryDir target;
    const QByteArray diskPath = QFile::encodeName(disk.path());
    const QByteArray targetPath = QFile::encodeName(target.path());
    ASSERT_EQ(::mount(diskPath.constData(), targetPath.constData(), nullptr, MS_BIND, nullptr), 0);
    addPhotos(6);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    const QStringList before = Records(db);
    for (int i = 0; i < 20; ++i) {
        addPhoto(7, 2015, 3, i + 1, u"late%1"_s.arg(i));
    }
    int copied = 0;
    const BackupResult unplugged = backup(target.path(), [&](QStringView step) {
        if (step == u"copied" && ++copied == 5) {
            ::umount2(targetPath.constData(), MNT_DETACH);
        }
    });
    EXPECT_EQ(unplugged.outcome, BackupOutcome::TargetMissing) << unplugged.reason.toStdString();
    EXPECT_TRUE(unplugged.previous);
    const QString message = F_BackupMessage(unplugged);
    EXPECT_TRUE(message.contains(u"取り外された"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"前回のバックアップはそのまま残っています。"_s)) << message.toStdString();
    EXPECT_EQ(RecordsOf(disk.filePath(u"zel.qmd"_s)), before);
    expectWholeBackup(disk.path(), "on the unplugged disk");

    ASSERT_EQ(::mount(diskPath.constData(), targetPath.constData(), nullptr, MS_BIND, nullptr), 0);
    const BackupResult next = backup(target.path());
    ASSERT_EQ(next.outcome, BackupOutcome::Done) << next.reason.toStdString();
    expectSameAsAlbum(target.path());
    ::umount2(targetPath.constData(), MNT_DETACH);
}

// On a FUSE mount (as NAS clients are) the backup keeps to the rollback journal and still opens.
TEST_F(BackupTest, ABackupOnAFuseMountUsesTheRollbackJournal)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    addPhotos(5);
    QTemporaryDir under;
    QTemporaryDir target;
    ASSERT_EQ(QProcess::execute(u"bindfs"_s, {under.path(), target.path()}), 0) << "bindfs is needed";
    const BackupResult result = backup(target.path());
    ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.reason.toStdString();
    expectSameAsAlbum(target.path());
    addPhoto(4, 2011, 11, 1, u"new"_s);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    expectSameAsAlbum(target.path());
    QProcess::execute(u"fusermount3"_s, {u"-u"_s, target.path()});
}

// The backup that the kill test ends: run as a child process of the test, never by itself. It
// writes '#' to stderr at each step, and kills itself at a chosen step when told.
TEST(BackupChild, DISABLED_Backup)
{
    const QString stop = qEnvironmentVariable("TOMORIE_BACKUP_STEP");
    const QString stopStep = stop.section(u':', 0, 0);
    const int stopAt = stop.section(u':', 1).toInt();
    int seen = 0;
    BackupOptions options;
    options.album = qEnvironmentVariable("TOMORIE_BACKUP_ALBUM");
    options.target = qEnvironmentVariable("TOMORIE_BACKUP_TARGET");
    options.albumId = u"test-album"_s;
    options.step = [&](QStringView step) {
        (void)::write(2, "#", 1);
        if (step == stopStep && ++seen == stopAt) {
            ::raise(SIGKILL);
        }
    };
    Zel_BackupAlbum(options);
}

// Kills backups at 24 varied moments, each after the album changed: every kill leaves a backup
// whose every record finds its own photo, and the next backup finishes equal to the album. The
// backup lives on a tmpfs, where the flushes cost nothing.
TEST_F(BackupTest, AKilledBackupLeavesAWholeOneAndTheNextFinishes)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    QTemporaryDir target;
    const TestMount disk = TestMount::Tmpfs(target.path(), 256 << 20);
    addPhotos(60, 40 * 1024);
    ASSERT_EQ(backup(target.path()).outcome, BackupOutcome::Done);
    // Each step, and how often it comes in one round's backup.
    const struct {
        QString name;
        int times;
    } steps[] = {{u"snapshot"_s, 1}, {u"copied"_s, 8},    {u"placed"_s, 7},  {u"intermediate"_s, 1},
                 {u"replaced"_s, 1}, {u"committed"_s, 1}, {u"removed"_s, 1}, {QString(), 1}};
    const int kinds = int(std::size(steps));
    int serial = 100;
    int killed = 0;
    for (int round = 0; round < 24; ++round) {
        // Changes of every kind: new photos, a move that frees a name, the freed name taken by
        // another photo, a deletion.
        const QString from = F_PhotoPath(3, 2000, 5, round + 1, u"JPG"_s);
        movePhoto(from, 2002, 1 + round % 12, ++serial);
        addPhoto(3, 2000, 5, round + 1, u"r%1 reused"_s.arg(round), 30 * 1024);
        for (int k = 0; k < 6; ++k) {
            addPhoto(6, 2005, 1 + round % 12, ++serial, u"r%1 new%2"_s.arg(round).arg(k), 60 * 1024);
        }
        deletePhoto(F_PhotoPath(3, 2001, 8, round + 1, u"JPG"_s));

        const QString step = steps[round % kinds].name;
        const int at = 1 + (round / kinds * 3) % steps[round % kinds].times;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TOMORIE_BACKUP_ALBUM"_s, album.path());
        env.insert(u"TOMORIE_BACKUP_TARGET"_s, target.path());
        if (!step.isEmpty()) {
            env.insert(u"TOMORIE_BACKUP_STEP"_s, step + u':' + QString::number(at));
        }
        child.setProcessEnvironment(env);
        child.setReadChannel(QProcess::StandardError);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=BackupChild.DISABLED_Backup"_s});
        ASSERT_TRUE(child.waitForStarted());
        if (step.isEmpty()) {
            // A moment the parent picks: after a varied number of steps.
            int seen = 0;
            while (seen < 2 + round && child.state() == QProcess::Running) {
                if (child.bytesAvailable() == 0 && !child.waitForReadyRead(10000)) {
                    break;
                }
                seen += int(child.readAll().count('#'));
            }
            child.kill();
        }
        ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        killed += child.exitStatus() == QProcess::CrashExit ? 1 : 0;
        const std::string label = u"round %1 killed at %2 %3"_s.arg(round).arg(step).arg(at).toStdString();
        expectWholeBackup(target.path(), label);

        const BackupResult next = backup(target.path());
        ASSERT_EQ(next.outcome, BackupOutcome::Done) << next.reason.toStdString() << ", " << label;
        expectSameAsAlbum(target.path());
        if (HasFailure()) {
            FAIL() << label;
        }
    }
    EXPECT_GE(killed, 20) << "most backups must really be killed midway";
}

} // namespace
