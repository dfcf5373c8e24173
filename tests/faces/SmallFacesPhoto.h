#pragma once
// A group photo of 12 megapixels with four test portraits' faces 40 pixels wide, as far back in a crowd.

#include "platform/PictureLoader.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

// `faceOf` gives the face's box in each portrait (as the finder found it there); `placed` receives where
// each face lands in the photo.
inline QImage smallFacesPhoto(const QString& folder, const std::function<QRect(const QString&)>& faceOf,
                              std::vector<QRect>* placed)
{
    QImage group(4000, 3000, QImage::Format_RGB888);
    group.fill(QColor(110, 120, 100));
    QPainter painter(&group);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 200;
    for (const char16_t* name : {u"obama-1.jpg", u"biden-2.jpg", u"obama-2.jpg", u"biden-1.jpg"}) {
        const QString file = QString::fromUtf16(name);
        const QImage portrait = Zel_DecodePicture(folder + file);
        const QRect face = faceOf(file);
        const double scale = 40.0 / face.width();
        const QPoint at(x, 1200);
        painter.drawImage(QRectF(at, QSizeF(portrait.size()) * scale), portrait);
        placed->emplace_back(at + (face.topLeft() * scale), QSize(40, 40));
        x += 900;
    }
    return group;
}
