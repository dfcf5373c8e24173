#include "BackupPlan.h"

#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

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
    const auto megabytes = [](qint64 bytes) {
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    return u"写真 %1 / %2 枚　%3 / %4 MB"_s.arg(progress.photosDone)
        .arg(progress.photosToCopy)
        .arg(megabytes(progress.bytesDone), megabytes(progress.bytesToCopy));
}

QString F_BackupMessage(const BackupResult& result)
{
    const QString kept = u"前回のバックアップはそのまま残っています。"_s;
    const QString why = result.reason.isEmpty() ? QString() : u"\n\n"_s + result.reason;
    switch (result.outcome) {
    case BackupOutcome::Done: {
        QString text = u"バックアップが終わりました。\nバックアップの写真は %1 枚です。"_s.arg(result.photos);
        text +=
            result.copied > 0
                ? u"\nコピーした %1 個のファイルは、中身をアルバムと照合して同じことを確かめました。"_s.arg(
                      result.copied)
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
    case BackupOutcome::Cancelled:
        return u"バックアップを中止しました。"_s + kept;
    case BackupOutcome::TargetMissing:
        return u"バックアップ先のフォルダが見つかりません。\nディスクがつながっているか確かめてください。"_s +
               why;
    case BackupOutcome::BadPlace:
        return u"アルバムのフォルダの中や、アルバムを含むフォルダにはバックアップできません。\n別のフォルダを選んでください。"_s;
    case BackupOutcome::OtherAlbum:
        return u"バックアップ先のフォルダには別のアルバムがあります。\n空のフォルダを選んでください。"_s;
    case BackupOutcome::OtherBackup:
        return u"バックアップ先のフォルダには別のアルバムのバックアップがあります。"_s;
    case BackupOutcome::InUse:
        return u"バックアップ先のアルバムが開かれています。\n閉じてからもう一度バックアップしてください。"_s +
               kept;
    case BackupOutcome::NoSpace:
        return u"バックアップ先のディスクがいっぱいです。\n"_s + kept + why;
    case BackupOutcome::ReadOnly:
        return u"バックアップ先のフォルダに書き込めません。\n"_s + kept + why;
    case BackupOutcome::Failed:
        break;
    }
    return u"バックアップできませんでした。\n"_s + kept + u"\nもう一度押すと続きから行います。"_s + why;
}
