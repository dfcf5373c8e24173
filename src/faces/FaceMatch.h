#pragma once
// Who a face may be: the registered persons ranked by likeness to the faces already named for them,
// a named face of the same age counting more than one of another age; and what the album learns
// from the persons entered for a photo. Plain data in, plain data out: the caller reads the album.

#include "faces/FaceDescriptor.h"

#include <QDate>

#include <vector>

struct FacePerson {
    int person = 0; // 名前DB id
    QDate born;     // invalid when unknown
};

struct NamedFace {
    int person = 0;
    FaceDescriptor descriptor{};
    QDate taken; // the photo's date; invalid when unknown
};

struct FaceSuggestion {
    int person = 0;
    float distance = 0; // to the person's nearest named face, the age gap's penalty added
};

// A face of the photo being looked at; `person` is who it is already named (0: nobody yet).
struct PhotoFace {
    FaceDescriptor descriptor{};
    int person = 0;
};

// A face is taken for a person only this near (descriptor distance plus the age penalty). Measured on
// the test photos: the same person lies at most 0.44 apart (11 faces of 4 persons), two persons
// 0.72 and more; dlib's usual 0.6 less a margin for the age penalty and for a register of many faces.
inline constexpr float kFaceMatchLimit = 0.55f;
// Distance added per unit of ln(1 + age in years) between the two photos. Faces change fast in
// childhood and slowly after: ages 3 and 13 add 0.15 (a sure match of 0.40 is then no match), ages
// 40 and 50 add 0.03, ages 3 and 4 add 0.03.
inline constexpr float kAgePenalty = 0.12f;
// Where either age is unknown, the gap counted: as ages 30 and 37 are apart.
inline constexpr double kUnknownAgeGap = 0.2;
// Learning names a face from the photo's persons only where the match is this far ahead of the
// runner-up, both for the face and for the person.
inline constexpr float kLearnMargin = 0.1f;

class FaceMatcher {
public:
    // Named faces of persons missing from `persons` (deleted from the register) are left out.
    FaceMatcher(const std::vector<FacePerson>& persons, const std::vector<NamedFace>& faces);

    // Persons within kFaceMatchLimit, nearest first (ties by id); never one born after `taken`.
    std::vector<FaceSuggestion> Rank(const FaceDescriptor& face, const QDate& taken) const;

    // Suggestions for every face of one photo, in the order given: a named face gets none, nobody
    // named on the photo is suggested for another of its faces, and no two faces have the same
    // first suggestion (the nearest pairs of the photo are matched first).
    std::vector<std::vector<FaceSuggestion>> RankPhoto(const std::vector<PhotoFace>& faces,
                                                       const QDate& taken) const;

    // The person's nearest named face with the age penalty; a very large value when the person has
    // no named face or was not yet born.
    float Distance(const FaceDescriptor& face, int person, const QDate& taken) const;

    // ln(1 + age in years) of a person born on `born` at `date`; negative when unknown or unborn.
    static double FaceAge(const QDate& born, const QDate& date);

private:
    struct Group {
        int person = 0;
        QDate born;
        size_t first = 0; // range of m_faces
        size_t count = 0;
    };
    float nearest(const FaceDescriptor& face, const Group& group, const QDate& taken) const;

    std::vector<Group> m_groups; // by person id
    std::vector<FaceDescriptor> m_faces;
    std::vector<QDate> m_taken;
    std::vector<double> m_age; // FaceAge of each named face, negative when unknown
};

// The persons a photo's faces can be named after from the persons entered for the photo. `faces`
// carry the user's own naming (0: not named by the user), which always stands and is never
// changed; for the others, one person id each (0: nothing learned):
//  - a person named by the user on this photo, or not born on its date, is not looked for;
//  - one face and one person left: they go together;
//  - otherwise a face goes with a person only where each is the other's nearest, within
//    kFaceMatchLimit, and kLearnMargin ahead of the runner-up on both sides; what this settles is
//    taken away and the rule runs again on the rest.
std::vector<int> LearnNames(const FaceMatcher& matcher, const std::vector<PhotoFace>& faces,
                            const std::vector<FacePerson>& photoPersons, const QDate& taken);
