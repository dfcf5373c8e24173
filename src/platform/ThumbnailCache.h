#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QFileInfo;

// The desktop's shared thumbnail cache (freedesktop.org Thumbnail Managing Standard): PNG files named
// by the MD5 of the picture's file URI under $XDG_CACHE_HOME/thumbnails/<size>/, trusted only while
// their URI, modification time (and length, when written) match the file. Pictures the file manager
// has shown come up from its thumbnails; the ones made here serve it too.
// Every failure (no folder, read-only, disk full, a broken entry) reads as "not cached" and writes
// nothing: a page then decodes as it would without a cache. Safe to use from any thread.
class ThumbnailCache {
public:
    // The standard's sizes: normal, large, x-large and xx-large, each the longest edge in pixels.
    static constexpr int kSizes[] = {128, 256, 512, 1024};
    static constexpr int kLargest = 1024;

    // `root` is the thumbnails folder; empty means $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails).
    explicit ThumbnailCache(const QString& root = {});
    QString root() const { return m_root; }

    // What identifies one version of one file.
    struct Stamp {
        QString file;     // absolute path
        QByteArray uri;   // file:// URI, percent-encoded
        qint64 mtime = 0; // seconds
        qint64 bytes = 0;
        qint64 ctime = 0; // seconds; kept only in failure entries
        bool isNull() const { return uri.isEmpty(); }
    };
    static Stamp StampOf(const QFileInfo& info);
    static QByteArray UriOf(const QString& absolutePath);

    // The smallest standard size whose longest edge is at least `edge`; 0 above the largest.
    static int SizeFor(int edge);
    // A picture of `natural` size fitted inside size x size, never enlarged.
    static QSize ThumbnailSize(const QSize& natural, int size);
    static QString FolderName(int size);
    QString PathOf(const Stamp& stamp, int size) const;
    QString FailurePath(const Stamp& stamp) const;

    // The thumbnail of the smallest size from SizeFor(longest edge of `tile`) up that holds at least
    // `tile` (or the whole picture of `natural` size); failing that, the size below when it falls short
    // of `tile` by at most a quarter; null when none is cached and valid.
    QImage Find(const Stamp& stamp, const QSize& natural, const QSize& tile) const;
    // The thumbnail at exactly `size` when it is valid for `stamp`; null otherwise.
    QImage Read(const Stamp& stamp, int size) const;

    // Writes `upright` (already fitted to `size`) as the thumbnail of `stamp`: a temporary file in
    // the same folder, renamed over the old one, readable by the owner only. False when not written.
    bool Write(const Stamp& stamp, const QImage& upright, const QSize& natural, int size) const;
    // The same on a writer thread of low priority, so it never holds up a page or the UI; every
    // smaller standard size without a valid thumbnail is written too, scaled down from `upright`.
    void WriteLater(const Stamp& stamp, const QImage& upright, const QSize& natural, int size) const;
    // Blocks until every WriteLater so far is done, doing the waiting ones on the calling thread
    // (tests, benchmarks, the end of the program).
    static void WaitForWrites();

    // A file this program could not read (not even its header): remembered so it is not tried again
    // while unchanged, nor while its mode and owner stay as they were.
    bool HasFailed(const Stamp& stamp) const;
    void WriteFailure(const Stamp& stamp) const;

    // True for files inside the cache itself, which are never given thumbnails.
    bool Holds(const QString& absolutePath) const;

private:
    QString m_root;
};
