#pragma once

// Saving the editing screen's changes to registered photos: records and files together.

#include "AlbumEntry.h"

// The key values of a loaded record, used to find it when it is deleted or rewritten.
struct PhotoKey {
    Int16 yy = 0;
    Int16 mm = 0;
    Int16 dd = 0;
    Int16 what = 0;
};

// Saves every loaded photo p (stored as G_PhotoFile[p] in the month folder of keys[p]) marked "1"
// or "0". "1": the record is deleted and committed, then the file goes. "0": the record is rewritten
// with the effective values (batch.what: C_Ba1's what when chosen, else C_Ba's) in one transaction;
// when the month folder changes, the file first takes the first free serial there and its old name
// is removed only after the commit, and a failed commit takes the move back. Marks are left as they
// are; one outcome per marked photo. progress(p) runs before each photo.
QVector<PhotoOutcome> S_PhotoSave(Zel_DBAccess& db, const QVector<PhotoMark>& marks,
                                  const QVector<PhotoKey>& keys, const BatchValues& batch,
                                  const std::function<void(int)>& progress = {});
