#pragma once

// The album store's folders as they stand on the disk.

#include <QString>
#include <QVector>

// A month folder of the store: a what folder of five digits holding "yyyymm" (months 01 to 12).
struct StoreMonthFolder {
    int what = 0;
    int yy = 0;
    int mm = 0;
    QString path; // "00003/200005", relative to the root it was found under
};

// Every month folder under root (an album or its backup), in name order. Folders named otherwise
// are not the store's and are passed over.
QVector<StoreMonthFolder> Zel_StoreMonthFolders(const QString& root);
