#pragma once

#include <QString>

// Makes a new album in folder (created when missing): zel.qmd with its tables, the three settings
// rows, the lock password's hash, the modern eras, and the decoration pictures in workjpg/.
// Refuses a folder that already holds zel.qmd. On failure, error says why and no zel.qmd is left.
bool Zel_MakeAlbum(const QString& folder, QString* error = nullptr);

// The database part alone: a new file at path with its tables and first rows. Needs no QtGui, so
// the data layer's tests make their albums with it.
bool Zel_MakeAlbumDatabase(const QString& path, QString* error = nullptr);
