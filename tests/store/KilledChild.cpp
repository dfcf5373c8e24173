/*
 * Helpers for tests that kill a child registration or save midway: each photo carries a ten-byte
 * head naming it, the child is this same test binary rerun on one disabled test, and after the
 * kill the store is checked record against file and every photo is looked for in the store or the
 * source.
 */
#include "KilledChild.h"

#include "StoreFixture.h"

#include "db/Zel_ConstDef.h"
#include "platform/FindFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Length of "photo " plus four digits, so PhotoHead reads back exactly what CrashPhoto(i, 0)
// returns; this holds for i from 0 to 9999.
constexpr int kHead = 10;
}

QByteArray CrashPhoto(int i, int bytes)
{
    const QByteArray head = QByteArray("photo ") + QByteArray::number(i).rightJustified(4, '0');
    return head + QByteArray(bytes, '.');
}

QByteArray PhotoHead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(kHead) : QByteArray();
}

int RunChildUntil(QProcess& child, const QProcessEnvironment& env, const QString& name, int after, int spin)
{
    child.setProcessEnvironment(env);
    child.setReadChannel(QProcess::StandardError);
    // Disabled tests run only with --gtest_also_run_disabled_tests, and the filter picks the one
    // child test.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + name});
    if (!child.waitForStarted()) {
        ADD_FAILURE() << "the child did not start";
        return 0;
    }
    int seen = 0;
    while (seen < after && child.state() == QProcess::Running) {
        // Stops after 10 s without output; one read may bring several '#', so the result can
        // exceed after.
        if (child.bytesAvailable() == 0 && !child.waitForReadyRead(10000)) {
            break;
        }
        seen += int(child.readAll().count('#'));
    }
    // volatile keeps the busy loop from being optimised away, so spin varies how far the child
    // gets before the caller kills it.
    volatile int spun = 0;
    while (spun < spin) {
        spun = spun + 1;
    }
    return seen;
}

namespace {
QSet<QByteArray> expectStore(Zel_DBAccess& db, int mostUnrecorded, const std::string& label)
{
    QSet<QString> recorded;
    for (const QString& row : Records(db)) {
        // Each record row begins with the photo's path, up to the first space.
        const QString path = row.section(u' ', 0, 0);
        EXPECT_FALSE(Zel_FindFile(path).isEmpty())
            << "a record without its file: " << path.toStdString() << ", " << label;
        recorded.insert(path);
    }
    QSet<QByteArray> stored;
    int unrecorded = 0;
    for (const QString& file : StoreFiles()) {
        // A photo counts as stored only with its record: a file without one is not in the album.
        if (recorded.contains(file)) {
            stored.insert(PhotoHead(file));
        } else {
            // After a kill one unrecorded file is allowed, the photo in progress; after the album
            // check none is.
            ++unrecorded;
        }
    }
    EXPECT_LE(unrecorded, mostUnrecorded) << label;
    return stored;
}
} // namespace

QSet<QByteArray> ExpectStoreAfterKill(Zel_DBAccess& db, const std::string& label)
{
    return expectStore(db, 1, label);
}

QSet<QByteArray> ExpectStoreChecked(Zel_DBAccess& db, const std::string& label)
{
    return expectStore(db, 0, label + ", after the album check");
}

void ExpectAllPhotos(const QSet<QByteArray>& stored, const QString& sourceFolder, int count,
                     const std::string& label)
{
    QSet<QByteArray> photos = stored;
    if (!sourceFolder.isEmpty()) {
        for (const QString& file : FolderFiles(sourceFolder)) {
            photos.insert(PhotoHead(sourceFolder + u'/' + file));
        }
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(photos.contains(CrashPhoto(i, 0))) << "photo " << i << " is nowhere, " << label;
    }
}

void OpenChildAlbum(Zel_DBAccess& db, QString& source, QStringList& files)
{
    const QString folder = qEnvironmentVariable("TOMORIE_CRASH_ALBUM");
    // ASSERT_ in a void function returns from it on failure, leaving db unopened and source and
    // files unset.
    ASSERT_FALSE(folder.isEmpty());
    QDir::setCurrent(folder);
    ASSERT_TRUE(db.F_MDBOpen(u"zel.qmd"_s));
    source = qEnvironmentVariable("TOMORIE_CRASH_SOURCE");
    files = QDir(source).entryList(QDir::Files);
    files.sort();
    S_SizePhotoArrays(int(files.size()));
}
