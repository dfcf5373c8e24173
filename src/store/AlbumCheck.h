#pragma once

// The album check: the store's files against the records of 管理DB, after the program ended
// without closing the album, or when the user asks for it. Run only by the program holding the
// album's instance lock, so no registration of its own runs beside it.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Zel_DBAccess;

struct AlbumCheckReport {
    bool readable = true;      // false when 管理DB could not be read: nothing was changed
    QStringList recovered;     // store files registered again (paths relative to the album folder)
    QStringList places;        // where the user finds them: "なに「旅行」 2000年5月", once each
    QStringList missing;       // records whose file is gone, as their store paths; they are kept
    QStringList failed;        // files that could not be registered, each with its reason
    int tempsRemoved = 0;      // leftovers of copies a killed run had not named yet
    int extraNamesRemoved = 0; // second names of recorded photos, left by a cut-short move
};

// Compares the store (the current folder's what and month folders) with 管理DB. A file without a
// record is registered under its folder's what and month, dated by the camera when that date falls
// in the month (else the 1st), with no title and no persons, unless it is a second name (hard link)
// of a recorded file, which a cut-short move left and which goes; a record without its file is only
// reported. progress(done, total) runs now and then.
AlbumCheckReport S_AlbumCheck(Zel_DBAccess& db,
                              const std::function<void(int done, int total)>& progress = {});

// What the user is told; empty when there is nothing to tell.
QString F_AlbumCheckMessage(const AlbumCheckReport& report);

// The day the camera took the photo, from the Exif data at the head of a JPEG or TIFF file;
// invalid when there is none.
QDate F_CameraDate(const QByteArray& head);

// The mark that the album is open: set after opening, taken away on a normal end, so that the next
// start finds it after a crash or a power cut.
inline constexpr const char16_t* kOpenMark = u"tomorie.open";
bool F_AlbumLeftOpen();
void S_MarkAlbumOpen();
void S_MarkAlbumClosed();
