#pragma once

struct AlbumChoice;

// Makes the chosen album folder the current folder. A folder without an album is made into one
// only after the user says Yes; false when the program must end (No, or it could not be made).
bool Zel_EnterAlbum(const AlbumChoice& choice);

// Start-up: shows the menu and runs until it closes. Ends at once (0) when another instance runs
// or the settings rows cannot be taken.
int Main();
