#pragma once
// Who the faces of a photo may be, from the faces the album has named so far.

#include "facework/FaceTable.h"

#include <QDate>

#include <memory>

class Zel_DBAccess;

class AlbumFaceMatcher {
public:
    // Reads the register and the named faces; read again after names change.
    bool Load(Zel_DBAccess& db);

    // For each face of the photo, in the order given, the persons it may be, likeliest first: none for
    // a face already named or marked as nobody, never a person named on another face of the photo.
    std::vector<std::vector<FaceSuggestion>> SuggestPhoto(const std::vector<FaceRow>& faces,
                                                          const QDate& taken) const;

private:
    std::unique_ptr<FaceMatcher> m_matcher;
};
