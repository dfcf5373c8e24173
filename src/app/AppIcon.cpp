/*
 * Draws the program icon on a 64-unit grid scaled to the requested pixel size, so every size shows
 * the same picture. Zel_AppIcon collects six sizes into one icon.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap Zel_AppPixmap(int size)
{
    QPixmap pixmap(size, size);
    // The transparent fill keeps the area outside the rounded cover see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 32 the scale is 0.5, so the 52-unit-wide cover spans 26 pixels.
    p.scale(size / 64.0, size / 64.0);

    // Cover.
    p.setPen(QPen(QColor(0x5a, 0x36, 0x1a), 2));
    p.setBrush(QColor(0xb0, 0x70, 0x3c));
    p.drawRoundedRect(QRectF(6, 4, 52, 56), 5, 5);
    // With the pen off, the spine strip has no outline over the cover's border.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x52, 0x28));
    p.drawRect(QRectF(6, 4, 8, 56));

    // Photo with a corner mount.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.drawRect(QRectF(19, 14, 33, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9c, 0xd0, 0xf0));
    p.drawRect(QRectF(21, 16, 29, 23));
    p.setBrush(QColor(0xf4, 0xc0, 0x30));
    p.drawEllipse(QPointF(43, 21), 3.5, 3.5);
    QPainterPath hills;
    hills.moveTo(21, 39);
    hills.lineTo(30, 26);
    hills.lineTo(36, 33);
    hills.lineTo(40, 29);
    hills.lineTo(50, 39);
    hills.closeSubpath();
    p.setBrush(QColor(0x4c, 0x9a, 0x4c));
    p.drawPath(hills);

    // Title plate.
    p.setBrush(QColor(0xf0, 0xe0, 0xc0));
    p.drawRoundedRect(QRectF(24, 47, 24, 7), 2, 2);
    return pixmap;
}

QIcon Zel_AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(Zel_AppPixmap(size));
    }
    return icon;
}
