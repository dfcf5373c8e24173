#pragma once

// Each photo's turn in 管理DB (ka_kaiten): quarter turns clockwise, 0..3, kept in the album and never
// written into the photo's file. The screens that turn a photo store it here at once.

#include <QString>
#include <QVector>

class Zel_DBAccess;

// The stored file a record names, as the album's unique file index has it; the type as stored.
struct PhotoFileKey {
    int yy = 0;
    int mm = 0;
    int what = 0;
    int serial = 0;
    QString type;
};

struct PhotoTurnChange {
    PhotoFileKey key;
    int turn = 0;
};

// The photo's turn; 0 for a photo without one or without a record.
int F_PhotoTurn(Zel_DBAccess& db, const PhotoFileKey& key);

// Stores every change in one transaction: all of them, or (false) none when a record is missing or
// the album cannot be written.
bool F_SavePhotoTurns(Zel_DBAccess& db, const QVector<PhotoTurnChange>& changes);
