/*
 * Reads and writes the album's backup setting, the target folder and the album's id, as an INI
 * file inside the album folder.
 */
#include "BackupTarget.h"

#include <QDir>
#include <QSettings>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
QString settingPath(const QString& albumFolder)
{
    return QDir(albumFolder).filePath(QString::fromUtf16(kBackupSettingFile));
}
} // namespace

BackupSetting Zel_ReadBackupSetting(const QString& albumFolder)
{
    const QSettings file(settingPath(albumFolder), QSettings::IniFormat);
    BackupSetting setting;
    setting.target = file.value(u"target"_s).toString();
    setting.albumId = file.value(u"album"_s).toString();
    // Until the setting is saved, each read without an id makes a different random one. The caller
    // must save what it read for the id to stay.
    if (setting.albumId.isEmpty()) {
        setting.albumId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return setting;
}

bool Zel_SaveBackupSetting(const QString& albumFolder, const BackupSetting& setting)
{
    QSettings file(settingPath(albumFolder), QSettings::IniFormat);
    file.setValue(u"target"_s, setting.target);
    file.setValue(u"album"_s, setting.albumId);
    // sync forces the write now, so status reports whether the file could be written.
    file.sync();
    return file.status() == QSettings::NoError;
}
