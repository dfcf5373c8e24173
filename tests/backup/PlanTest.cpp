/*
 * Checks the backup's pure decisions and texts without a disk: whether a backed-up file still
 * matches its album file, where a target lies relative to the album, how progress and sizes are
 * worded, and what a failed backup tells the user. Each test runs a table of cases through one
 * function and prints the case on failure.
 */
#include "backup/BackupPlan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

TEST(BackupPlan, ABackedUpPhotoStaysOnlyWhenNothingTellsItApart)
{
    // One second in nanoseconds, the unit of both the times and the window, so 5 * second + 7 is
    // seven nanoseconds past five seconds.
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
        // The window only widens the time test: 5 s + 7 ns against 6 s differs by under 2 s and
        // matches, 5 s against 8 s differs by 3 s and does not. A size of -1 fails even against
        // itself.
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
        // Paths compare by whole components, not text prefixes: /home/a/alb and /home/a/album2
        // share the album's first letters yet lie apart, while / and /home/a contain it.
        EXPECT_EQ(F_TargetPlace(u"/home/a/album"_s, c.target), c.place) << c.target.toStdString();
    }
}

TEST(BackupPlan, ProgressShowsPhotosAndMegabytes)
{
    // 3 MiB plus 400 KiB is 3.39 MB and shows as 3.4; totals keep one decimal even when whole, as
    // in 120.0.
    EXPECT_EQ(F_BackupProgressText({12, 100, 3 * 1024 * 1024 + 400 * 1024, 120 * 1024 * 1024}),
              u"写真 12 / 100 枚　3.4 / 120.0 MB"_s);
    // A file-system type value maps to the window F_BackupHoldsSame takes: two seconds here, none
    // for ext4, whose times must then match to the nanosecond.
    EXPECT_EQ(F_TimeWindowNs(0x4d44UL), 2'000'000'000LL);
    EXPECT_EQ(F_TimeWindowNs(0xEF53UL), 0) << "ext4 keeps nanoseconds";
}

TEST(BackupPlan, SizesRoundAwayFromAFalseTie)
{
    constexpr qint64 kMb = qint64(1) << 20;
    const struct {
        qint64 bytes;
        bool down;
        QString text;
    } cases[] = {
        {0, false, u"0 KB"_s},
        {1, false, u"1 KB"_s},
        {1, true, u"0 KB"_s},
        {kMb + 1, false, u"1.1 MB"_s},
        {kMb + 1, true, u"1.0 MB"_s},
        {2 * kMb, false, u"2.0 MB"_s},
        {(qint64(3) << 30) + 1, false, u"3.1 GB"_s},
    };
    for (const auto& c : cases) {
        // Sizes round up unless down is set, so a needed size is never understated and free space
        // never overstated: 1 MiB plus one byte reads 1.1 MB up and 1.0 MB down.
        EXPECT_EQ(F_SizeText(c.bytes, c.down), c.text) << c.bytes;
    }
    // Sizes round up to whole clusters, at least one: 4097 bytes on 4096-byte clusters take 8192.
    EXPECT_EQ(F_BlocksBytes(1, 4096), 4096);
    EXPECT_EQ(F_BlocksBytes(0, 131072), 131072) << "an empty file still takes a cluster on FAT";
    EXPECT_EQ(F_BlocksBytes(4097, 4096), 8192);
}

// What a failed backup says must be true of the backup it leaves: a first backup has none to keep,
// a folder not yet remembered is asked for again, and a stick pulled mid-update keeps the last one.
TEST(BackupPlan, AFailedBackupSaysWhatIsTrue)
{
    // Sets the facts every case starts from: the outcome, whether the target already holds a
    // backup, and whether the folder is remembered.
    const auto result = [](BackupOutcome outcome, bool previous, bool remembered) {
        BackupResult r;
        r.outcome = outcome;
        r.previous = previous;
        r.remembered = remembered;
        return r;
    };
    BackupResult firstFull = result(BackupOutcome::Failed, false, false);
    firstFull.error = ENOSPC;
    // The reason holds a work-folder path and English system text; the checks below require that
    // neither reaches the message.
    firstFull.reason = u"/media/stick/.tomorie-backup-work/f32: No space left on device"_s;
    BackupResult tooSmall = result(BackupOutcome::NoSpace, false, false);
    // 4 MiB plus one byte rounds up to 4.1 MB, 2 MiB minus one down to 1.9 MB, the sizes the
    // message must quote.
    tooSmall.bytesNeeded = 4 * (qint64(1) << 20) + 1;
    tooSmall.bytesFree = 2 * (qint64(1) << 20) - 1;
    BackupResult pulled = result(BackupOutcome::TargetMissing, true, true);
    pulled.error = EIO;
    BackupResult halfReplaced = result(BackupOutcome::Failed, true, true);
    // Two photos were mid-replacement, so the message must qualify the previous backup instead of
    // calling it kept whole.
    halfReplaced.previousLess = 2;
    BackupResult unreadable = result(BackupOutcome::Failed, true, true);
    unreadable.albumSide = true;
    unreadable.error = EIO;
    unreadable.photo = u"3/200005/00001.JPG"_s;
    BackupResult fake = result(BackupOutcome::ReadBackDiffers, false, false);
    fake.photo = u"3/200005/00001.JPG"_s;
    BackupResult walLeft = result(BackupOutcome::InUse, true, true);
    walLeft.reason = u"the copy kept its write-ahead log"_s;

    // Shared sentences: the previous backup remains; this folder has no backup yet; pressing again
    // continues; the folder will be asked for again.
    const QString kept = u"前回のバックアップはそのまま残っています。"_s;
    const QString none = u"このフォルダには、まだバックアップがありません。"_s;
    const QString goOn = u"もう一度押すと続きから行います。"_s;
    const QString askAgain =
        u"バックアップ先のフォルダはまだ覚えていないので、もう一度押したときに選んでください。"_s;
    const struct {
        const char* name;
        BackupResult result;
        QStringList says;
        QStringList never;
    } cases[] = {
        {"first backup, disk error",
         firstFull,
         {u"バックアップ先のディスクに書き込めなかったため"_s, none, askAgain,
          u"詳細: ディスクに空きがありません (ENOSPC)"_s},
         {u"前回"_s, goOn}},
        {"first backup, too small a stick",
         tooSmall,
         {u"コピーを始めませんでした。"_s, u"コピーするファイルは 4.1 MB、ディスクの空きは 1.9 MB です。"_s,
          none, askAgain},
         {u"前回"_s}},
        {"update, stick pulled", pulled, {u"取り外された"_s, kept, goOn, u"(EIO)"_s}, {none}},
        {"update stopped after two names were handed over",
         halfReplaced,
         {u"前回のバックアップは、入れ替えの途中だった写真 2 枚を除いて残っています。"_s, goOn},
         {kept}},
        {"an album photo unreadable",
         unreadable,
         {u"アルバムの写真を読み込めなかった"_s, kept, u"写真 3/200005/00001.JPG"_s},
         {}},
        {"a stick returning other bytes", fake, {u"違う中身"_s, u"別のディスク"_s, none}, {}},
        {"backup open elsewhere", walLeft, {u"ほかのプログラムで開かれています"_s, kept}, {}},
        {"cancelled first backup",
         result(BackupOutcome::Cancelled, false, false),
         {u"中止"_s, none},
         {u"前回"_s}},
    };
    // The system's English words and the work folder's paths never show; the main text has no word in
    // Latin letters at all.
    const QRegularExpression latinWord(u"[A-Za-z]{3,}"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = F_BackupMessage(c.result);
        for (const QString& said : c.says) {
            EXPECT_TRUE(text.contains(said)) << said.toStdString() << "\n" << text.toStdString();
        }
        for (const QString& unsaid : c.never) {
            EXPECT_FALSE(text.contains(unsaid)) << unsaid.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_FALSE(text.contains(u".tomorie"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"space left"_s) || text.contains(u"write-ahead"_s)) << text.toStdString();
        // The main text ends at the first blank line; codes such as ENOSPC and EIO and names
        // ending in JPG are three Latin letters or more, so they may appear only after it.
        EXPECT_FALSE(text.section(u"\n\n"_s, 0, 0).contains(latinWord)) << text.toStdString();
    }
}

} // namespace
