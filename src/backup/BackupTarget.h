#pragma once

#include <QString>

// Where an album's backup goes, remembered in a small file in the album folder: it moves with the
// album to another disk or another account, and a backup opened as an album does not carry it.
struct BackupSetting {
    QString target;  // empty until the first backup
    QString albumId; // names the album in its backup folder
};

// The album's setting; an album without one gets a new id (kept once saved).
BackupSetting Zel_ReadBackupSetting(const QString& albumFolder);
bool Zel_SaveBackupSetting(const QString& albumFolder, const BackupSetting& setting);

// The file's name in the album folder.
inline constexpr char16_t kBackupSettingFile[] = u".tomorie-backup";
