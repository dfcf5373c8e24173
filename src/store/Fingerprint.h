#pragma once

// Content fingerprints of the album's photos (管理DB.ka_hash, Zel_FileFingerprint's text), so that a
// file already in the album is known before it is registered again, under any name, from any folder.
// A photo registered by this program gets its fingerprint as its file is placed; photos of an album
// from before fingerprints get theirs from S_FillFingerprints, in the background.

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Zel_DBAccess;

// One stored photo, as its 管理DB record names it.
struct AlbumPhoto {
    int yy = 0;
    int mm = 0;
    int dd = 0;
    int what = 0;
    int serial = 0;
    QString type;
    // Its file, relative to the album folder ("00003/202005/00001.HEIC").
    QString path() const;
};

// The stored fingerprint of one album photo; empty when it has none yet (or no such record).
// A file with that content has the fingerprint Zel_FileFingerprint(file).
QString F_PhotoFingerprint(Zel_DBAccess& db, const AlbumPhoto& photo);

// Stores a photo's fingerprint; false when the record was not changed.
bool F_StoreFingerprint(Zel_DBAccess& db, const AlbumPhoto& photo, const QString& fingerprint);

// What an unreadable file is given, so the background fill does not try it again and again.
inline const QString kNoFingerprint = QStringLiteral("-");

// Gives every photo without a fingerprint its fingerprint from its file, `batch` photos to a
// transaction: a run that is stopped or killed keeps what it committed and the next run goes on from
// there. progress(done, total) runs after each batch; returning false stops the run. Returns the
// number of photos given a fingerprint, or -1 when the table cannot be read or written.
int S_FillFingerprints(Zel_DBAccess& db, const std::function<bool(int done, int total)>& progress = {},
                       int batch = 200);

// The album's fingerprints in memory for checking a folder's files: a file whose length no photo
// has is not even read.
class AlbumFingerprints {
public:
    bool Load(Zel_DBAccess& db);
    // The stored photo with the same content as `file`, if any.
    std::optional<AlbumPhoto> Find(const QString& file) const;
    void Add(const QString& fingerprint, const AlbumPhoto& photo);
    bool IsEmpty() const { return m_photos.isEmpty(); }

private:
    QSet<qint64> m_lengths;
    QHash<QString, AlbumPhoto> m_photos;
};
