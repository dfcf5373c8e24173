#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// One picture pipeline for every screen that shows a photo: upright (EXIF orientation applied),
// decoded at the size it is shown at, pages decoded off the UI thread. The listed types are read,
// told apart by their content: JPEG, BMP, GIF, ICO, PNG, WebP, HEIF/HEIC and EMF (natural size from
// its frame at 96 dpi).
// A missing, empty, cut short or unlisted file cannot be loaded.

class ThumbnailCache;

// Natural size of the picture, upright; an empty size when it cannot be read.
QSize Zel_PictureSize(const QString& path);

// Decodes the picture upright at `size` (scaled while decoding where the format allows);
// an invalid size decodes at the natural size. A null image when it cannot be loaded.
QImage Zel_DecodePicture(const QString& path, const QSize& size = QSize());

// False when the picture is known not to show: its header cannot be read, or a decode of this
// version of it failed before (the desktop thumbnail cache's failure entry). Reads the header only.
bool Zel_PictureShows(const QString& path);

// Where a picture of the given natural size (as shown: turned by the request's turn) goes inside its
// box; each screen has its own rule.
// Never called with an empty natural size. It runs on a worker thread: capture the box by value
// (Zel_FitInBox with the box's size), never read a widget from it.
using PictureFit = std::function<QRect(const QSize& natural)>;

struct PictureRequest {
    int slot = 0;   // the caller's tile number, handed back with the result
    QString path;   // case-insensitive lookup of the stored name is done by the loader
    PictureFit fit; // gives the rectangle, so the decode size
    int turn = 0;   // the album's quarter turns clockwise on top of the file's own orientation
};

struct PictureResult {
    int slot = 0;
    QString path;
    QImage image;    // null when the picture could not be loaded: the tile is left empty
    QRect rect;      // from the fit; empty when the picture could not be loaded or its box has no size
    QSize natural;   // as shown, turned; empty when the picture could not be loaded
    QDateTime taken; // the camera's date from the file's EXIF block; invalid when it has none
};

// Decodes pages of pictures on a thread pool and delivers them on the UI thread. Starting a new
// page drops every result of the pages before it, so a slow page never lands on a newer one.
// A small cache (path, modification time, decode size) makes going back to a page instant; the
// desktop's thumbnail cache makes a page seen in an earlier run (or by the file manager) come up at once.
// Results of one page arrive in the order they finish, each with its slot. Both caches hold the file's
// own upright picture; a request's turn is applied to what comes out of them.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    // Starts a page; returns its number. Results arrive through pictureReady, then pageDone.
    quint64 LoadPage(const QVector<PictureRequest>& requests);
    // Decodes into the cache only (the player's next step), without signals.
    void Prefetch(const QVector<PictureRequest>& requests);
    // Drops whatever is still running; nothing more is delivered for earlier pages.
    void Cancel();
    // Decodes synchronously through the same cache (single pictures, previews).
    PictureResult LoadNow(const PictureRequest& request);

    // Upper bound of the decoded pictures kept (64 MiB unless set); the least recently used go first.
    void SetCacheLimit(qint64 bytes);
    qint64 CacheBytes() const;
    // Tiles up to the largest thumbnail size are read from and written to this cache between runs;
    // the user's desktop cache unless set, none when null.
    void SetThumbnailCache(std::shared_ptr<const ThumbnailCache> cache);
    // Blocks until no decode is queued or running; results already posted still need the event
    // loop. For tests and benchmarks, never for a screen.
    void WaitForIdle();

Q_SIGNALS:
    void pictureReady(quint64 page, const PictureResult& result);
    void pageDone(quint64 page);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
