/*
 * Helpers shared by the data tests: a fixed test moment, a replaceable album maker used by
 * TestAlbum, and TestAlbum's switch of the current folder, shared state and clock. Also here are
 * raw SQL on the album for failure tests, and gtest printers that show QStrings as quoted text.
 */
#include "CoreSupport.h"

#include "AlbumMaker.h"
#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"
#include "platform/Clock.h"
#include "platform/SqliteDb.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

const QDateTime kTestNow(QDate(2026, 12, 12), QTime(10, 0));

namespace {
// The default maker creates only the album database file inside the folder.
bool databaseOnly(const QString& folder, QString* error)
{
    return Zel_MakeAlbumDatabase(QDir(folder).filePath(QString::fromUtf16(kAlbumDatabase)), error);
}
AlbumMakerFunction g_maker = &databaseOnly;
} // namespace

void AddWhatsForSmallTiles(const QList<std::pair<int, QString>>& whats)
{
    // A tile screen of 3 columns by 2 rows.
    G_EditX = 3;
    G_EditY = 2;
    Zel_DBAccess db;
    // Opens the current album, the one a TestAlbum made current.
    S_DBOpen(db);
    for (const auto& [id, name] : whats) {
        ASSERT_TRUE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"?,?"_s, {id, name}))
            << name.toStdString();
    }
}

void SetTestAlbumMaker(AlbumMakerFunction maker)
{
    g_maker = maker;
}

TestAlbum::TestAlbum() : m_previous(QDir::currentPath())
{
    QString error;
    // A failed maker is reported, but the album object is still built.
    const bool made = g_maker(m_dir.path(), &error);
    EXPECT_TRUE(made) << error.toStdString();
    QDir::setCurrent(m_dir.path());
    // Shared state is reset only after the new folder is current.
    S_ResetSharedState();
    Zel_SetClock(kTestNow);
}

TestAlbum::~TestAlbum()
{
    QDir::setCurrent(m_previous);
    Zel_SetClock(std::nullopt);
}

// Opens its own connection beside the program's, so triggers or other SQL take effect on the same
// file.
void TestAlbum::sabotage(const QString& sql) const
{
    SqliteDb raw;
    ASSERT_TRUE(raw.open(file(u"zel.qmd"_s)));
    ASSERT_TRUE(raw.exec(sql)) << raw.lastError().toStdString();
}

// Quoted, with the characters that would hide in a terminal escaped; everything else as UTF-8.
void PrintTo(const QString& text, std::ostream* os)
{
    QString shown;
    shown.reserve(text.size() + 2);
    shown += u'"';
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'"' || code == u'\\') {
            shown += u'\\';
            shown += c;
        } else if (code == u'\n') {
            shown += u"\\n"_s; // gtest splits its diffs at these
        } else if (code < 0x20 || code == 0x7f) {
            // Control characters become two-digit hex, so a tab prints as \x09.
            shown += u"\\x%1"_s.arg(int(code), 2, 16, QChar(u'0'));
        } else {
            shown += c;
        }
    }
    shown += u'"';
    *os << shown.toStdString();
}

// {"a", "b"} prints as { "a", "b" } and an empty list as {}.
void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *os << (i == 0 ? " " : ", ");
        PrintTo(texts[i], os);
    }
    *os << (texts.isEmpty() ? "}" : " }");
}
