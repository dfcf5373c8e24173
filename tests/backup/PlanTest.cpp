#include "backup/BackupPlan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(BackupPlan, ABackedUpPhotoStaysOnlyWhenNothingTellsItApart)
{
    constexpr qint64 second = 1'000'000'000LL;
    const struct {
        StoreFileFacts album;
        StoreFileFacts backup;
        qint64 window;
        bool same;
    } cases[] = {
        {{100, 5 * second, {}}, {100, 5 * second, {}}, 0, true},
        {{100, 5 * second, {}}, {101, 5 * second, {}}, 0, false},
        {{100, 5 * second, {}}, {100, 5 * second + 1, {}}, 0, false},
        // FAT keeps two seconds.
        {{100, 5 * second + 7, {}}, {100, 6 * second, {}}, 2 * second, true},
        {{100, 5 * second, {}}, {100, 8 * second, {}}, 2 * second, false},
        // Fingerprints where both have them decide against equal size and time.
        {{100, 5 * second, "aa"}, {100, 5 * second, "aa"}, 0, true},
        {{100, 5 * second, "aa"}, {100, 5 * second, "bb"}, 0, false},
        {{100, 5 * second, "aa"}, {100, 5 * second, {}}, 0, true},
        // A file that could not be read is never the same.
        {{-1, 0, {}}, {-1, 0, {}}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_BackupHoldsSame(c.album, c.backup, c.window), c.same)
            << c.album.size << " " << c.album.mtimeNs << " " << c.backup.size << " " << c.backup.mtimeNs;
    }
}

TEST(BackupPlan, ABackupLiesApartFromTheAlbum)
{
    const struct {
        QString target;
        TargetPlace place;
    } cases[] = {
        {u"/media/usb/backup"_s, TargetPlace::Apart},
        {u"/home/a/album"_s, TargetPlace::SameAsAlbum},
        {u"/home/a/album/copy"_s, TargetPlace::InsideAlbum},
        {u"/home/a"_s, TargetPlace::HoldsAlbum},
        {u"/"_s, TargetPlace::HoldsAlbum},
        {u"/home/a/album2"_s, TargetPlace::Apart},
        {u"/home/a/alb"_s, TargetPlace::Apart},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_TargetPlace(u"/home/a/album"_s, c.target), c.place) << c.target.toStdString();
    }
}

TEST(BackupPlan, ProgressShowsPhotosAndMegabytes)
{
    EXPECT_EQ(F_BackupProgressText({12, 100, 3 * 1024 * 1024 + 400 * 1024, 120 * 1024 * 1024}),
              u"写真 12 / 100 枚　3.4 / 120.0 MB"_s);
    EXPECT_EQ(F_TimeWindowNs(0x4d44UL), 2'000'000'000LL);
    EXPECT_EQ(F_TimeWindowNs(0xEF53UL), 0) << "ext4 keeps nanoseconds";
}

} // namespace
