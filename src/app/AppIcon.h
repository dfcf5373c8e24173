#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon: an album cover with a photo on it, drawn at the size asked for.
QPixmap Zel_AppPixmap(int size);
QIcon Zel_AppIcon();
