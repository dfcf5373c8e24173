/*
 * Pure decisions and texts for the album backup: whether a backed-up file still matches the
 * album's, how coarse a file system's modification times are, where a chosen folder lies against
 * the album, and the Japanese progress, size and end-of-run messages. The functions keep no state
 * and touch no files. F_SizeText feeds F_BackupMessage, which turns a BackupResult into the final
 * message, and the private errorText adds the errno detail.
 */
#include "BackupPlan.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

// Sizes are compared first, and an album size below zero (facts unknown) never matches. Then the
// times may differ by at most windowNs, so with a 2 s window a backup stamped 1.5 s apart still
// counts as the same. A fingerprint decides only when both sides have one; if either is empty,
// size and time decide alone.
bool F_BackupHoldsSame(const StoreFileFacts& album, const StoreFileFacts& backup, qint64 windowNs)
{
    if (album.size < 0 || album.size != backup.size) {
        return false;
    }
    if (std::llabs(album.mtimeNs - backup.mtimeNs) > windowNs) {
        return false;
    }
    return album.fingerprint.isEmpty() || backup.fingerprint.isEmpty() ||
           album.fingerprint == backup.fingerprint;
}

// Looks the statfs type up in a fixed list. Every listed type gets a two-second window in
// nanoseconds, and any other type gets 0, so F_BackupHoldsSame then needs exactly equal times.
qint64 F_TimeWindowNs(unsigned long fileSystemType)
{
    constexpr std::array<unsigned long, 9> coarse = {
        0x4d44UL,     // FAT
        0x2011BAB0UL, // exFAT
        0x5346544EUL, // NTFS (kernel driver)
        0x65735546UL, // FUSE (ntfs-3g, sshfs, NAS clients)
        0x517BUL,     // SMB
        0xFF534D42UL, // CIFS
        0xFE534D42UL, // SMB2
        0x6969UL,     // NFS
        0x01021997UL, // 9P
    };
    for (unsigned long type : coarse) {
        if (type == fileSystemType) {
            return 2'000'000'000LL;
        }
    }
    return 0;
}

TargetPlace F_TargetPlace(const QString& album, const QString& target)
{
    // Tests for a path prefix on whole components. With outer "/a/b", "/a/b/c" is within but
    // "/a/bc" is not, because the character after the prefix must be a slash unless outer already
    // ends in one. Equal paths are handled before either call, so inner is longer than outer when
    // at() is reached.
    const auto within = [](const QString& inner, const QString& outer) {
        return inner.startsWith(outer) && (outer.endsWith(u'/') || inner.at(outer.size()) == u'/');
    };
    if (album == target) {
        return TargetPlace::SameAsAlbum;
    }
    if (within(target, album)) {
        return TargetPlace::InsideAlbum;
    }
    if (within(album, target)) {
        return TargetPlace::HoldsAlbum;
    }
    return TargetPlace::Apart;
}

QString F_BackupProgressText(const BackupProgress& progress)
{
    // Binary megabytes with one decimal, the same unit for the done and the total figures.
    const auto megabytes = [](qint64 bytes) {
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    return u"写真 %1 / %2 枚　%3 / %4 MB"_s.arg(progress.photosDone)
        .arg(progress.photosToCopy)
        .arg(megabytes(progress.bytesDone), megabytes(progress.bytesToCopy));
}

qint64 F_BlocksBytes(qint64 bytes, qint64 blockSize)
{
    // A block size of zero or below means blocks are unknown, so the plain byte count is returned.
    if (blockSize <= 0) {
        return bytes;
    }
    // Rounds up to whole blocks, and even an empty file takes one. For example, 5000 bytes in
    // 4096-byte blocks give (5000 + 4095) / 4096 = 2 blocks, which is 8192 bytes, and 0 bytes
    // gives 4096.
    return (std::max<qint64>(bytes, 1) + blockSize - 1) / blockSize * blockSize;
}

QString F_SizeText(qint64 bytes, bool down)
{
    const auto rounded = [down](double value) { return down ? std::floor(value) : std::ceil(value); };
    constexpr double kKb = 1024.0;
    constexpr double kMb = kKb * 1024.0;
    constexpr double kGb = kMb * 1024.0;
    // Negative counts read as 0 KB. Below 1 MiB whole KB are shown, and above that one decimal.
    // For example, 1,300,000 bytes is 1.2398 MB, so 12.398 tenths round up to 1.3 MB, or down to
    // 1.2 MB with down.
    const double b = double(std::max<qint64>(bytes, 0));
    if (b < kMb) {
        return u"%1 KB"_s.arg(qint64(rounded(b / kKb)));
    }
    if (b < kGb) {
        return u"%1 MB"_s.arg(rounded(b / kMb * 10.0) / 10.0, 0, 'f', 1);
    }
    return u"%1 GB"_s.arg(rounded(b / kGb * 10.0) / 10.0, 0, 'f', 1);
}

namespace {

// The system's fault in a few words of Japanese, with its short name for whoever helps.
QString errorText(int error)
{
    const struct {
        int error;
        const char16_t* text;
    } known[] = {
        {EIO, u"ディスクの読み書きに失敗しました"}, {ENOSPC, u"ディスクに空きがありません"},
        {EDQUOT, u"使える容量の上限に達しました"},  {EROFS, u"書き込みが禁止されています"},
        {EACCES, u"書き込む権限がありません"},      {EPERM, u"許可されていない操作です"},
        {ENOENT, u"ファイルが見つかりません"},      {ENODEV, u"ディスクが見つかりません"},
        {ENXIO, u"ディスクが見つかりません"},       {ENOTCONN, u"つながりが切れました"},
        {ESTALE, u"つながりが切れました"},          {EFBIG, u"ファイルが大きすぎます"},
        {ENAMETOOLONG, u"名前が長すぎます"},
    };
    QString text = u"システムのエラー"_s;
    // An errno not in the table keeps the general text; each errno appears in the table at most
    // once.
    for (const auto& k : known) {
        if (k.error == error) {
            text = QString::fromUtf16(k.text);
        }
    }
    // The symbolic name is appended when the C library knows one, as in "ディスクに空きがありません (ENOSPC)".
    // For a number it does not know, strerrorname_np gives null and nothing is added.
    if (const char* name = ::strerrorname_np(error)) {
        text += u" ("_s + QString::fromLatin1(name) + u')';
    }
    return text;
}

} // namespace

QString F_BackupMessage(const BackupResult& result)
{
    // A finished run lists the photo count, then either how many files were copied or that nothing
    // changed. Removals and missing album files are added only when their counts are above zero.
    if (result.outcome == BackupOutcome::Done) {
        QString text = u"バックアップが終わりました。\nバックアップの写真は %1 枚です。"_s.arg(result.photos);
        text +=
            result.copied > 0
                ? u"\nコピーした %1 個のファイルは、ディスクから読み直した中身をアルバムと照合して同じことを確かめました。"_s
                      .arg(result.copied)
                : u"\n前回から変わった写真はありませんでした。"_s;
        if (result.removed > 0) {
            text += u"\nアルバムから削除された %1 個のファイルをバックアップからも削除しました。"_s.arg(
                result.removed);
        }
        if (result.missing > 0) {
            text += u"\n%1 枚の写真はアルバムにファイルがないため、バックアップできませんでした。"_s.arg(
                result.missing);
        }
        return text;
    }
    // These three outcomes refuse the folder itself. Their text carries no line about the previous
    // backup, the next press or the details.
    switch (result.outcome) {
    case BackupOutcome::BadPlace:
        return u"アルバムのフォルダの中や、アルバムを含むフォルダにはバックアップできません。\n別のフォルダを選んでください。"_s;
    case BackupOutcome::OtherAlbum:
        return u"バックアップ先のフォルダには別のアルバムがあります。\n空のフォルダを選んでください。"_s;
    case BackupOutcome::OtherBackup:
        return u"バックアップ先のフォルダには別のアルバムのバックアップがあります。"_s;
    default:
        break;
    }

    // What happened.
    QString what;
    // What to do before pressing again.
    QString todo;
    switch (result.outcome) {
    case BackupOutcome::Cancelled:
        what = u"バックアップを中止しました。"_s;
        break;
    case BackupOutcome::TargetMissing:
        what = u"バックアップ先のディスクが見つかりません。取り外されたか、つながっていないようです。"_s;
        todo = u"ディスクをつないでから、もう一度バックアップしてください。"_s;
        break;
    case BackupOutcome::InUse:
        what = u"バックアップ先のアルバムが、ほかのプログラムで開かれています。"_s;
        todo = u"それを閉じてから、もう一度バックアップしてください。"_s;
        break;
    case BackupOutcome::NoSpace:
        // The sizes appear only when both were measured before copying; otherwise they stay -1, as
        // when the disk fills during the copy. The need is rounded up and the room down, so a
        // shortfall never reads as an equal amount.
        if (result.bytesNeeded >= 0 && result.bytesFree >= 0) {
            what = u"バックアップ先のディスクの空きが足りないため、コピーを始めませんでした。\n"
                   u"コピーするファイルは %1、ディスクの空きは %2 です。"_s.arg(
                       F_SizeText(result.bytesNeeded), F_SizeText(result.bytesFree, true));
        } else {
            what = u"バックアップ先のディスクがいっぱいになりました。"_s;
        }
        todo = u"ディスクの空きを増やすか、もっと大きなディスクを選んでください。"_s;
        break;
    case BackupOutcome::ReadOnly:
        what = u"バックアップ先のフォルダに書き込めません。"_s;
        todo = u"ディスクの書き込み禁止や、フォルダの権限を確かめてください。"_s;
        break;
    case BackupOutcome::ReadBackDiffers:
        what = u"バックアップ先のディスクに書いた写真を読み直すと、違う中身が返ってきました。\n"
               u"ディスクが傷んでいるか、表示どおりの容量がないディスクのおそれがあります。"_s;
        todo = u"このディスクは使わず、別のディスクにバックアップしてください。"_s;
        break;
    // Failed, and any outcome without its own case, is worded by which side faulted: reading the
    // album or writing the backup.
    default:
        if (result.albumSide) {
            what = u"アルバムの写真を読み込めなかったため、バックアップできませんでした。"_s;
            todo = u"アルバムのディスクを確かめてから、もう一度バックアップしてください。"_s;
        } else {
            what = u"バックアップ先のディスクに書き込めなかったため、バックアップできませんでした。"_s;
            todo = u"ディスクがしっかりつながっているか確かめてから、もう一度バックアップしてください。"_s;
        }
        break;
    }

    // After what happened, the lines come in this order: the state of the previous backup, what to
    // do, whether the next press resumes, and a detail line only when there is an errno or a photo
    // name.
    QString text = what;
    if (!result.previous) {
        text += u"\nこのフォルダには、まだバックアップがありません。"_s;
    } else if (result.previousLess > 0) {
        text += u"\n前回のバックアップは、入れ替えの途中だった写真 %1 枚を除いて残っています。"_s.arg(
            result.previousLess);
    } else {
        text += u"\n前回のバックアップはそのまま残っています。"_s;
    }
    if (!todo.isEmpty()) {
        text += u'\n' + todo;
    }
    // remembered chooses between resuming on the next press and asking for the folder again.
    text += result.remembered
                ? u"\nもう一度押すと続きから行います。"_s
                : u"\nバックアップ先のフォルダはまだ覚えていないので、もう一度押したときに選んでください。"_s;
    if (result.error != 0 || !result.photo.isEmpty()) {
        QString detail = u"\n\n詳細: "_s;
        if (result.error != 0) {
            detail += errorText(result.error);
        }
        if (!result.photo.isEmpty()) {
            // The full-width space separates the photo from the errno text. Without an errno, the
            // photo follows 詳細 directly.
            detail += (result.error != 0 ? u"　写真 "_s : u"写真 "_s) + result.photo;
        }
        text += detail;
    }
    return text;
}
