#pragma once
// The faces nobody has named yet, put together by likeness: one group for each person as far as the
// descriptors tell, for naming a whole group at once.

#include "faces/FaceDescriptor.h"
#include "store/Fingerprint.h"

#include <QDate>
#include <QRect>

#include <vector>

class Zel_DBAccess;

// Two faces this near go into one group, and a face near any face of a group joins it. Measured on
// the test portraits: one person's faces lie at most 0.44 apart, two persons' 0.72 and more; a
// chain of faces bridges two persons more easily than one pair does, so the limit stays below
// the matcher's.
inline constexpr float kFaceGroupLimit = 0.45f;

// The groups of faces[] (indices), largest first (ties: the one whose first face comes first); in a
// group the faces nearest its middle first. Every face is in exactly one group.
std::vector<std::vector<int>> F_GroupFaces(const std::vector<FaceDescriptor>& faces,
                                           float limit = kFaceGroupLimit);

struct UnnamedFace {
    int id = 0; // kao_id
    AlbumPhoto photo;
    QRect box;
    FaceDescriptor descriptor{};
    bool apart = false; // taken out of its group by the user: it stays alone
};

// Every face that is neither named nor marked as nobody (suggested ones included), in kao_id order;
// a face whose photo's record is gone is left out. The photo's day comes from its record.
// False when the album cannot be read.
bool F_UnnamedFaces(Zel_DBAccess& db, std::vector<UnnamedFace>& faces);

// The groups of the unnamed faces: those kept apart each alone at the end, in their order, and
// never a link between two others.
std::vector<std::vector<int>> F_GroupUnnamedFaces(const std::vector<UnnamedFace>& faces,
                                                  float limit = kFaceGroupLimit);

// Keeps a face out of every group from now on (kao_i_yobi1 = 1), also after the screen is opened
// again; naming it still works. False when the album cannot be written.
bool F_KeepFaceApart(Zel_DBAccess& db, int faceId);
