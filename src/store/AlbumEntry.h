#pragma once

// Registration of photos into the album store: folders, serials, placing files and their records.

#include "AlbumStore.h"
#include "store/PhotoMark.h"

#include <QHash>
#include <QStringList>

#include <functional>

class Zel_DBAccess;

// What became of one marked photo: ok only when its file and its record are both in place.
// path is the stored file (relative to the album folder); reason says why not, or on success what
// was left undone (a moved source that could not be removed).
struct PhotoOutcome {
    int photo = -1;
    bool ok = false;
    QString path;
    int serial = 0;
    QString reason;
};

// The serial numbers of one run: a counter shared by all its photos, whatever their folders, and
// for each month folder its names and the serials its records use, read once.
class SerialSearch {
public:
    explicit SerialSearch(Zel_DBAccess& db) : m_db(db) {}
    // The lowest free serial from the counter up; 0 with a reason when none is free up to 30000 or
    // the folder's records cannot be read.
    int Find(int what, int yy, int mm, const QString& type, QString& reason);
    // The serial's name is taken in the folder (placed by this run, or found taken).
    void Take(int what, int yy, int mm, int serial, const QString& type);
    // One photo more placed: the next search starts one higher.
    void Advance() { ++m_next; }

private:
    struct Folder {
        QSet<QString> names;
        QSet<int> serials;
    };
    Folder* folder(int what, int yy, int mm, QString& reason);
    Zel_DBAccess& m_db;
    QHash<QString, Folder> m_folders;
    int m_next = 1;
};

// Creates the what and month folders of every photo marked "0" or "1" (its effective what and
// date) for registration; the editing save makes a folder only when it moves a photo into it. A folder that
// cannot be made is passed over: placing into it reports.
void S_FolderMake(const QVector<PhotoMark>& marks, const BatchValues& batch);

// Registers each photo p marked "0" (copy) or "1" (move) from sourceFolder/files[p]: the file takes
// the first free serial (a moved one as a hard link, or a copy where there are none), its record is
// inserted, and a moved photo's source is removed only once the store name is on the disk (within a
// second, and before returning); a failed insert takes the placing back. Success sets Mark "2" and Done; a
// failure leaves the photo and its marks as they were. progress(p) runs before each file,
// and again while a long wait for the disk keeps it there.
QVector<PhotoOutcome> S_AlbumEntry(Zel_DBAccess& db, const QString& sourceFolder, const QStringList& files,
                                   QVector<PhotoMark>& marks, const BatchValues& batch,
                                   const std::function<void(int)>& progress = {});

// A seam for crash tests: runs after a photo's file is placed ("placed") and after its record is
// committed ("recorded"). Empty by default.
void Zel_SetEntryStepHook(std::function<void(int photo, QStringView step)> hook);
// For the benchmark's baseline: registration without fingerprints (on by default).
void Zel_SetEntryFingerprints(bool on);

// The fields of a 管理DB record as registration writes them.
inline constexpr const char16_t* kPhotoFields =
    u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki";
bool F_InsertPhoto(Zel_DBAccess& db, const PhotoValues& values, int serial, const QString& fav,
                   const QString& type);
// The same with the photo's content fingerprint (ka_hash); an empty one is left for the background fill.
bool F_InsertPhoto(Zel_DBAccess& db, const PhotoValues& values, int serial, const QString& fav,
                   const QString& type, const QString& fingerprint);
