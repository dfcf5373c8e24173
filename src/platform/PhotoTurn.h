#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

// A photo's turn as the album keeps it: quarter turns clockwise (0..3), applied on top of the file's
// own EXIF orientation. The file itself is never rewritten, so its bytes, fingerprint and backup stay.

enum class TurnAction { Left, Right, Flip }; // 左に回す, 右に回す, 上下を反転

// Any count of quarter turns brought into 0..3 (negative counts turn the other way).
int Zel_NormalTurn(int quarterTurns);
// The turn after the user's action on a photo turned `turn`.
int Zel_TurnAfter(int turn, TurnAction action);
// The size of a picture of (upright) size `size` once turned; a quarter turn swaps the sides.
QSize Zel_TurnedSize(const QSize& size, int turn);
// The upright picture turned; a null image stays null.
QImage Zel_TurnImage(const QImage& upright, int turn);
// Where a box of the upright picture (of size `upright`) lies once the picture is turned. The face
// boxes are found on the file's upright picture and drawn through this.
QRectF Zel_TurnBox(const QRectF& box, const QSizeF& upright, int turn);
