#pragma once

#include "CoreSupport.h"
#include "db/Zel_DBAccess.h"

#include <QStringList>

// A small album whose photos, places and persons show every clause form at work.
// Photo serial numbers are the row numbers 1..9, so a result reads as a list of serials.
void FillFixtureAlbum(Zel_DBAccess& db);

// The named field of every row of a select, as texts ("<null>" for an empty field).
QStringList Column(Zel_Recordset rec, const QString& field);
