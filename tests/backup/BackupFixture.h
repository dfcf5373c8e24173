#pragma once

#include "PhotoRecords.h"
#include "TestSupport.h"

#include "backup/AlbumBackup.h"
#include "db/Zel_DBAccess.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// An album (the current folder) whose photos say which one they are: each file starts with its
// record's title, so a backup can be checked photo by photo against its own records.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Registers a photo: the file in its month folder, then its record. Returns its path.
    QString addPhoto(int what, int yy, int mm, int serial, const QString& tag, int bytes = 2000);
    // Moves a photo to another month as the editing screen does: new name, record, old name gone.
    QString movePhoto(const QString& path, int yy, int mm, int serial);
    void deletePhoto(const QString& path);
    // n photos of what 3 in 2000/05 and 2001/08, tagged "p<i>".
    void addPhotos(int n, int bytes = 2000);

    BackupResult backup(const QString& target, const std::function<void(QStringView)>& step = {});
    // The backup opened as an album shows the same records and the same files as the album.
    void expectSameAsAlbum(const QString& target);
    // Every record of the backup finds its file, holding the photo the record was made for.
    void expectWholeBackup(const QString& target, const std::string& label);

    TestAlbum album;
    Zel_DBAccess db;
    QString albumId = QStringLiteral("test-album");
};

// Every file under folder with its content, by relative path (the work folder left out).
QMap<QString, QByteArray> FolderContents(const QString& folder);
// The records of the album database at path.
QStringList RecordsOf(const QString& databasePath);
