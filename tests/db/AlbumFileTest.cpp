// The album file deleted or replaced under a running program: noticed at the next statement.

#include "AlbumMaker.h"
#include "CoreSupport.h"
#include "db/Zel_DBAccess.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Removes the album file together with its -wal and -shm companions, so none of the three stays
// behind.
void removeAlbumFiles(const TestAlbum& album)
{
    for (const char16_t* suffix : {u"", u"-wal", u"-shm"}) {
        QFile::remove(album.file(u"zel.qmd"_s + QString::fromUtf16(suffix)));
    }
}

TEST(AlbumFile, ADeletedOrReplacedFileIsNoticedOnceAndNothingMoreIsWritten)
{
    struct Case {
        const char* label;
        bool replace;
    };
    // Each case runs on a fresh album and a fresh connection.
    for (const Case& c : {Case{"deleted", false}, Case{"replaced", true}}) {
        SCOPED_TRACE(c.label);
        TestAlbum album;
        int notices = 0;
        // Counts notices of a lost file. It is cleared at the end because the lambda refers to
        // this local counter.
        Zel_DBAccess::SetLostNotice([&notices] { ++notices; });
        Zel_DBAccess db;
        S_DBOpen(db);
        Zel_Recordset rec;
        // The connection is first shown working, so the failures below come from the loss of the
        // file.
        ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, {}, {}));
        ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {1, u"家族"_s}));

        QTemporaryDir other;
        if (c.replace) {
            const QString fresh = other.filePath(u"zel.qmd"_s);
            ASSERT_TRUE(Zel_MakeAlbumDatabase(fresh, nullptr));
            // ::rename replaces the open file in one step, whereas QFile::rename refuses when the
            // target already exists.
            ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(),
                               QFile::encodeName(album.file(u"zel.qmd"_s)).constData()),
                      0);
        } else {
            removeAlbumFiles(album);
        }

        // The first statement after the loss fails and sends the only notice; the calls after it
        // fail without another notice.
        EXPECT_FALSE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, u"?,?"_s, {2, u"友人"_s}));
        EXPECT_TRUE(db.Lost());
        EXPECT_EQ(notices, 1);
        EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, {}, {}));
        EXPECT_FALSE(db.F_MDBUpdate(u"グループDB"_s, u"gu_name='x'"_s, {}));
        EXPECT_FALSE(db.F_MDBBeginTrans());
        EXPECT_EQ(notices, 1) << "told once per connection";
        db.F_MDBClose();

        // A new connection works on whatever file is there now, and a missing one is not made.
        Zel_DBAccess next;
        S_DBOpen(next);
        // A new connection opens only when a file is there, and it leaves a missing file missing.
        EXPECT_EQ(next.IsOpen(), c.replace);
        EXPECT_FALSE(next.Lost());
        EXPECT_EQ(QFile::exists(album.file(u"zel.qmd"_s)), c.replace);
        Zel_DBAccess::SetLostNotice({});
    }
}

} // namespace
