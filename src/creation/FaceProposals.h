#pragma once

// The persons the faces of the marked photos propose for the photos' own persons, before anything
// is registered: who, how alike, and putting in what the user kept. Nothing here touches a widget.

#include "db/Zel_ConstDef.h"
#include "facework/FaceSuggest.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <vector>

struct PersonProposal {
    Int16 person = 0;
    int likeness = 0; // percent, F_Likeness
};

struct PhotoProposals {
    int photo = 0; // index in the batch's per-photo arrays
    QVector<PersonProposal> persons;
};

// How alike a face is to the person's nearest named face, in percent: 100 for the same descriptor,
// falling by one per hundredth of distance, never below 0.
int F_Likeness(float distance);

// The persons photo's faces propose, likeliest first: the first suggestion of each face, and the
// person a face is already named (a photo of the album). Never a person in onPhoto (the common and
// the photo's own persons), never one person twice.
QVector<PersonProposal> F_FaceProposals(const AlbumFaceMatcher& matcher, const std::vector<FaceRow>& faces,
                                        const QDate& taken, const QVector<Int16>& onPhoto);

struct ProposalsApplied {
    QVector<int> changed; // photos that took persons
    QVector<int> refused; // photos that would hold more than kMaxPersons: nothing added
};

// Adds each photo's chosen persons to its own persons (G_PhotoPersons), after those it has. A photo
// whose common and own persons would then be more than kMaxPersons takes none of them.
ProposalsApplied S_ApplyProposals(const QVector<PhotoProposals>& chosen);
