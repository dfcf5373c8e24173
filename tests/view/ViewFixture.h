#pragma once

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

// A test album with photos drawn on the spot, written where the album store keeps them.
class ViewFixture : public ::testing::Test {
protected:
    // Writes a JPEG of the given size to relative path `path` (folders made as needed).
    QString makePhoto(const QString& path, const QSize& size) const
    {
        QDir().mkpath(QFileInfo(album.file(path)).path());
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(40, 110, 170));
        painter.fillRect(QRect(QPoint(), size / 2), QColor(230, 190, 60));
        painter.end();
        EXPECT_TRUE(image.save(album.file(path), "JPG")) << path.toStdString();
        return path;
    }

    TestAlbum album;
    MessageRecorder messages;
};
