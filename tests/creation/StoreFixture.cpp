/*
 * Helpers that turn the album store on disk and its 管理DB table into sorted string lists, so a test
 * can compare a whole state with one expectation. The file also holds small file writers and
 * readers, filters over registration outcomes, and a builder of uniform marks. StoreFiles reads
 * the current folder. Records gives each row as its store path, two-digit day, fav, title and
 * persons.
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
    // With no data the file holds its own name: a path ending in a.jpg holds a.jpg. Each file
    // written this way therefore has content of its own.
    f.write(data.isEmpty() ? path.section(u'/', -1).toUtf8() : data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as <missing>, so a comparison fails with a readable
    // value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList StoreFiles()
{
    QStringList files;
    // Only folders named by exactly five digits belong to the store. The expression is static, so
    // it is compiled once.
    static const QRegularExpression what(u"^\\d{5}$"_s);
    for (const QString& folder : QDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!what.match(folder).hasMatch()) {
            continue;
        }
        // The iterator starts from a relative folder name, so paths come out relative, such as
        // 00003/202005/00001.JPEG. Hidden and system files are listed too.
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

QStringList Records(Zel_DBAccess& db)
{
    QStringList rows;
    Zel_Recordset rec;
    // This is EXPECT rather than ASSERT because googletest's ASSERT can only be used in a function
    // returning void.
    EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, {}, {}));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        // The zero and empty starting values appear in the text for any field that Get leaves
        // unfilled.
        std::int32_t yy = 0, mm = 0, dd = 0, what = 0, serial = 0;
        QString type, fav, title, persons;
        rec.Get(u"Ka_yy", yy);
        rec.Get(u"Ka_mm", mm);
        rec.Get(u"Ka_dd", dd);
        rec.Get(u"ka_baid", what);
        rec.Get(u"ka_syaid", serial);
        rec.Get(u"ka_keisiki", type);
        rec.Get(u"ka_ok", fav);
        rec.Get(u"ka_taitol", title);
        rec.Get(u"ka_nameid", persons);
        // dd is padded to two digits, so 3 gives 03.
        rows << u"%1 %2 fav=%3 %4 %5"_s.arg(F_PhotoPath(what, yy, mm, serial, type))
                    .arg(dd, 2, 10, QChar(u'0'))
                    .arg(fav, title, persons);
    }
    // Sorted so the list does not depend on the order the select returns rows.
    rows.sort();
    return rows;
}

// Each failed outcome reads as photo: reason, in outcome order.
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
