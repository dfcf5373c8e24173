#pragma once

// Test helpers that need neither widgets nor QtGui: the data layer's tests use these alone.

#include <QDateTime>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <iosfwd>
#include <utility>

// A fresh album made by the new-album code in a temporary folder, which becomes the current
// folder while the object lives. Shared state is reset and the clock pinned to kTestNow.
class TestAlbum {
public:
    TestAlbum();
    ~TestAlbum();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    // Runs raw SQL on the album's database beside the program, to make it refuse what a screen asks.
    void sabotage(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The current album's what entries (id and name) and a tile screen of 3 × 2: where the screens'
// tests start from. Fails the calling test when a what cannot be added.
void AddWhatsForSmallTiles(const QList<std::pair<int, QString>>& whats);

// How TestAlbum makes an album: by default the database alone; the screens' test programs make
// whole albums, decoration pictures included.
using AlbumMakerFunction = bool (*)(const QString& folder, QString* error);
void SetTestAlbumMaker(AlbumMakerFunction maker);

// The moment every test lives in unless it says otherwise: 2026-12-12 10:00.
extern const QDateTime kTestNow;

// Failure output shows QStrings as quoted UTF-8 text instead of a list of QChars. Declared beside
// QString (the global namespace) so that every test that compares them finds it.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& texts, std::ostream* os);
