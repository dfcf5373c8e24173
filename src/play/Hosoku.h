#pragma once

// The supplement text (補足) of a photo: when it was taken (Western date, era year, how many years
// ago), what it shows and who is in it with their ages then. The player, the screensaver display
// and the editing preview show it.

#include "master/Calendar.h"
#include "master/PeopleTable.h"

#include "db/Zel_ConstDef.h"

#include <QHash>
#include <QString>

#include <optional>

class Zel_DBAccess;

struct HosokuPerson {
    QString name;
    std::optional<BirthDate> birth; // none: no birth year stored
};

// The eras, what names and persons a screen reads once when it opens, so that filling a tile
// reads nothing from the database.
struct HosokuLookup {
    EraList eras;
    QHash<int, QString> whats;
    QHash<int, HosokuPerson> persons;

    // Reads the three tables. False when a read failed; what could be read stays.
    bool Read(Zel_DBAccess& db);
};

// The supplement text of one photo; currentYear gives "years ago". An era, what or person that
// cannot be found is left out.
QString F_HosokuText(const PlayItem& photo, const HosokuLookup& lookup, int currentYear);
