#pragma once

// Rules of the album store without a file or a widget: paths, serials, person-id lists and the
// values a photo of a batch is registered with.

#include "db/Zel_ConstDef.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVector>

inline constexpr int kMaxSerial = 30000;

// "00003", "00003/200005" and "00003/200005/00007.JPG", relative to the album folder.
QString F_WhatFolder(int what);
QString F_MonthFolder(int what, int yy, int mm);
// A stored photo's name: the serial in 5 digits, "." and the type in capitals.
QString F_StoreName(int serial, const QString& type);
QString F_PhotoPath(int what, int yy, int mm, int serial, const QString& type);

// The file type of a source name: the extension after a dot among the last 3 to 5 characters,
// in capitals ("photo.jpg" gives "JPG"); without such a dot, the last 5 characters as they are.
QString F_FileType(const QString& fileName);

// Person ids as text: 5 digits each, closed by "00000". Ids after the first 0 and beyond 50 are cut.
QString F_PersonCode(const QVector<Int16>& ids);
// The ids of a person-id text: 5-digit chunks up to "00000", at most 50; a chunk that is not 5
// digits ends the list.
QVector<Int16> F_PersonIds(QStringView code);
// The common persons in their order, then the photo's own ones that are not common; 50 at most.
QVector<Int16> F_JoinPersons(const QVector<Int16>& common, const QVector<Int16>& own);

// The own title when it is not blank, else the common one, trimmed; " " when both are blank.
QString F_EffectiveTitle(const QString& own, const QString& common);

// The screen's values for every photo of the batch that has none of its own: the date boxes and
// the what (on the editing screen the new what of C_Ba1 when one is chosen, else that of C_Ba).
struct BatchValues {
    QString yy;
    QString mm;
    QString dd;
    int what = 0;
};

// What photo p of the batch is stored with.
struct PhotoValues {
    int yy = 0;
    int mm = 0;
    int dd = 0;
    int what = 0;
    QString title;
    QVector<Int16> persons;
    int turn = 0; // ka_kaiten
    QString personCode() const { return F_PersonCode(persons); }
};

// Photo p's effective values from the shared per-photo arrays, the common values and the batch.
PhotoValues F_PhotoValues(int p, const BatchValues& batch);

// The lowest serial from `from` up to 30000 whose name (any letter case) is not among takenNames
// (held in lower case) and that no record of the folder uses; 0 when there is none.
int F_FreeSerial(int from, const QString& type, const QSet<QString>& takenNames,
                 const QSet<int>& recordSerials);
