#pragma once
// Who the faces of a photo may be, from the faces the album has named so far.

#include "facework/FaceTable.h"

#include <QDate>

#include <memory>
#include <optional>

class Zel_DBAccess;

class AlbumFaceMatcher {
public:
    // Reads the register and the named faces; read again after names change.
    bool Load(Zel_DBAccess& db);

    // For each face of the photo, in the order given, the persons it may be, likeliest first: none for
    // a face already named or marked as nobody, never a person named on another face of the photo.
    std::vector<std::vector<FaceSuggestion>> SuggestPhoto(const std::vector<FaceRow>& faces,
                                                          const QDate& taken) const;

    // The person nearest to a group of faces (each face with its photo's date): the least mean
    // distance over up to kGroupSample of them. None when that is beyond kFaceMatchLimit, and never a
    // person not yet born on one of the photos' dates.
    std::optional<FaceSuggestion> SuggestGroup(const std::vector<FaceDescriptor>& faces,
                                               const std::vector<QDate>& taken) const;
    static constexpr size_t kGroupSample = 12;

private:
    std::unique_ptr<FaceMatcher> m_matcher;
    std::vector<FacePerson> m_persons;
};
