#include "KilledChild.h"
#include "StoreFixture.h"

#include "platform/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotos = 12;
constexpr int kSwapAt = 4;
const BatchValues kBatch{u"2000"_s, u"05"_s, u"12"_s, 3};

// A registration during which the user puts a backup in place of zel.qmd (a new file under the old
// name, as a copy over it with any file manager makes). After the program noticed, it goes on
// running ("run", it writes '!' and waits to be killed), closes ("close") or is killed ("kill").
TEST(SwapChild, DISABLED_Register)
{
    const QString mode = qEnvironmentVariable("TOMORIE_SWAP_MODE");
    Zel_DBAccess db;
    QString source;
    QStringList files;
    ASSERT_NO_FATAL_FAILURE(OpenChildAlbum(db, source, files));
    QVector<PhotoMark> marks = Marks(int(files.size()), u"0"_s);
    Zel_SetEntryStepHook([&](int p, QStringView step) {
        if (p == kSwapAt && step == u"recorded") {
            QFile::remove(u"zel.qmd.new"_s);
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TOMORIE_SWAP_BACKUP"), u"zel.qmd.new"_s));
            ASSERT_EQ(::rename("zel.qmd.new", "zel.qmd"), 0);
        }
    });
    S_FolderMake(marks, kBatch);
    S_AlbumEntry(db, source, files, marks, kBatch, [&](int) {
        if (!db.Lost()) {
            return;
        }
        if (mode == u"kill"_s) {
            ::raise(SIGKILL);
        }
        if (mode == u"run"_s) {
            (void)::write(2, "!", 1);
            ::pause();
        }
    });
    EXPECT_TRUE(db.Lost());
    db.F_MDBClose();
}

// The backup in place of zel.qmd opens whole, with exactly its own rows, whatever the program that
// noticed the swap does next.
TEST(Swap, ABackupPutInPlaceKeepsItsOwnRows)
{
    for (const QString& mode : {u"run"_s, u"close"_s, u"kill"_s}) {
        SCOPED_TRACE(mode.toStdString());
        TestAlbum album;
        QTemporaryDir source;
        for (int i = 0; i < kPhotos; ++i) {
            WriteFile(source.filePath(u"IMG_%1.jpg"_s.arg(i, 2, 10, QChar(u'0'))), CrashPhoto(i, 1000));
        }
        // The backup: the album with two photos of its own, taken while nothing had it open.
        const QString backup = album.file(u"backup.qmd"_s);
        {
            Zel_DBAccess db;
            ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
            ASSERT_TRUE(F_InsertPhoto(db, {1999, 1, 2, 7, u"backup"_s, {}}, 1, u"0"_s, u"JPG"_s));
            ASSERT_TRUE(F_InsertPhoto(db, {1999, 1, 3, 7, u"backup"_s, {}}, 2, u"0"_s, u"JPG"_s));
            ASSERT_TRUE(db.F_MDBClose());
        }
        ASSERT_TRUE(QFile::copy(album.file(u"zel.qmd"_s), backup));
        const QStringList backupRows = [&] {
            Zel_DBAccess db;
            EXPECT_TRUE(db.F_MDBOpen(backup));
            return Records(db);
        }();
        ASSERT_EQ(backupRows.size(), 2);
        // The running program's own rows, made before the swap, that must not reach the backup.
        {
            Zel_DBAccess db;
            ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
            ASSERT_TRUE(F_InsertPhoto(db, {2001, 1, 2, 7, u"mine"_s, {}}, 3, u"0"_s, u"JPG"_s));
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TOMORIE_CRASH_ALBUM"_s, album.path());
        env.insert(u"TOMORIE_CRASH_SOURCE"_s, source.path());
        env.insert(u"TOMORIE_SWAP_BACKUP"_s, backup);
        env.insert(u"TOMORIE_SWAP_MODE"_s, mode);
        child.setProcessEnvironment(env);
        child.setReadChannel(QProcess::StandardError);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=SwapChild.DISABLED_Register"_s});
        ASSERT_TRUE(child.waitForStarted());
        if (mode == u"run"_s) {
            // Still running after it noticed: the backup is looked at beside it.
            QByteArray said;
            while (!said.contains('!') && child.waitForReadyRead(30000)) {
                said += child.readAll();
            }
            ASSERT_TRUE(said.contains('!')) << said.toStdString();
            ASSERT_EQ(child.state(), QProcess::Running);
        } else {
            ASSERT_TRUE(child.waitForFinished(30000));
            EXPECT_EQ(child.exitStatus(), mode == u"kill"_s ? QProcess::CrashExit : QProcess::NormalExit)
                << child.readAll().toStdString();
        }

        SqliteDb raw;
        ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
        SqliteRows check;
        ASSERT_TRUE(raw.query(u"PRAGMA integrity_check"_s, {}, check));
        ASSERT_EQ(check.rowCount(), 1);
        EXPECT_EQ(check.values[0].toString(), u"ok"_s);
        raw.close();
        Zel_DBAccess db;
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        EXPECT_EQ(Records(db), backupRows);
        db.F_MDBClose();
        if (mode == u"run"_s) {
            child.kill();
            child.waitForFinished(30000);
        }
    }
}

} // namespace
