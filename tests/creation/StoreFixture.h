#pragma once

#include "PhotoRecords.h"
#include "TestSupport.h"

#include "creation/PhotoSave.h"
#include "db/Zel_DBAccess.h"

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

class QWidget;
// On the creation screen: the first what of the list, chosen as a user chooses it, and 2020/5/3.
void ChooseWhatAndDate(QWidget* form);
