#include "TestSupport.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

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
    QByteArray big(3 << 20, '\0');
    for (int i = 0; i < big.size(); ++i) {
        big[i] = char(i * 7 + i / 4096);
    }
    write(a, big);
    write(b, "keep me");

    EXPECT_TRUE(Zel_CopyNew(a, b).exists());
    EXPECT_EQ(contents(b), "keep me");
    MoveKind kind = MoveKind::Copied;
    EXPECT_TRUE(Zel_MoveNew(a, b, &kind).exists());
    EXPECT_EQ(contents(a), big);
    EXPECT_EQ(contents(b), "keep me");

    const QString c = dir.filePath(u"c.jpg"_s);
    ASSERT_TRUE(Zel_CopyNew(a, c).ok());
    EXPECT_EQ(contents(c), big);
    EXPECT_EQ(contents(a), big);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary left";

    const QString d = dir.filePath(u"d.jpg"_s);
    ASSERT_TRUE(Zel_MoveNew(c, d, &kind).ok());
    EXPECT_EQ(kind, MoveKind::Renamed);
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_EQ(contents(d), big);
    ASSERT_TRUE(Zel_UndoMove(c, d, kind).ok());
    EXPECT_EQ(contents(c), big);
    EXPECT_FALSE(QFile::exists(d));

    const FileResult missing = Zel_CopyNew(dir.filePath(u"none.jpg"_s), d);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.reason.isEmpty());
    EXPECT_EQ(Zel_CopyNew(a, dir.filePath(u"no/such.jpg"_s)).error, ENOENT);
    EXPECT_EQ(Zel_CopyNew(dir.path(), d).error, EISDIR);
    EXPECT_TRUE(Zel_RemoveFile(a).ok());
    EXPECT_EQ(Zel_RemoveFile(a).error, ENOENT);
}

} // namespace
