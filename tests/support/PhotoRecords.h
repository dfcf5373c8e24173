#pragma once

#include "db/Zel_DBAccess.h"

#include <QDate>
#include <QList>
#include <QStringList>

// One 管理DB record, with the store path its values give.
struct PhotoRecord {
    QString path;
    QDate date;
    QString fav, title, persons;
};

// Every 管理DB record, in the table's order.
QList<PhotoRecord> ReadPhotoRecords(Zel_DBAccess& db);
// Every 管理DB record as "00003/200005/00001.JPG 12 fav=0 花火 000030001200000", sorted.
QStringList Records(Zel_DBAccess& db);
