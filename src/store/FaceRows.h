#pragma once

// The rows of 顔DB travel with their photo: the editing save moves them with the photo's file and
// takes them away with its record. Finding and naming faces lives above the store.

#include "store/Fingerprint.h"

class Zel_DBAccess;

// How a face came by its person (kao_how).
enum class FaceHow : int {
    Unnamed = 0,   // nobody yet
    ByUser = 1,    // the user said who it is: never overwritten
    Learned = 2,   // taken from the persons the family entered for the photo
    Suggested = 3, // the likeliest person, not confirmed yet
    Nobody = 4,    // a passer-by: not to be named
};

// The photo `from` is now the file `to` (another what, month or serial): its faces go with it.
// Run inside the transaction that rewrites its record.
bool F_MoveFaces(Zel_DBAccess& db, const AlbumPhoto& from, const AlbumPhoto& to);
// The photo is gone: so are its faces. Run inside the transaction that deletes its record.
bool F_DropFaces(Zel_DBAccess& db, const AlbumPhoto& photo);
