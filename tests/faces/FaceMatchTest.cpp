// Ranking, the photo's assignment and learning on descriptors placed by hand: a descriptor is a point
// on the first axis, so the distance between two is the difference of their positions.
#include "faces/FaceMatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

FaceDescriptor at(float x)
{
    FaceDescriptor d{};
    d[0] = x;
    return d;
}

const QDate kPhotoDate(2020, 6, 1);

// Grown-ups born in 1980, so an age gap of a few years costs next to nothing.
FacePerson adult(int person)
{
    return {person, QDate(1980, 1, 1)};
}

std::vector<int> persons(const std::vector<FaceSuggestion>& ranked)
{
    std::vector<int> ids;
    for (const FaceSuggestion& s : ranked) {
        ids.push_back(s.person);
    }
    return ids;
}

TEST(FaceMatch, RanksPersonsByTheirNearestNamedFace)
{
    const std::vector<FacePerson> register_{adult(1), adult(2), adult(3), adult(4)};
    const std::vector<NamedFace> named{
        {1, at(0.0f), kPhotoDate}, {1, at(5.0f), kPhotoDate}, // 0.30 from the face at 0.3
        {2, at(0.5f), kPhotoDate},                            // 0.20
        {3, at(1.2f), kPhotoDate},                            // 0.90: beyond the limit
        {9, at(0.3f), kPhotoDate},                            // deleted from the register
    };
    const FaceMatcher matcher(register_, named);
    const auto ranked = matcher.Rank(at(0.3f), kPhotoDate);
    EXPECT_EQ(persons(ranked), (std::vector<int>{2, 1}));
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_NEAR(ranked[0].distance, 0.2f, 1e-4);
    EXPECT_NEAR(ranked[1].distance, 0.3f, 1e-4);
    // Person 4 has no named face: never suggested, and far for learning.
    EXPECT_GT(matcher.Distance(at(0.3f), 4, kPhotoDate), 1e6f);
}

TEST(FaceMatch, NobodyIsSuggestedBeforeBeingBorn)
{
    const std::vector<FacePerson> register_{{1, QDate(2010, 4, 1)}, {2, QDate()}};
    const std::vector<NamedFace> named{{1, at(0.0f), QDate(2015, 1, 1)}, {2, at(0.1f), QDate(2015, 1, 1)}};
    const FaceMatcher matcher(register_, named);
    struct Case {
        QDate taken;
        std::vector<int> expected;
    } cases[] = {
        {QDate(2010, 3, 31), {2}}, // the day before person 1's birth; person 2's birth is unknown
        // The day of it: person 1's only named face is from age 5, far in a newborn's terms.
        {QDate(2010, 4, 1), {2, 1}},
        {QDate(), {1, 2}}, // a photo without a date rules nobody out
    };
    for (const Case& c : cases) {
        EXPECT_EQ(persons(matcher.Rank(at(0.0f), c.taken)), c.expected) << c.taken.toString().toStdString();
    }
}

// A child's face of the same age counts more than a nearer face from ten years later.
TEST(FaceMatch, FacesOfTheSameAgeCountMore)
{
    const QDate born(2010, 1, 1);
    const std::vector<FacePerson> register_{{1, born}, {2, born}};
    const std::vector<NamedFace> named{
        {1, at(0.35f), QDate(2013, 1, 1)}, // at 3
        {2, at(0.30f), QDate(2023, 1, 1)}, // at 13
    };
    const FaceMatcher matcher(register_, named);
    const QDate atFour(2014, 1, 1);
    const auto ranked = matcher.Rank(at(0.0f), atFour);
    ASSERT_EQ(persons(ranked), (std::vector<int>{1, 2}));
    EXPECT_NEAR(ranked[0].distance, 0.35f + kAgePenalty * std::log(5.0f / 4.0f), 1e-3);
    // At 13 the same faces rank the other way round.
    EXPECT_EQ(persons(matcher.Rank(at(0.0f), QDate(2023, 6, 1))), (std::vector<int>{2, 1}));

    struct Case {
        QDate born;
        QDate named;
        QDate taken;
        float penalty;
    } cases[] = {
        {born, QDate(2013, 1, 1), QDate(2023, 1, 1), kAgePenalty * std::log(14.0f / 4.0f)},
        {QDate(1970, 1, 1), QDate(2010, 1, 1), QDate(2020, 1, 1), kAgePenalty * std::log(51.0f / 41.0f)},
        // Birth unknown: ten years weigh as for a grown-up.
        {QDate(), QDate(2010, 1, 1), QDate(2020, 1, 1), kAgePenalty * 10.0f / 31.0f},
        // A date unknown: a fixed gap.
        {born, QDate(), QDate(2020, 1, 1), kAgePenalty * float(kUnknownAgeGap)},
    };
    for (const Case& c : cases) {
        const FaceMatcher one({{1, c.born}}, {{1, at(0.0f), c.named}});
        EXPECT_NEAR(one.Distance(at(0.0f), 1, c.taken), c.penalty, 2e-3) << c.named.toString().toStdString();
    }
}

TEST(FaceMatch, OnePersonIsFirstForOneFaceOfAPhotoOnly)
{
    const std::vector<FacePerson> register_{adult(1), adult(2), adult(3)};
    const std::vector<NamedFace> named{
        {1, at(0.0f), kPhotoDate}, {2, at(0.3f), kPhotoDate}, {3, at(2.0f), kPhotoDate}};
    const FaceMatcher matcher(register_, named);
    struct Case {
        std::string what;
        std::vector<PhotoFace> faces;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        // Both faces are nearest to person 1; the nearer pair wins and the other face gets person 2.
        // A person first for one face is not offered for another.
        {"two faces near one person", {{at(0.1f), 0}, {at(0.05f), 0}}, {{2}, {1}}},
        {"apart", {{at(0.0f), 0}, {at(0.3f), 0}, {at(2.0f), 0}}, {{1}, {2}, {3}}},
        // A face already named: it gets nothing, and its person is not suggested for the others.
        {"one named", {{at(0.0f), 1}, {at(0.05f), 0}}, {{}, {2}}},
        {"a stranger", {{at(9.0f), 0}}, {{}}},
        // Person 2 is nobody's first: still offered after person 1.
        {"nobody near but the taken", {{at(0.0f), 0}, {at(-0.3f), 0}}, {{1, 2}, {}}},
    };
    for (const Case& c : cases) {
        const auto ranked = matcher.RankPhoto(c.faces, kPhotoDate);
        ASSERT_EQ(ranked.size(), c.faces.size()) << c.what;
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(persons(ranked[i]), c.expected[i]) << c.what << ", face " << i;
        }
    }
}

TEST(FaceMatch, LearnsOnlyWhatLeavesNoDoubt)
{
    const std::vector<FacePerson> register_{adult(1), adult(2), adult(3), {4, QDate(2021, 1, 1)}};
    const std::vector<NamedFace> named{
        {1, at(0.0f), kPhotoDate}, {2, at(1.0f), kPhotoDate}, {3, at(1.05f), kPhotoDate}};
    const FaceMatcher matcher(register_, named);
    const FacePerson unborn{4, QDate(2021, 1, 1)};
    struct Case {
        std::string what;
        std::vector<PhotoFace> faces;
        std::vector<FacePerson> photoPersons;
        std::vector<int> expected;
    } cases[] = {
        {"one face, one person", {{at(7.0f), 0}}, {adult(3)}, {3}},
        {"one face, one person with no named face", {{at(7.0f), 0}}, {{5, QDate()}}, {5}},
        {"no person entered", {{at(0.0f), 0}}, {}, {0}},
        {"a face near its person", {{at(0.0f), 0}}, {adult(1), adult(2)}, {1}},
        {"a face between two", {{at(1.02f), 0}}, {adult(2), adult(3)}, {0}},
        {"two faces, two persons, clear", {{at(0.95f), 0}, {at(0.05f), 0}}, {adult(1), adult(2)}, {2, 1}},
        // Persons 2 and 3 look alike: face 1 is not sure, but once face 0 is settled one of each is left.
        {"settled, then one of each left", {{at(0.02f), 0}, {at(1.03f), 0}}, {adult(1), adult(3)}, {1, 3}},
        {"look-alikes both on the photo", {{at(0.98f), 0}, {at(1.06f), 0}}, {adult(2), adult(3)}, {0, 0}},
        {"two faces, one person, both near", {{at(0.0f), 0}, {at(0.02f), 0}}, {adult(1)}, {0, 0}},
        // The user's naming stands; the remaining face and person go together.
        {"user named one", {{at(0.0f), 2}, {at(5.0f), 0}}, {adult(1), adult(2)}, {0, 1}},
        {"user named every face", {{at(0.0f), 2}}, {adult(1)}, {0}},
        // A person not yet born on the photo's date is no candidate.
        {"unborn listed", {{at(5.0f), 0}}, {adult(3), unborn}, {3}},
        {"a person listed twice", {{at(5.0f), 0}}, {adult(3), adult(3)}, {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LearnNames(matcher, c.faces, c.photoPersons, kPhotoDate), c.expected) << c.what;
    }
}

} // namespace
