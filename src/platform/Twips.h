#pragma once

#include <QRect>

class QWidget;

// Layouts are drawn up in twips (1/1440 inch); the screen's logical DPI turns them into pixels.
int Zel_Twips(int twips);
// Pixels back to twips (full-screen screens lay out from their size in pixels).
int Zel_PixelsToTwips(int pixels);
QRect Zel_TwipsRect(int left, int top, int width, int height);

// Places a child at a twips position and size.
void Zel_Place(QWidget* widget, int left, int top, int width, int height);

// Moves a top-level window to the centre of its screen.
void Zel_CentreOnScreen(QWidget* window);
