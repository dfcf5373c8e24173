#pragma once

#include "CoreSupport.h"
#include "PhotoRecords.h"

#include "db/Zel_DBAccess.h"
#include "store/PhotoSave.h"

#include <QStringList>

// Writes a small file (its own name as content unless told otherwise).
void WriteFile(const QString& path, const QByteArray& data = {});
QByteArray ReadFile(const QString& path);

// Every file of the album store (the 5-digit what folders of the current folder), sorted.
QStringList StoreFiles();
// The files of one folder, sorted.
QStringList FolderFiles(const QString& folder);
// The reasons of the failed outcomes, and the photos of the good ones.
QStringList Failures(const QVector<PhotoOutcome>& outcomes);
QVector<int> Registered(const QVector<PhotoOutcome>& outcomes);
// Marks for n files, all with the given mark.
QVector<PhotoMark> Marks(int n, const QString& mark);
