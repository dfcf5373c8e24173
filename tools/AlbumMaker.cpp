/*
 * Creates a new album folder. It refuses a folder that already holds the database, draws the
 * decoration pictures into workjpg/ unless files of those names are already there, then builds the
 * database under a work name and renames it into place. The pictures are painted here: two wood
 * grains, each drawn from a fixed seed so every run gives the same pattern, and a button face.
 * Failures are reported through fail, which fills the optional error text.
 */
#include "AlbumMaker.h"

#include "db/Zel_DBAccess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool fail(QString* error, const QString& why)
{
    if (error) {
        *error = why;
    }
    return false;
}

// A warm wood grain: wavy darker and lighter streaks over a honey base.
QImage woodGrain(int width, int height, QColor base, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(base);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(seed);
    // Draws height / 3 streaks, for example 120 for a picture 360 pixels high. Each streak is a
    // polyline sampled every 8 pixels: a sine wave of random amplitude and wavelength plus a small
    // fixed ripple.
    for (int streak = 0; streak < height / 3; ++streak) {
        const double y0 = random.bounded(height);
        const double amplitude = 2.0 + random.bounded(6.0);
        const double wavelength = 120.0 + random.bounded(260.0);
        const double phase = random.bounded(6.28);
        QPainterPath path;
        path.moveTo(0, y0);
        for (int x = 0; x <= width; x += 8) {
            path.lineTo(x, y0 + amplitude * std::sin(x / wavelength * 6.28 + phase) +
                               1.5 * std::sin(x / 37.0 + phase * 3));
        }
        // Two of three streaks darken the base by a factor of 115 to 154 and the rest lighten it
        // by 106 to 115. Each is drawn part-transparent, with alpha 60 to 169.
        const bool dark = random.bounded(3) != 0;
        QColor colour = dark ? base.darker(115 + random.bounded(40)) : base.lighter(106 + random.bounded(10));
        colour.setAlpha(60 + random.bounded(110));
        painter.setPen(QPen(colour, 0.6 + random.bounded(1.8)));
        painter.drawPath(path);
    }
    return image;
}

// A rounded button face with a soft top light.
QImage buttonFace()
{
    const int width = 160;
    const int height = 34;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x8a, 0x5a, 0x2e));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0.0, QColor(0xfb, 0xf1, 0xdc));
    gradient.setColorAt(0.5, QColor(0xee, 0xd8, 0xb0));
    gradient.setColorAt(1.0, QColor(0xd2, 0xb0, 0x7c));
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(0x7a, 0x4e, 0x24), 1.5));
    // The rectangle is inset by one pixel so the 1.5-pixel border stays inside the image. The
    // corners outside the rounded shape keep the dark fill.
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 10, 10);
    return image;
}

bool writePictures(const QDir& album, QString* error)
{
    if (!album.mkpath(u"workjpg"_s)) {
        return fail(error, u"workjpg フォルダを作成できません。"_s);
    }
    const QDir pictures(album.filePath(u"workjpg"_s));
    const struct {
        const char16_t* name;
        QImage image;
    } files[] = {
        {u"Wood0.jpg", woodGrain(640, 360, QColor(0xc8, 0x8e, 0x52), 1)},
        {u"Wood1.jpg", woodGrain(640, 480, QColor(0xd9, 0xa8, 0x6c), 2)},
        {u"botan.jpg", buttonFace()},
    };
    for (const auto& file : files) {
        const QString path = pictures.filePath(QString::fromUtf16(file.name));
        if (QFile::exists(path)) {
            continue; // keep pictures the user put there
        }
        if (!file.image.save(path, "JPG", 90)) {
            return fail(error, path + u" を保存できません。"_s);
        }
    }
    return true;
}

} // namespace

bool Zel_MakeAlbum(const QString& folder, QString* error)
{
    QDir album(folder);
    // The final database path, which is only ever created by the rename at the end.
    const QString target = album.filePath(QString::fromUtf16(kAlbumDatabase));
    if (QFile::exists(target)) {
        return fail(error, target + u" は既にあります。既存のアルバムには手を加えません。"_s);
    }
    if (!album.mkpath(u"."_s)) {
        return fail(error, folder + u" を作成できません。"_s);
    }
    if (!writePictures(album, error)) {
        return false;
    }
    // The database is made under another name and renamed at the end, so a failure never leaves
    // a half-made zel.qmd behind.
    const QString work = album.filePath(u"zel.qmd.new"_s);
    // Work files from an earlier interrupted run, including SQLite's -wal and -shm side files, are
    // removed so the new database starts from nothing.
    for (const QString& leftover : QStringList{work, work + u"-wal"_s, work + u"-shm"_s}) {
        QFile::remove(leftover);
    }
    if (!Zel_MakeAlbumDatabase(work, error)) {
        QFile::remove(work);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so a target that appeared in the meantime
    // makes this fail. The work file is then removed.
    if (!QFile::rename(work, target)) {
        QFile::remove(work);
        return fail(error, target + u" を作成できません。"_s);
    }
    return true;
}
