#pragma once

#include "db/Zel_DBAccess.h"

#include <QByteArray>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

// Helpers of the tests that kill a registration or a save midway.

// A test photo: its first bytes say which one it is, wherever it ends up; with no bytes more it is
// just those, as PhotoHead reads them back.
QByteArray CrashPhoto(int i, int bytes);
// The first bytes of a file, which tell the photo (empty when it cannot be read).
QByteArray PhotoHead(const QString& path);

// Starts the disabled child test `name` of this test program with env, and reads the '#' it
// writes before each photo until `after` have come or it ended; then waits a varied moment more
// (spin). Returns how many it saw.
int RunChildUntil(QProcess& child, const QProcessEnvironment& env, const QString& name, int after, int spin);

// After a kill: every record has its file, and at most one stored file has no record. Returns the
// photos the store holds with their records.
QSet<QByteArray> ExpectStoreAfterKill(Zel_DBAccess& db, const std::string& label);

// After the album check: every record has its file and every stored file its record. Returns the
// photos the store holds with their records.
QSet<QByteArray> ExpectStoreChecked(Zel_DBAccess& db, const std::string& label);

// Photos 0 to count-1 are each in stored or in the source folder (when one is given).
void ExpectAllPhotos(const QSet<QByteArray>& stored, const QString& sourceFolder, int count,
                     const std::string& label);

// In a child registration: opens the album TOMORIE_CRASH_ALBUM (made current) on db, and lists the
// photos of TOMORIE_CRASH_SOURCE in name order, with the photo arrays sized for them.
void OpenChildAlbum(Zel_DBAccess& db, QString& source, QStringList& files);
