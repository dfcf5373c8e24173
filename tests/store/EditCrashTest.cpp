#include "KilledChild.h"
#include "MountNamespace.h"
#include "StoreFixture.h"

#include "platform/FindFile.h"
#include "store/AlbumCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotos = 120;
constexpr int kPhotoBytes = 256 * 1024;

// Every third photo is deleted; the others move to June under new serials.
bool deleted(int i)
{
    return i % 3 == 0;
}

// The save that the crash test kills: run as a child process of the test, never by itself. It
// writes one '#' to stderr before each photo, so the parent knows how far it got.
TEST(EditCrashChild, DISABLED_Save)
{
    const QString folder = qEnvironmentVariable("TOMORIE_CRASH_ALBUM");
    ASSERT_FALSE(folder.isEmpty());
    QDir::setCurrent(folder);
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(u"zel.qmd"_s));
    S_SizePhotoArrays(kPhotos);
    G_PhotoFile = QStringList(kPhotos);
    QVector<PhotoMark> marks(kPhotos);
    QVector<PhotoKey> keys(kPhotos);
    for (int i = 0; i < kPhotos; ++i) {
        G_PhotoFile[i] = F_StoreName(i + 1, u"JPG"_s);
        G_PhotoTitle[i] = u"t"_s;
        keys[i] = {2000, 5, 12, 3};
        marks[i].Mark = deleted(i) ? u"1"_s : u"0"_s;
    }
    G_PhotoFolder = F_MonthFolder(3, 2000, 5);
    const BatchValues june{u"2000"_s, u"6"_s, u"1"_s, 3};
    S_PhotoSave(db, marks, keys, june, [](int) { (void)::write(2, "#", 1); });
}

// Kills an editing save (moves to another month and deletes) at varied moments; after each kill
// every record has its file, every photo that was not being deleted still exists in the store, and
// at most one stored file has no record; after the album check, none.
TEST(EditCrash, AKilledSaveLosesNothing)
{
    if (!InPrivateMountNamespace()) {
        return;
    }
    const TempOnTmpfs temp(256 << 20);
    TestAlbum album;
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    for (int round = 0; round < 20; ++round) {
        album.sabotage(u"DELETE FROM \"管理DB\""_s);
        QDir(u"00003"_s).removeRecursively();
        QDir().mkpath(F_MonthFolder(3, 2000, 5));
        for (int i = 0; i < kPhotos; ++i) {
            WriteFile(F_PhotoPath(3, 2000, 5, i + 1, u"JPG"_s), CrashPhoto(i, kPhotoBytes));
            ASSERT_TRUE(F_InsertPhoto(db, {2000, 5, 12, 3, u"t"_s, {}}, i + 1, u"0"_s, u"JPG"_s));
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TOMORIE_CRASH_ALBUM"_s, album.path());
        const int after = 1 + (round * 29) % (kPhotos - 10);
        const int seen = RunChildUntil(child, env, u"EditCrashChild.DISABLED_Save"_s, after, round * 20000);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_GT(seen, 0) << "the child never started saving";

        const std::string label = "round " + std::to_string(round) + " killed after " + std::to_string(seen);
        const QSet<QByteArray> stored = ExpectStoreAfterKill(db, label);
        EXPECT_EQ(S_AlbumCheck(db).missing, QStringList{}) << label;
        const QSet<QByteArray> checked = ExpectStoreChecked(db, label);
        for (int i = 0; i < kPhotos; ++i) {
            if (!deleted(i)) {
                EXPECT_TRUE(stored.contains(CrashPhoto(i, 0))) << "photo " << i << " is nowhere, " << label;
                EXPECT_TRUE(checked.contains(CrashPhoto(i, 0))) << "photo " << i << " went, " << label;
            }
        }
    }
}

} // namespace
