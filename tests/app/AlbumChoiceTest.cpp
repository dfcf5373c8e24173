/*
 * Checks how the program picks an album folder and then enters it. Zel_ChooseAlbum prefers a
 * folder argument, then the current folder if it holds zel.qmd, then the user's album folder, and
 * reports the chosen folder and whether an album exists there. Zel_EnterAlbum asks before making a
 * missing album, and changes the process's current folder to the album. MessageRecorder captures
 * each message shown and answers them in turn from its answers list.
 */
#include "TestSupport.h"

#include "AlbumMaker.h"
#include "app/AlbumChoice.h"
#include "app/Zel_Main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// All three paths sit under one temporary root that is removed with the struct. The test creates
// cwd itself; named and the user folder are made only where a test needs them. The user folder's
// name is not ASCII.
struct Folders {
    QTemporaryDir root;
    QString current() const { return root.filePath(u"cwd"_s); }
    QString named() const { return root.filePath(u"named"_s); }
    QString user() const { return root.filePath(u"トモリエ"_s); }
};

// An ASSERT failing here returns only from this helper, not from the calling test.
void MakeAlbumIn(const QString& folder)
{
    ASSERT_TRUE(Zel_MakeAlbum(folder));
}

} // namespace

TEST(AlbumChoice, ArgumentThenCurrentFolderThenTheUsersAlbum)
{
    Folders f;
    QDir().mkpath(f.current());
    // The named folder holds a full album in every case; the current folder gets only a bare
    // zel.qmd, and only where a case asks for one.
    MakeAlbumIn(f.named());

    struct Case {
        const char* what;
        QStringList args;
        bool albumInCurrent;
        bool userAlbumExists;
        QString expected;
        bool exists;
    };
    // Relative arguments resolve against the given current folder. "../named" from root/cwd gives
    // root/named. "new" gives root/cwd/new, which holds no album, yet the argument still wins with
    // exists false.
    const QList<Case> cases = {
        {"argument wins", {u"tomorie"_s, f.named()}, true, true, f.named(), true},
        {"relative argument", {u"tomorie"_s, u"../named"_s}, false, false, f.named(), true},
        {"argument without album", {u"tomorie"_s, u"new"_s}, true, true, f.current() + u"/new"_s, false},
        {"current folder holds an album", {u"tomorie"_s}, true, true, f.current(), true},
        {"user album exists", {u"tomorie"_s}, false, true, f.user(), true},
        {"user album missing", {u"tomorie"_s}, false, false, f.user(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fallback places are reset before each case so that one case's album cannot carry
        // over into the next.
        QFile::remove(QDir(f.current()).filePath(u"zel.qmd"_s));
        QDir(f.user()).removeRecursively();
        if (c.albumInCurrent) {
            // An empty zel.qmd is enough for the current folder to count.
            QFile(QDir(f.current()).filePath(u"zel.qmd"_s)).open(QIODevice::WriteOnly);
        }
        if (c.userAlbumExists) {
            MakeAlbumIn(f.user());
        }
        const AlbumChoice choice = Zel_ChooseAlbum(c.args, f.current(), f.user());
        // The expected path is compared in cleanPath form.
        EXPECT_EQ(choice.folder, QDir::cleanPath(c.expected));
        EXPECT_EQ(choice.exists, c.exists);
    }
}

TEST(AlbumChoice, StaleJournalFilesAloneAreNoAlbum)
{
    QTemporaryDir dir;
    for (const char16_t* name : {u"zel.qmd-wal", u"zel.qmd-shm"}) {
        QFile(QDir(dir.path()).filePath(QString::fromUtf16(name))).open(QIODevice::WriteOnly);
    }
    // The -wal and -shm files alone are not enough; zel.qmd itself must be present.
    EXPECT_FALSE(Zel_HoldsAlbum(dir.path()));
    // The user folder is missing here too, so the chooser still must not settle on the folder
    // holding only journal files.
    EXPECT_FALSE(Zel_ChooseAlbum({u"tomorie"_s}, dir.path(), dir.filePath(u"none"_s)).folder == dir.path());
}

TEST(AlbumChoice, MissingAlbumIsMadeOnlyAfterYes)
{
    // Entering an album changes the process's current folder, so it is saved here and restored at
    // the end.
    const QString previous = QDir::currentPath();
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"トモリエ"_s);
    const AlbumChoice choice = Zel_ChooseAlbum({u"tomorie"_s}, dir.path(), folder);
    ASSERT_FALSE(choice.exists);

    {
        MessageRecorder messages;
        messages.answers = {MsgAnswer::No};
        // On No, nothing is created, exactly one Yes/No question is shown, and the current folder
        // stays where it was.
        EXPECT_FALSE(Zel_EnterAlbum(choice));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(messages.shown[0].text.contains(u"新しいアルバムを作成しますか。"_s));
        EXPECT_FALSE(QFileInfo::exists(folder)) << "No leaves nothing behind";
        EXPECT_EQ(QDir::currentPath(), previous);
    }
    {
        MessageRecorder messages;
        messages.answers = {MsgAnswer::Yes};
        // On Yes, the album is made, including workjpg/Wood0.jpg, and the current folder becomes
        // its canonical path.
        EXPECT_TRUE(Zel_EnterAlbum(choice));
        EXPECT_TRUE(Zel_HoldsAlbum(folder));
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"workjpg/Wood0.jpg"_s)));
        EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
    }
    QDir::setCurrent(previous);
}

TEST(AlbumChoice, ExistingAlbumIsEnteredWithoutAQuestion)
{
    const QString previous = QDir::currentPath();
    QTemporaryDir dir;
    MakeAlbumIn(dir.path());
    MessageRecorder messages;
    // An album named by argument is entered without any message. The user folder is left empty
    // because it is never reached.
    EXPECT_TRUE(Zel_EnterAlbum(Zel_ChooseAlbum({u"tomorie"_s, dir.path()}, previous, {})));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    QDir::setCurrent(previous);
}
