/*
 * Turns are kept as clockwise quarter turns in 0..3 and applied to counts, sizes, images and face
 * boxes. Each function first brings its turn into range through Zel_NormalTurn.
 */
#include "PhotoTurn.h"

#include <QTransform>

int Zel_NormalTurn(int quarterTurns)
{
    // The added 4 lifts C++'s negative remainders: -1 gives -1 % 4 = -1, then 3, then 3.
    return ((quarterTurns % 4) + 4) % 4;
}

int Zel_TurnAfter(int turn, TurnAction action)
{
    switch (action) {
    case TurnAction::Left:
        // A left turn is three right quarter turns: turn 0 becomes 3.
        return Zel_NormalTurn(turn + 3);
    case TurnAction::Right:
        return Zel_NormalTurn(turn + 1);
    case TurnAction::Flip:
        break;
    }
    return Zel_NormalTurn(turn + 2);
}

QSize Zel_TurnedSize(const QSize& size, int turn)
{
    return Zel_NormalTurn(turn) % 2 == 1 ? size.transposed() : size;
}

QImage Zel_TurnImage(const QImage& upright, int turn)
{
    const int t = Zel_NormalTurn(turn);
    if (t == 0 || upright.isNull()) {
        return upright;
    }
    // Whole quarter turns move pixels without resampling.
    return upright.transformed(QTransform().rotate(90.0 * t));
}

QRectF Zel_TurnBox(const QRectF& box, const QSizeF& upright, int turn)
{
    const qreal w = upright.width();
    const qreal h = upright.height();
    switch (Zel_NormalTurn(turn)) {
    // Example: on a 4 by 3 picture, a box at (0, 0) sized 1 by 2 lands at (1, 0) sized 2 by 1.
    case 1: // clockwise: (x, y) goes to (h - y, x)
        return {h - box.bottom(), box.left(), box.height(), box.width()};
    case 2:
        return {w - box.right(), h - box.bottom(), box.width(), box.height()};
    case 3: // anticlockwise: (x, y) goes to (y, w - x)
        return {box.top(), w - box.right(), box.height(), box.width()};
    default:
        return box;
    }
}
