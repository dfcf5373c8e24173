#pragma once

class QWidget;
class Zel_DBAccess;

// Runs the album check on db with the busy pointer up and the windows painted, then tells the user
// what it found and did. Asked for by the user, it also says when all was well.
void S_AlbumCheckRun(QWidget* parent, Zel_DBAccess& db, bool askedFor);

// After opening: the check when the album was not closed normally last time, then the mark that
// it is open now. On a normal end S_AlbumClosed takes the mark away.
void S_AlbumOpened(QWidget* parent, Zel_DBAccess& db);
void S_AlbumClosed();
