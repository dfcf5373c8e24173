#include "KilledChild.h"
#include "MountNamespace.h"
#include "StoreFixture.h"

#include "platform/FindFile.h"
#include "store/AlbumCheck.h"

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

constexpr int kPhotos = 200;
// Big enough that a kill often lands while a file is being placed.
constexpr int kPhotoBytes = 512 * 1024;
const BatchValues kBatch{u"2000"_s, u"05"_s, u"12"_s, 3};

// The registration that the crash test kills: run as a child process of the test, never by itself.
// It writes one '#' to stderr before each photo, so the parent knows how far it got.
TEST(CrashChild, DISABLED_Register)
{
    Zel_DBAccess db;
    QString source;
    QStringList files;
    ASSERT_NO_FATAL_FAILURE(OpenChildAlbum(db, source, files));
    QVector<PhotoMark> marks = Marks(int(files.size()), qEnvironmentVariable("TOMORIE_CRASH_MARK"));
    // Some rounds end the child at a chosen step instead of at a moment the parent picks.
    const QString stop = qEnvironmentVariable("TOMORIE_CRASH_STEP");
    const int stopPhoto = stop.section(u':', 1).toInt();
    Zel_SetEntryStepHook([&](int p, QStringView step) {
        if (p == stopPhoto && step == stop.section(u':', 0, 0)) {
            ::raise(SIGKILL);
        }
    });
    S_FolderMake(marks, kBatch);
    S_AlbumEntry(db, source, files, marks, kBatch, [](int) { (void)::write(2, "#", 1); });
}

// Kills a registration of 200 photos at varied moments: by copy, by move within the album's file
// system (what a user has: ~/Pictures and the album on one disk) and by move across file systems.
// After each kill every record has its file, every photo exists in the source folder or the store,
// and the store holds at most one file without a record; after the album check, none. A process
// that is killed leaves the page cache to the kernel, so the album lives on a tmpfs, where the
// flushes that guard against a power cut cost nothing.
TEST(Crash, AKilledRegistrationLosesNothing)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    const TempOnTmpfs temp(768 << 20);
    TestAlbum album;
    QTemporaryDir local;
    QTemporaryDir other;
    // The sources on a file system of their own: a move copies, and removes the source last.
    const TestMount sourceDisk = TestMount::Tmpfs(other.path(), 256 << 20);
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    struct Kind {
        QString mark;
        const QTemporaryDir* source;
        const char* name;
    };
    const Kind kinds[] = {
        {u"0"_s, &local, "copy"},
        {u"1"_s, &local, "move within the file system"},
        {u"1"_s, &other, "move across file systems"},
    };
    for (const Kind& kind : kinds) {
        const QTemporaryDir& source = *kind.source;
        for (int round = 0; round < 20; ++round) {
            album.sabotage(u"DELETE FROM \"管理DB\""_s);
            QDir(u"00003"_s).removeRecursively();
            for (int i = 0; i < kPhotos; ++i) {
                const QString file = source.filePath(u"IMG_%1.jpg"_s.arg(i, 4, 10, QChar(u'0')));
                if (!QFile::exists(file)) {
                    WriteFile(file, CrashPhoto(i, kPhotoBytes));
                }
            }

            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"TOMORIE_CRASH_ALBUM"_s, album.path());
            env.insert(u"TOMORIE_CRASH_SOURCE"_s, source.path());
            env.insert(u"TOMORIE_CRASH_MARK"_s, kind.mark);
            // Kill after a varied number of photos: at a chosen step, or a varied moment within the next
            // photo.
            const int after = 1 + (round * 37 + int(&kind - kinds) * 11) % (kPhotos - 10);
            const char* steps[] = {"", "placed", "recorded"};
            const QString stop = QString::fromLatin1(steps[round % 3]);
            if (!stop.isEmpty()) {
                env.insert(u"TOMORIE_CRASH_STEP"_s, stop + u':' + QString::number(after));
            }
            const int seen =
                RunChildUntil(child, env, u"CrashChild.DISABLED_Register"_s, after, round * 20000);
            if (stop.isEmpty()) {
                child.kill();
            }
            ASSERT_TRUE(child.waitForFinished(30000));
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was killed before its end";
            ASSERT_GT(seen, 0) << "the child never started registering";

            const std::string label = u"%1, round %2 killed after %3 %4"_s.arg(QString::fromLatin1(kind.name))
                                          .arg(round)
                                          .arg(seen)
                                          .arg(stop)
                                          .toStdString();
            const QSet<QByteArray> stored = ExpectStoreAfterKill(db, label);
            ExpectAllPhotos(stored, source.path(), kPhotos, label);

            const AlbumCheckReport report = S_AlbumCheck(db);
            EXPECT_EQ(report.missing, QStringList{}) << label;
            EXPECT_EQ(report.failed, QStringList{}) << label;
            ExpectAllPhotos(ExpectStoreChecked(db, label), source.path(), kPhotos, label);
        }
    }
}

} // namespace
