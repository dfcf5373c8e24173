#pragma once

#include <QString>

class Zel_DBAccess;

// Start-up: reads every settings row into the mirrors. False when a row with an unknown ini_no
// exists: start-up must then end without showing the menu.
bool S_IniLoad(Zel_DBAccess& db);
// Options screen: refreshes the mirrors of rows 1 and 2 only.
void S_IniRead(Zel_DBAccess& db);
// Writes rows 1 and 2 from the mirrors, both or neither. False when they could not be written.
bool S_IniSave(Zel_DBAccess& db);
// Writes G_Lock into row 3.
void S_LockSave(Zel_DBAccess& db);

// The lock password is kept only as a salted hash in row 3's ini_text. An album made before the
// hash existed has none there and falls back to the default password.
bool Zel_CheckLockPassword(Zel_DBAccess& db, const QString& typed);
bool Zel_SetLockPassword(Zel_DBAccess& db, const QString& password);
inline constexpr const char16_t* kDefaultLockPassword = u"fern";
