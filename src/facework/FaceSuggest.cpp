#include "FaceSuggest.h"

bool AlbumFaceMatcher::Load(Zel_DBAccess& db)
{
    m_matcher = std::make_unique<FaceMatcher>(F_FacePersons(db), F_NamedFaces(db));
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
