#pragma once

#include "MenuLayout.h"

#include "master/Zel_Screen.h"

#include <QWidget>

#include <array>
#include <functional>

// Opens one menu button's screen modally, owned by the menu, and returns when it has closed.
using ScreenOpener = std::function<void(QWidget* owner)>;
using MenuScreenTable = std::array<ScreenOpener, kMenuButtonSlots>;

// The screen of each button that opens one; an empty entry opens nothing.
// The printer set-up (4), help (11), lock (14) and exit (15) are the menu's own work.
MenuScreenTable Zel_MenuScreens();

struct AlbumPhoto;
// Shows one album photo in the single view (the faces screen's 写真を見る).
void Zel_OpenPhotoAlone(QWidget* owner, const AlbumPhoto& photo);
