/*
 * Exercises the FileOps helpers in a temporary folder: folder creation, copy and move that refuse
 * to overwrite, undo of a move, removal, and a copy that hashes as it goes. Each helper returns a
 * FileResult, checked through ok(), exists(), error (an errno value) and reason. contents() and
 * write() read and write whole files through QFile.
 */
#include "TestSupport.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    // Returns a marker instead of empty bytes, so a missing file can never equal an expected empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Without parents, a missing parent gives ENOENT with the path in the reason. With parents the
// whole chain is made, an existing folder succeeds again, and a path that is a file gives EEXIST.
TEST(FileOps, FoldersWithAndWithoutParents)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(u"a/b/c"_s);
    const FileResult refused = Zel_MakeFolder(deep);
    EXPECT_EQ(refused.error, ENOENT);
    EXPECT_TRUE(refused.reason.contains(deep)) << refused.reason.toStdString();
    EXPECT_TRUE(Zel_MakeFolder(deep, true).ok());
    EXPECT_TRUE(QDir(deep).exists());
    EXPECT_TRUE(Zel_MakeFolder(deep).ok()) << "an existing folder is fine";
    write(dir.filePath(u"file"_s), "x");
    EXPECT_EQ(Zel_MakeFolder(dir.filePath(u"file"_s)).error, EEXIST) << "a file is not a folder";
}

TEST(FileOps, CopyAndMoveNeverOverwrite)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s);
    const QString b = dir.filePath(u"b.JPG"_s);
    // 3 MiB (3 << 20 bytes) of a changing pattern, so a short or reordered copy shows up as a
    // difference.
    QByteArray big(3 << 20, '\0');
    for (int i = 0; i < big.size(); ++i) {
        big[i] = char(i * 7 + i / 4096);
    }
    write(a, big);
    write(b, "keep me");

    // b already exists, so both copy and move report exists() and leave both files as they were.
    EXPECT_TRUE(Zel_CopyNew(a, b).exists());
    EXPECT_EQ(contents(b), "keep me");
    // Starts as Copied, so Renamed further on can only come from a move setting it.
    MoveKind kind = MoveKind::Copied;
    EXPECT_TRUE(Zel_MoveNew(a, b, &kind).exists());
    EXPECT_EQ(contents(a), big);
    EXPECT_EQ(contents(b), "keep me");

    const QString c = dir.filePath(u"c.jpg"_s);
    ASSERT_TRUE(Zel_CopyNew(a, c).ok());
    EXPECT_EQ(contents(c), big);
    EXPECT_EQ(contents(a), big);
    // Exactly a, b and c, hidden files included, so the copy left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary left";

    const QString d = dir.filePath(u"d.jpg"_s);
    ASSERT_TRUE(Zel_MoveNew(c, d, &kind).ok());
    EXPECT_EQ(kind, MoveKind::Renamed);
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_EQ(contents(d), big);
    // Undo takes the kind the move reported, here Renamed, and puts the file back at c.
    ASSERT_TRUE(Zel_UndoMove(c, d, kind).ok());
    EXPECT_EQ(contents(c), big);
    EXPECT_FALSE(QFile::exists(d));

    // Failures carry errno: a missing source or target folder gives ENOENT, a folder as the source
    // gives EISDIR, and removing a file a second time gives ENOENT.
    const FileResult missing = Zel_CopyNew(dir.filePath(u"none.jpg"_s), d);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.reason.isEmpty());
    EXPECT_EQ(Zel_CopyNew(a, dir.filePath(u"no/such.jpg"_s)).error, ENOENT);
    EXPECT_EQ(Zel_CopyNew(dir.path(), d).error, EISDIR);
    EXPECT_TRUE(Zel_RemoveFile(a).ok());
    EXPECT_EQ(Zel_RemoveFile(a).error, ENOENT);
}

// The backup's copy hashes what it reads: empty files, and files ending on, just past and well past
// its buffer size, must come out whole with the source's time and the source's fingerprint, also as
// read back from the disk.
TEST(FileOps, AHashedCopyKeepsBytesAndTime)
{
    QTemporaryDir dir;
    const qsizetype piece = qsizetype(1) << 20;
    // Sizes around the 1 MiB piece: empty, one byte, exactly one piece, one byte past it, and
    // three pieces plus a remainder.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), piece, piece + 1, 3 * piece + 12345}) {
        SCOPED_TRACE(size);
        QByteArray data(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) {
            data[i] = char(i * 13 + i / 977);
        }
        const QString source = dir.filePath(u"s%1.jpg"_s.arg(size));
        const QString target = dir.filePath(u"t%1.jpg"_s.arg(size));
        write(source, data);
        // Sets fixed access and modification times; only the modification time, old[1], is
        // compared on the copy, down to the nanosecond.
        const struct timespec old[2] = {{1000000000, 0}, {1234567890, 123456789}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), old, 0), 0);
        QString fingerprint;
        // Starts true, so the expectation below proves that the copy cleared it.
        bool sourceFault = true;
        ASSERT_TRUE(Zel_CopyHashed(source, target, &fingerprint, &sourceFault).ok());
        EXPECT_FALSE(sourceFault);
        EXPECT_EQ(fingerprint, Zel_FileFingerprint(source));
        EXPECT_EQ(contents(target), data);
        QString fromDisk;
        // The fingerprint read back from the written file must equal the one computed while
        // copying.
        ASSERT_TRUE(Zel_DiskFingerprint(target, &fromDisk).ok());
        EXPECT_EQ(fromDisk, fingerprint);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, old[1].tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, old[1].tv_nsec);
    }
    const QString kept = dir.filePath(u"kept.jpg"_s);
    write(kept, "keep me");
    QString fingerprint;
    bool sourceFault = true;
    // Onto an existing target the copy reports exists(), leaves the fingerprint empty, sets
    // sourceFault false and keeps the target's bytes.
    EXPECT_TRUE(Zel_CopyHashed(dir.filePath(u"s1.jpg"_s), kept, &fingerprint, &sourceFault).exists());
    EXPECT_FALSE(sourceFault);
    EXPECT_TRUE(fingerprint.isEmpty());
    EXPECT_EQ(contents(kept), "keep me");
    // A missing source counts as the source's fault: ENOENT, sourceFault true, and no target
    // created.
    EXPECT_EQ(
        Zel_CopyHashed(dir.filePath(u"none.jpg"_s), dir.filePath(u"n.jpg"_s), &fingerprint, &sourceFault)
            .error,
        ENOENT);
    EXPECT_TRUE(sourceFault);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"n.jpg"_s)));
}

} // namespace
