/*
 * Small file helpers for store tests, plus filters over PhotoOutcome lists: the failures as
 * "photo: reason" texts, and the photo numbers of good outcomes in their given order.
 */
#include "StoreFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // Empty data writes the path's last part instead, so "a/b.jpg" gets the bytes "b.jpg". A
    // failed open fails the test and writes nothing.
    f.write(data.isEmpty() ? path.section(u'/', -1).toUtf8() : data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file reads as "<missing>", which then shows in a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList StoreFiles()
{
    QStringList files;
    static const QRegularExpression what(u"^\\d{5}$"_s);
    // Only folders of the current folder named with exactly five digits count. The paths stay
    // relative, like "00003/200005/00001.JPG", and hidden and system files are included.
    for (const QString& folder : QDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!what.match(folder).hasMatch()) {
            continue;
        }
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
    }
    files.sort();
    return files;
}

QStringList FolderFiles(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    return files;
}

QStringList Failures(const QVector<PhotoOutcome>& outcomes)
{
    QStringList reasons;
    for (const PhotoOutcome& o : outcomes) {
        if (!o.ok) {
            reasons << u"%1: %2"_s.arg(o.photo).arg(o.reason);
        }
    }
    return reasons;
}

QVector<int> Registered(const QVector<PhotoOutcome>& outcomes)
{
    QVector<int> photos;
    for (const PhotoOutcome& o : outcomes) {
        if (o.ok) {
            photos << o.photo;
        }
    }
    return photos;
}

QVector<PhotoMark> Marks(int n, const QString& mark)
{
    QVector<PhotoMark> marks(n);
    for (PhotoMark& m : marks) {
        m.Mark = mark;
    }
    return marks;
}
