#pragma once

#include "ScreenDriver.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

// The header and end records of an enhanced metafile, enough for its type to be known.
inline QByteArray emfBytes()
{
    QByteArray bytes(88, '\0');
    auto put = [&bytes](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = char((value >> (8 * i)) & 0xff);
        }
    };
    put(0, 1);           // EMR_HEADER
    put(4, 88);          // its size
    put(40, 0x464D4520); // " EMF"
    put(44, 0x10000);    // version
    put(48, 108);        // file size
    put(52, 2);          // records
    put(56, 1);          // handles
    QByteArray end(20, '\0');
    end[0] = 14; // EMR_EOF
    end[4] = 20;
    end[8] = 0;
    end[12] = 16;
    end[16] = 20;
    return bytes + end;
}

// A folder every user may enter and read (rwxr-xr-x), so that a check as another user meets only
// the file's own mode.
inline constexpr QFile::Permissions kOpenFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther;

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

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile file(album.file(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    TestAlbum album;
    MessageRecorder messages;
};
