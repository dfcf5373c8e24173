#pragma once
// The rows of 顔DB as the album's faces: found faces stored for a photo, read back, and named.
// Boxes are in the photo's upright pixels (EXIF orientation applied, before the user's own turn).

#include "faces/FaceDescriptor.h"
#include "faces/FaceMatch.h"
#include "store/FaceRows.h"
#include "store/Fingerprint.h"

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class Zel_DBAccess;

struct FaceRow {
    int id = 0; // kao_id
    QRect box;
    FaceDescriptor descriptor{};
    int person = 0; // 名前DB id; 0 when nobody yet
    FaceHow how = FaceHow::Unnamed;
};

struct FoundPhotoFace {
    QRect box;
    FaceDescriptor descriptor{};
};

// The descriptor as kao_desc keeps it: 128 little-endian floats in base64.
QString F_DescriptorText(const FaceDescriptor& descriptor);
bool F_DescriptorFromText(const QString& text, FaceDescriptor& descriptor);

// The photo's faces left to right; an empty list for a photo analysed without a face, nullopt for
// one not analysed yet (or when the table cannot be read).
std::optional<std::vector<FaceRow>> F_PhotoFaces(Zel_DBAccess& db, const AlbumPhoto& photo);

enum class FacesStored { Stored, AlreadyAnalysed, PhotoGone, Failed };
// Stores what the analysis found for the photo (nothing: one row with an empty box), in a
// transaction of its own that first checks that the photo's record is still there and that no other
// run stored its faces meanwhile.
FacesStored F_StorePhotoFaces(Zel_DBAccess& db, const AlbumPhoto& photo,
                              const std::vector<FoundPhotoFace>& faces);

// Names a face (person 0: unnamed). A face the user named keeps its person unless `how` is ByUser.
bool F_SetFacePerson(Zel_DBAccess& db, int faceId, int person, FaceHow how);

// The register's persons with their birth dates, as the matcher takes them.
std::vector<FacePerson> F_FacePersons(Zel_DBAccess& db);
// Every face named by the user or learned, dated by its photo's month (the 15th: ages are compared
// in years).
std::vector<NamedFace> F_NamedFaces(Zel_DBAccess& db);
