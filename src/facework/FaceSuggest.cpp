#include "FaceSuggest.h"

#include <map>
#include <set>

bool AlbumFaceMatcher::Load(Zel_DBAccess& db)
{
    m_persons = F_FacePersons(db);
    m_matcher = std::make_unique<FaceMatcher>(m_persons, F_NamedFaces(db));
    return true;
}

std::vector<std::vector<FaceSuggestion>> AlbumFaceMatcher::SuggestPhoto(const std::vector<FaceRow>& faces,
                                                                        const QDate& taken) const
{
    if (!m_matcher) {
        return std::vector<std::vector<FaceSuggestion>>(faces.size());
    }
    std::vector<PhotoFace> photo;
    photo.reserve(faces.size());
    for (const FaceRow& face : faces) {
        // A passer-by counts as named: no suggestion, and nobody is kept from the others.
        const int named = face.how == FaceHow::Nobody ? -1 : face.how == FaceHow::Suggested ? 0 : face.person;
        photo.push_back({face.descriptor, named});
    }
    return m_matcher->RankPhoto(photo, taken);
}

std::optional<FaceSuggestion> AlbumFaceMatcher::SuggestGroup(const std::vector<FaceDescriptor>& faces,
                                                             const std::vector<QDate>& taken) const
{
    if (!m_matcher || faces.empty() || taken.size() != faces.size()) {
        return std::nullopt;
    }
    // The earliest photo decides who was born: a person born after it is no one of the group.
    QDate earliest;
    for (const QDate& d : taken) {
        if (d.isValid() && (!earliest.isValid() || d < earliest)) {
            earliest = d;
        }
    }
    std::set<int> unborn;
    for (const FacePerson& p : m_persons) {
        if (earliest.isValid() && p.born.isValid() && p.born > earliest) {
            unborn.insert(p.person);
        }
    }
    // A few faces spread over the group (its nearest to the middle come first) stand for it.
    const size_t step = std::max<size_t>(1, faces.size() / kGroupSample);
    std::vector<size_t> sample;
    for (size_t k = 0; k < faces.size() && sample.size() < kGroupSample; k += step) {
        sample.push_back(k);
    }
    std::set<int> candidates;
    for (size_t k : sample) {
        for (const FaceSuggestion& s : m_matcher->Rank(faces[k], taken[k])) {
            if (!unborn.contains(s.person)) {
                candidates.insert(s.person);
            }
        }
    }
    std::optional<FaceSuggestion> best;
    for (int person : candidates) {
        double sum = 0;
        for (size_t k : sample) {
            sum += std::min(m_matcher->Distance(faces[k], person, taken[k]), 2.0f);
        }
        const float mean = float(sum / double(sample.size()));
        if (mean <= kFaceMatchLimit && (!best || mean < best->distance)) {
            best = FaceSuggestion{person, mean};
        }
    }
    return best;
}
