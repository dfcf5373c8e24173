#pragma once
// Naming a group of faces at once: the person goes among the persons of every photo of the group
// (ka_nameid, as the input screens store them) and the faces become the user's naming, all in one
// transaction; what was there before is kept, so the naming can be undone exactly.

#include "store/FaceRows.h"
#include "store/Fingerprint.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Zel_DBAccess;

// What a naming or a marking changed, as it was before.
struct FaceNamingUndo {
    struct Photo {
        AlbumPhoto photo;
        QString persons; // ka_nameid
    };
    struct Face {
        int id = 0;
        QVariant person; // kao_naid, null when none
        int how = 0;
    };
    std::vector<Photo> photos;
    std::vector<Face> faces;
    bool IsEmpty() const { return photos.empty() && faces.empty(); }
};

struct FaceNamingResult {
    enum Outcome { Named, TooManyPersons, Failed } outcome = Failed;
    int photosChanged = 0; // photos that gained the person
    QStringList tooMany;   // TooManyPersons: the photos (album paths) that would hold more than 50
    FaceNamingUndo undo;
};

// Names the faces `person` (ByUser) and adds the person to each of their photos that lacks them.
// Nothing changes when a photo would then hold more than 50 persons, or when anything fails.
FaceNamingResult F_NameFaces(Zel_DBAccess& db, const std::vector<int>& faceIds, int person);

// Marks the faces as nobody to name; the photos' persons stay. False (nothing changed) on failure.
bool F_MarkFacesNobody(Zel_DBAccess& db, const std::vector<int>& faceIds, FaceNamingUndo* undo = nullptr);

// Puts back what `undo` recorded, in one transaction.
bool F_UndoNaming(Zel_DBAccess& db, const FaceNamingUndo& undo);
