#pragma once

// The age order: one tile column per chosen person, one row per age step, so that photos of the
// persons at the same age stand in the same row.

#include "ConditionSet.h"

#include <QVector>

struct AgeGrid {
    QVector<PlayItem> records; // row r, column c at r * columns + c
    int columns = 0;           // persons seen in at least one photo
    int rows = 0;              // rows of the whole grid
    int pageRows = 0;          // rows of tiles per screen page
};

// Completed years at the photo's date plus 1, never below 1; the month-and-day texts decide
// whether the birthday has come, so a 29 February birthday is reached on 1 March.
int F_AgeKey(const PlayItem& photo, const Birth& birth);

// Rows of tiles per page for k columns.
int F_AgeRows(int columns);

// Arranges photos (ascending, after the person filter) for the chosen persons. Every photo that
// shows a chosen person appears in that person's column; no row is ever cut.
AgeGrid F_AgeOrder(const QVector<PlayItem>& photos, const QVector<ListRow>& persons);

// Applies the arrangement to G_PlayList records 0 .. G_PhotoCount - 1 and sets G_PhotoCount;
// the grid returned carries the sizes only.
AgeGrid S_AgeOrder(const ChosenList& persons);
