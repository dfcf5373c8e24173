// The creation screen on a folder the file manager has already shown: its thumbnails serve the
// page, and no photo is decoded.
#include "ScreenDriver.h"
#include "StoreFixture.h"

#include "creation/Form_AlbumCreate.h"
#include "input/TileGrid.h"
#include "platform/PictureSource.h"
#include "platform/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// As GNOME's thumbnail factory leaves them: normal and large, the URI and modification time inside.
void WriteDesktopThumbnails(const QString& photo, const QImage& picture)
{
    const ThumbnailCache cache; // the run's own cache folder (XDG_CACHE_HOME)
    const ThumbnailCache::Stamp stamp = ThumbnailCache::StampOf(QFileInfo(photo));
    for (const int size : {128, 256}) {
        QImage thumbnail = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        thumbnail.setText(u"Thumb::URI"_s, QString::fromLatin1(stamp.uri));
        thumbnail.setText(u"Thumb::MTime"_s, QString::number(stamp.mtime));
        thumbnail.setText(u"Software"_s, u"GNOME::ThumbnailFactory"_s);
        const QString entry = cache.PathOf(stamp, size);
        QDir().mkpath(QFileInfo(entry).path());
        ASSERT_TRUE(thumbnail.save(entry, "PNG"));
    }
}

} // namespace

TEST(DesktopThumbnails, FirstPageAt1366x768DecodesNoPhoto)
{
    TestAlbum album;
    MessageRecorder messages;
    G_EditX = 4; // a new album's tiles
    G_EditY = 3;
    QTemporaryDir source;
    const QSize shapes[] = {{1500, 1000}, {1200, 900}, {900, 1350}, {1600, 900}};
    for (int i = 0; i < 12; ++i) {
        QImage picture(shapes[i % 4], QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 30, 200, 200));
        const QString path = source.filePath(u"運動会 [%1].jpg"_s.arg(i, 2, 10, QChar(u'0')));
        ASSERT_TRUE(picture.save(path, "JPG"));
        WriteDesktopThumbnails(path, picture);
    }

    Form_AlbumCreate form(nullptr);
    form.openCommonInput = [](QWidget*) {};
    form.openIndividualInput = [](QWidget*) {};
    form.openWhatRegister = [](QWidget*) {};
    form.show();
    form.setGeometry(0, 0, 1366, 768);
    auto* grid = form.findChild<TileGrid*>(u"TileGrid"_s);
    const qint64 decodes = Zel_PictureDecodes();
    QSignalSpy drawn(grid, &TileGrid::pageDrawn);
    form.ShowFolder(source.path());
    ASSERT_TRUE(drawn.wait(20000));

    // Tiles wider than the large size: the large thumbnails are enlarged a little, not decoded.
    EXPECT_GT(grid->BoxSize().width(), 256);
    for (int k = 0; k < 12; ++k) {
        EXPECT_FALSE(Find<QLabel>(&form, u"Image1(%1)"_s.arg(k))->pixmap().isNull()) << k;
    }
    EXPECT_EQ(Zel_PictureDecodes() - decodes, 0);
}
