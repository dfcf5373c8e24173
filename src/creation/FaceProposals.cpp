/*
 * Turns the faces of one photo into a ranked list of persons to add to it, and writes the persons
 * the user kept into each photo's own person slots. F_FaceProposals asks the matcher for
 * suggestions for every face. A face already named by the user or learned proposes its person at
 * 100, and any other face proposes its nearest suggestion. Duplicates are merged at their highest
 * likeness and the list is sorted likeliest first. S_ApplyProposals takes the chosen lists, drops
 * persons already common or on the photo, and adds the rest unless the photo's total would pass
 * kMaxPersons.
 */
#include "FaceProposals.h"

#include "input/PersonPickerLogic.h"

#include <algorithm>
#include <cmath>

int F_Likeness(float distance)
{
    if (!std::isfinite(distance)) {
        return 0;
    }
    // Distance 0.23 gives lround(77.0) = 77; distance 1.2 gives -20, clamped to 0; a negative
    // distance clamps to 100.
    return std::clamp(int(std::lround(100.0 * (1.0 - double(distance)))), 0, 100);
}

QVector<PersonProposal> F_FaceProposals(const AlbumFaceMatcher& matcher, const std::vector<FaceRow>& faces,
                                        const QDate& taken, const QVector<Int16>& onPhoto)
{
    // suggestions[k] belongs to faces[k]; the loop checks k against its size, so faces past a
    // shorter result propose nothing unless they are already named.
    const std::vector<std::vector<FaceSuggestion>> suggestions = matcher.SuggestPhoto(faces, taken);
    QVector<PersonProposal> proposals;
    auto propose = [&](int person, int likeness) {
        const Int16 id = Int16(person);
        // Id 0 is skipped, as is any person already in onPhoto.
        if (id == 0 || onPhoto.contains(id)) {
            return;
        }
        const auto known = std::find_if(proposals.begin(), proposals.end(),
                                        [id](const PersonProposal& p) { return p.person == id; });
        if (known == proposals.end()) {
            proposals.push_back({id, likeness});
        } else {
            // A person proposed by two faces keeps one entry with the higher likeness: 62 and 100
            // give 100.
            known->likeness = std::max(known->likeness, likeness);
        }
    };
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const FaceRow& face = faces[k];
        if (face.how == FaceHow::ByUser || face.how == FaceHow::Learned) {
            // The album already knows who this face is.
            propose(face.person, 100);
        } else if (k < suggestions.size() && !suggestions[k].empty()) {
            // Only the first: the others are what the face is less like, and the user would untick them.
            propose(suggestions[k].front().person, F_Likeness(suggestions[k].front().distance));
        }
    }
    // stable_sort keeps persons of equal likeness in the order their faces came.
    std::stable_sort(
        proposals.begin(), proposals.end(),
        [](const PersonProposal& a, const PersonProposal& b) { return a.likeness > b.likeness; });
    return proposals;
}

ProposalsApplied S_ApplyProposals(const QVector<PhotoProposals>& chosen)
{
    ProposalsApplied applied;
    const PersonSlots common = F_CommonSlots();
    for (const PhotoProposals& photo : chosen) {
        const int p = photo.photo;
        if (!F_PhotoValid(p)) {
            continue;
        }
        PersonSlots own = F_PhotoSlots(p);
        QVector<Int16> ids = own.Ids();
        QVector<Int16> added;
        for (const PersonProposal& proposal : photo.persons) {
            const Int16 id = proposal.person;
            // Leaves out id 0, persons in the common slots, persons the photo already has, and
            // repeats within the same choice.
            if (id != 0 && !common.Contains(id) && !ids.contains(id) && !added.contains(id)) {
                added.push_back(id);
            }
        }
        if (added.isEmpty()) {
            continue;
        }
        // All or nothing: if the photo's current total plus the new ids passes kMaxPersons, it
        // takes none of them and is reported in refused.
        if (F_PersonTotal(p) + added.size() > kMaxPersons) {
            applied.refused.push_back(p);
            continue;
        }
        // The new ids go after the existing ones, in the order the chosen list had them.
        own.Assign(ids + added);
        applied.changed.push_back(p);
    }
    return applied;
}
