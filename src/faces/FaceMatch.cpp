/*
 * Ranks registered persons by how near a face descriptor lies to the faces already named for them,
 * and names a photo's faces from the persons entered for it. The constructor packs the named faces
 * into parallel vectors (descriptor, photo date, log age), grouped by person id into contiguous
 * ranges. Distance finds one group by binary search and Rank walks every group; both take the
 * group's minimum of descriptor distance plus age penalty from nearest. RankPhoto builds on Rank
 * so that no two faces lead with the same person, and LearnNames builds on Distance, settling only
 * clear mutual matches and repeating on what is left.
 */
#include "faces/FaceMatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace {

// Returned for a person who is absent or not yet born; it lies above kFaceMatchLimit, so Rank and
// LearnNames never take such a person.
constexpr float kFar = std::numeric_limits<float>::max();

// Unknown dates never exclude anyone: only a known photo date before a known birth does.
bool unborn(const QDate& born, const QDate& taken)
{
    return born.isValid() && taken.isValid() && taken < born;
}

// The age gap in units of ln(1 + years): a year in childhood weighs as a decade in middle age.
double ageGap(double ageA, double ageB, const QDate& takenA, const QDate& takenB)
{
    // Both ages are already ln(1 + years), so this is the log gap: ages 3 and 13 give ln 14 - ln 4
    // = 1.25, which kAgePenalty turns into 0.15.
    if (ageA >= 0 && ageB >= 0) {
        return std::abs(ageA - ageB);
    }
    if (takenA.isValid() && takenB.isValid()) {
        // Birth unknown: the years between the photos, weighed as for a grown-up of about 30.
        return std::abs(double(takenA.daysTo(takenB))) / 365.25 / 31.0;
    }
    return kUnknownAgeGap;
}

float squaredDistance(const FaceDescriptor& a, const FaceDescriptor& b)
{
    // Eight running sums: one sum makes each addition wait for the one before, and ranking against
    // ten thousand named faces is mostly this loop; eight lanes also fit the vector registers.
    constexpr size_t kLanes = 8;
    // Keeps the lane loop from reading past the end of the descriptor.
    static_assert(std::tuple_size_v<FaceDescriptor> % kLanes == 0);
    std::array<float, kLanes> sums{};
    for (size_t i = 0; i < a.size(); i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            const float d = a[i + k] - b[i + k];
            sums[k] += d * d;
        }
    }
    float sum = 0;
    for (const float lane : sums) {
        sum += lane;
    }
    return sum;
}

} // namespace

// The stable sort by person keeps each person's faces in input order and makes m_groups ascending
// by id, which Distance's lower_bound needs. Faces of persons missing from `persons` are skipped;
// for a person listed twice, emplace keeps the first birth date.
FaceMatcher::FaceMatcher(const std::vector<FacePerson>& persons, const std::vector<NamedFace>& faces)
{
    std::map<int, QDate> born;
    for (const FacePerson& p : persons) {
        born.emplace(p.person, p.born);
    }
    std::vector<size_t> order(faces.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&faces](size_t a, size_t b) { return faces[a].person < faces[b].person; });
    for (const size_t i : order) {
        const NamedFace& face = faces[i];
        const auto person = born.find(face.person);
        if (person == born.end()) {
            continue;
        }
        // The faces are sorted by person, so each person gets exactly one group, and `first` is
        // where that person's faces start in m_faces.
        if (m_groups.empty() || m_groups.back().person != face.person) {
            m_groups.push_back({face.person, person->second, m_faces.size(), 0});
        }
        ++m_groups.back().count;
        m_faces.push_back(face.descriptor);
        m_taken.push_back(face.taken);
        m_age.push_back(FaceAge(person->second, face.taken));
    }
}

double FaceMatcher::FaceAge(const QDate& born, const QDate& date)
{
    if (!born.isValid() || !date.isValid() || date < born) {
        return -1;
    }
    // For example, a person aged exactly 3 years gives log1p(3) = 1.386.
    return std::log1p(double(born.daysTo(date)) / 365.25);
}

float FaceMatcher::nearest(const FaceDescriptor& face, const Group& group, const QDate& taken) const
{
    if (unborn(group.born, taken)) {
        return kFar;
    }
    const double age = FaceAge(group.born, taken);
    float best = kFar;
    for (size_t i = group.first; i < group.first + group.count; ++i) {
        const float penalty = kAgePenalty * float(ageGap(age, m_age[i], taken, m_taken[i]));
        // The descriptor distance is never negative, so a face whose penalty alone reaches the
        // best so far cannot win; this skips its distance and square root.
        if (penalty >= best) {
            continue;
        }
        best = std::min(best, std::sqrt(squaredDistance(face, m_faces[i])) + penalty);
    }
    return best;
}

float FaceMatcher::Distance(const FaceDescriptor& face, int person, const QDate& taken) const
{
    const auto group = std::lower_bound(m_groups.begin(), m_groups.end(), person,
                                        [](const Group& g, int p) { return g.person < p; });
    if (group == m_groups.end() || group->person != person) {
        return kFar;
    }
    return nearest(face, *group, taken);
}

std::vector<FaceSuggestion> FaceMatcher::Rank(const FaceDescriptor& face, const QDate& taken) const
{
    std::vector<FaceSuggestion> ranked;
    for (const Group& group : m_groups) {
        const float distance = nearest(face, group, taken);
        // The limit is inclusive. Persons at kFar never pass it.
        if (distance <= kFaceMatchLimit) {
            ranked.push_back({group.person, distance});
        }
    }
    // Ties in distance are broken by person id, so the order does not depend on group order.
    std::sort(ranked.begin(), ranked.end(), [](const FaceSuggestion& a, const FaceSuggestion& b) {
        return std::tie(a.distance, a.person) < std::tie(b.distance, b.person);
    });
    return ranked;
}

std::vector<std::vector<FaceSuggestion>> FaceMatcher::RankPhoto(const std::vector<PhotoFace>& faces,
                                                                const QDate& taken) const
{
    std::set<int> named;
    for (const PhotoFace& face : faces) {
        if (face.person != 0) {
            named.insert(face.person);
        }
    }
    std::vector<std::vector<FaceSuggestion>> ranked(faces.size());
    struct Pair {
        float distance;
        size_t face;
        int person;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < faces.size(); ++i) {
        // A face that is already named keeps an empty list.
        if (faces[i].person != 0) {
            continue;
        }
        for (const FaceSuggestion& s : Rank(faces[i].descriptor, taken)) {
            if (!named.contains(s.person)) {
                ranked[i].push_back(s);
                pairs.push_back({s.distance, i, s.person});
            }
        }
    }
    // The surest pair of the photo first: each face's first suggestion is its own person.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return std::tie(a.distance, a.face, a.person) < std::tie(b.distance, b.face, b.person);
    });
    std::map<size_t, int> firstOf;
    std::map<int, size_t> faceOf;
    // A greedy match over the sorted pairs: a pair is taken only when neither its face nor its
    // person is taken yet. With face 0 to A at 0.30, face 1 to A at 0.35 and face 1 to B at 0.45,
    // face 0 gets A and face 1 gets B.
    for (const Pair& pair : pairs) {
        if (!firstOf.contains(pair.face) && !faceOf.contains(pair.person)) {
            firstOf[pair.face] = pair.person;
            faceOf[pair.person] = pair.face;
        }
    }
    for (size_t i = 0; i < ranked.size(); ++i) {
        std::vector<FaceSuggestion> kept;
        for (const FaceSuggestion& s : ranked[i]) {
            const auto owner = faceOf.find(s.person);
            // Persons taken by no face stay available to every face.
            if (owner != faceOf.end() && owner->second != i) {
                continue; // the first suggestion of another face
            }
            kept.push_back(s);
        }
        const auto first = firstOf.find(i);
        if (first != firstOf.end()) {
            // Moves the matched person to the front while keeping the rest in distance order; that
            // person is always in `kept`, since its owner is this face.
            std::stable_partition(kept.begin(), kept.end(),
                                  [&first](const FaceSuggestion& s) { return s.person == first->second; });
        }
        ranked[i] = std::move(kept);
    }
    return ranked;
}

std::vector<int> LearnNames(const FaceMatcher& matcher, const std::vector<PhotoFace>& faces,
                            const std::vector<FacePerson>& photoPersons, const QDate& taken)
{
    std::vector<int> learned(faces.size(), 0);
    std::set<int> userNamed;
    std::vector<size_t> open;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].person != 0) {
            userNamed.insert(faces[i].person);
        } else {
            open.push_back(i);
        }
    }
    std::vector<int> persons;
    for (const FacePerson& p : photoPersons) {
        // Drops id 0, persons the user already named here, persons unborn on the date, and
        // duplicates.
        if (p.person != 0 && !userNamed.contains(p.person) && !unborn(p.born, taken) &&
            std::find(persons.begin(), persons.end(), p.person) == persons.end()) {
            persons.push_back(p.person);
        }
    }
    while (!open.empty() && !persons.empty()) {
        // A single face and a single person go together without any distance or limit check.
        if (open.size() == 1 && persons.size() == 1) {
            learned[open.front()] = persons.front();
            break;
        }
        // distance[f][p] between the open faces and the persons left.
        std::vector<std::vector<float>> distance(open.size(), std::vector<float>(persons.size()));
        for (size_t f = 0; f < open.size(); ++f) {
            for (size_t p = 0; p < persons.size(); ++p) {
                distance[f][p] = matcher.Distance(faces[open[f]].descriptor, persons[p], taken);
            }
        }
        std::vector<std::pair<size_t, size_t>> sure;
        for (size_t f = 0; f < open.size(); ++f) {
            const auto& row = distance[f];
            // The nearest person of the row; on a tie, min_element keeps the lowest index.
            const size_t p = size_t(std::min_element(row.begin(), row.end()) - row.begin());
            const float d = row[p];
            if (d > kFaceMatchLimit) {
                continue;
            }
            bool clear = true;
            for (size_t q = 0; q < persons.size() && clear; ++q) {
                // Both loops together make the pair mutual nearest with a margin, so two faces can
                // never both claim the same person: each would need to be at least kLearnMargin
                // nearer to it than the other.
                clear = q == p || row[q] >= d + kLearnMargin;
            }
            for (size_t g = 0; g < open.size() && clear; ++g) {
                clear = g == f || distance[g][p] >= d + kLearnMargin;
            }
            if (clear) {
                sure.emplace_back(f, p);
            }
        }
        // Nothing settled means the rest would stay the same; without this break the loop would
        // never end.
        if (sure.empty()) {
            break;
        }
        for (const auto& [f, p] : sure) {
            learned[open[f]] = persons[p];
        }
        // Taking settled persons away can make a runner-up clear, or leave one face and one
        // person, so the rule runs again on the rest.
        std::vector<size_t> restFaces;
        std::vector<int> restPersons;
        for (size_t f = 0; f < open.size(); ++f) {
            if (std::none_of(sure.begin(), sure.end(), [f](const auto& s) { return s.first == f; })) {
                restFaces.push_back(open[f]);
            }
        }
        for (size_t p = 0; p < persons.size(); ++p) {
            if (std::none_of(sure.begin(), sure.end(), [p](const auto& s) { return s.second == p; })) {
                restPersons.push_back(persons[p]);
            }
        }
        open = std::move(restFaces);
        persons = std::move(restPersons);
    }
    return learned;
}
