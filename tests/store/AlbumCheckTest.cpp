/*
 * Tests the album check, which registers stored files that have no record, lists records without
 * files and removes leftovers, together with the camera-date reader it uses and the message built
 * from its report. Hand-built TIFF and JPEG blocks feed F_CameraDate. The Check fixture opens a
 * fresh album and gives place 3 a name, then each test lays out files and records, calls
 * S_AlbumCheck, and inspects the report, the records and the files left on disk. A last test
 * covers the mark that tells whether the album was left open.
 */
#include "StoreFixture.h"

#include "store/AlbumCheck.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A TIFF block holding one date: in IFD0's DateTime (0x0132), or in DateTimeOriginal (0x9003) of
// the Exif directory that IFD0 points to.
QByteArray tiffWithDate(bool bigEndian, quint16 tag, const QByteArray& date)
{
    QByteArray out;
    // Both writers follow the byte order named in the header, so one layout serves the big- and
    // little-endian cases.
    auto put16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    };
    // The ASCII count includes the terminating NUL, so a 19-character date is stored as 20 bytes.
    const QByteArray text = date + '\0';
    // TIFF header: a byte-order mark, then the number 42 in that order; put32(8) then points to
    // IFD0 right after these 8 bytes.
    out += bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    put32(8);
    put16(1); // IFD0: one entry at 8, next-IFD link at 22, data from 26
    if (tag == 0x0132) {
        put16(0x0132), put16(2), put32(quint32(text.size())), put32(26);
        put32(0);
        out += text;
    } else {
        // Exif IFD pointer (0x8769), type LONG with count 1, whose value 26 is the offset where
        // the Exif directory begins.
        put16(0x8769), put16(4), put32(1), put32(26);
        put32(0);
        put16(1); // the Exif IFD at 26: one entry, link at 40, data at 44
        put16(tag), put16(2), put32(quint32(text.size())), put32(44);
        put32(0);
        out += text;
    }
    return out;
}

QByteArray jpegWith(const QByteArray& tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray out("\xFF\xD8", 2);
    // Sits before the APP1, so the reader must skip a segment by its length rather than find Exif
    // first.
    out += QByteArray("\xFF\xE0\x00\x04\x00\x00", 6); // an APP0 before it
    // A segment length counts its own two bytes: in the IFD0 case the TIFF is 46 bytes and the
    // payload 52, so the length is 54.
    const int length = int(payload.size()) + 2;
    out += char(0xFF), out += char(0xE1), out += char(length >> 8), out += char(length & 0xFF);
    out += payload;
    // Start of scan, followed by filler bytes in place of image data.
    return out + QByteArray("\xFF\xDA\x00\x02", 4) + QByteArray(64, 'x');
}

TEST(AlbumCheck, CameraDateFromExif)
{
    struct Case {
        const char* name;
        QByteArray head;
        QDate expected;
    };
    const QByteArray original = "2000:05:17 10:11:12";
    // Cases expecting a default QDate yield no date: only 0x9003 or 0x0132 count, an all-blank
    // date gives none, and "cut short" keeps 40 bytes, 18 of them before the TIFF, so it ends at
    // offset 22, before the directory at 26.
    const Case cases[] = {
        {"jpeg, little-endian, original", jpegWith(tiffWithDate(false, 0x9003, original)), {2000, 5, 17}},
        {"jpeg, big-endian, original", jpegWith(tiffWithDate(true, 0x9003, original)), {2000, 5, 17}},
        {"jpeg, IFD0 date only",
         jpegWith(tiffWithDate(false, 0x0132, "1999:12:31 23:59:59")),
         {1999, 12, 31}},
        {"tiff file", tiffWithDate(true, 0x9003, original), {2000, 5, 17}},
        {"another ascii tag only", jpegWith(tiffWithDate(false, 0x9004, original)), {}},
        {"blank date", jpegWith(tiffWithDate(false, 0x9003, "    :  :     :  :  ")), {}},
        {"cut short", jpegWith(tiffWithDate(false, 0x9003, original)).left(40), {}},
        {"no exif", QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6), {}},
        {"not a picture", QByteArray("photo 0001...."), {}},
        {"empty", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_CameraDate(c.head), c.expected) << c.name;
    }
}

class Check : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        // Gives place 3 the name 旅行, which the report shows for what 3, while what 4 appears as
        // its folder number 00004.
        album.sabotage(u"INSERT INTO \"場所DB\" (ba_id, ba_name) VALUES (3, '旅行')"_s);
    }
    void stored(const QString& path, const QByteArray& data = "photo")
    {
        // Creates the parent folder first: section(u'/', 0, -2) drops the file name, so
        // 00003/200005/00001.JPG gives 00003/200005.
        QDir().mkpath(path.section(u'/', 0, -2));
        WriteFile(path, data);
    }
    void recorded(int what, int yy, int mm, int dd, int serial, const QString& type)
    {
        // Records the photo with title t and fav 1 under the given what, date, serial and type.
        ASSERT_TRUE(F_InsertPhoto(db, {yy, mm, dd, what, u"t"_s, {}}, serial, u"1"_s, type));
    }
    TestAlbum album;
    Zel_DBAccess db;
};

// Files without records are registered under their folder's what and month (the camera's day when
// it is in that month), records without files are kept and listed, leftovers of copies go.
TEST_F(Check, RegistersUnrecordedFilesAndListsMissingOnes)
{
    stored(u"00003/200005/00001.JPG"_s);
    recorded(3, 2000, 5, 12, 1, u"JPG"_s);
    // The camera's day 17 lies in May, so this file is recorded on day 17; 00003.jpg below has a
    // June date and gets day 01.
    stored(u"00003/200005/00002.JPG"_s, jpegWith(tiffWithDate(false, 0x9003, "2000:05:17 10:00:00")));
    stored(u"00003/200005/00003.jpg"_s, jpegWith(tiffWithDate(false, 0x9003, "2000:06:17 10:00:00")));
    stored(u"00004/199912/00007.GIF"_s);
    stored(u"00003/200005/.tomorie-77-0.tmp"_s);
    stored(u"00003/200005/.tomorie-77-1.tmp"_s);
    // A name that is not a serial is neither registered nor removed.
    stored(u"00003/200005/readme.txt"_s);
    // Neither a folder that is not a month, month 13, nor a top folder that is not a what number
    // yields a record.
    stored(u"00003/notamonth/00001.JPG"_s);
    stored(u"00003/200013/00001.JPG"_s);
    stored(u"photos/200005/00001.JPG"_s);
    recorded(3, 2000, 6, 2, 9, u"PNG"_s);
    // A second hard link to the recorded 00001.JPG, as a copy can leave behind; the check deletes
    // that name and keeps the original.
    QDir().mkpath(u"00003/200007"_s);
    ASSERT_EQ(::link("00003/200005/00001.JPG", "00003/200007/00004.JPG"), 0);

    const AlbumCheckReport report = S_AlbumCheck(db);

    EXPECT_TRUE(report.readable);
    EXPECT_EQ(report.recovered, (QStringList{u"00003/200005/00002.JPG"_s, u"00003/200005/00003.jpg"_s,
                                             u"00004/199912/00007.GIF"_s}));
    // One entry per what and month that got files back, in the same order as recovered.
    EXPECT_EQ(report.places, (QStringList{u"なに「旅行」 2000年5月"_s, u"なに「00004」 1999年12月"_s}));
    EXPECT_EQ(report.missing, QStringList{u"00003/200006/00009.PNG"_s});
    EXPECT_EQ(report.tempsRemoved, 2);
    EXPECT_EQ(report.extraNamesRemoved, 1);
    EXPECT_FALSE(QFile::exists(u"00003/200007/00004.JPG"_s));
    EXPECT_TRUE(QFile::exists(u"00003/200005/00001.JPG"_s));
    EXPECT_EQ(report.failed, QStringList{});
    EXPECT_FALSE(QFile::exists(u"00003/200005/.tomorie-77-0.tmp"_s));
    EXPECT_TRUE(QFile::exists(u"00003/200005/readme.txt"_s));
    // Recovered files get fav 0 and an empty title; the records already present keep day 12 and
    // June's day 2.
    EXPECT_EQ(Records(db), (QStringList{u"00003/200005/00001.JPG 12 fav=1 t 00000"_s,
                                        u"00003/200005/00002.JPG 17 fav=0   00000"_s,
                                        u"00003/200005/00003.jpg 01 fav=0   00000"_s,
                                        u"00003/200006/00009.PNG 02 fav=1 t 00000"_s,
                                        u"00004/199912/00007.GIF 01 fav=0   00000"_s}));

    const QString message = F_AlbumCheckMessage(report);
    EXPECT_TRUE(message.contains(u"3 枚をアルバムに登録し直しました"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"なに「旅行」 2000年5月"_s));
    EXPECT_TRUE(message.contains(u"00009.PNG"_s));

    // A second check finds only the missing file again.
    const AlbumCheckReport again = S_AlbumCheck(db);
    EXPECT_EQ(again.recovered, QStringList{});
    EXPECT_EQ(again.missing, QStringList{u"00003/200006/00009.PNG"_s});
    EXPECT_EQ(Records(db).size(), 5);
}

TEST_F(Check, MessageSaysOnlyWhatHappened)
{
    struct Case {
        const char* name;
        AlbumCheckReport report;
        QStringList contains;
    };
    AlbumCheckReport many;
    for (int i = 0; i < 12; ++i) {
        // Builds 00001.JPG to 00012.JPG: width 5, base 10, padded with '0'.
        many.missing << u"00003/200005/%1.JPG"_s.arg(i + 1, 5, 10, QChar(u'0'));
    }
    AlbumCheckReport unreadable;
    unreadable.readable = false;
    const Case cases[] = {
        {"all well", {}, {}},
        {"many missing", many, {u"12 枚"_s, u"00010.JPG"_s, u"ほか 2 件"_s}},
        {"unreadable", unreadable, {u"管理DB を読めません"_s}},
    };
    for (const Case& c : cases) {
        const QString message = F_AlbumCheckMessage(c.report);
        // Only the all-well case, with nothing to report, expects an empty message.
        EXPECT_EQ(message.isEmpty(), c.contains.isEmpty()) << c.name;
        for (const QString& part : c.contains) {
            EXPECT_TRUE(message.contains(part)) << c.name << ": " << message.toStdString();
        }
        // The message lists ten names, so of twelve the eleventh never appears and the rest is
        // counted as ほか 2 件.
        EXPECT_FALSE(message.contains(u"00011.JPG"_s)) << c.name;
    }
}

TEST_F(Check, OpenMarkTellsAnUncleanEnd)
{
    // A freshly opened album carries no open mark.
    EXPECT_FALSE(F_AlbumLeftOpen());
    S_MarkAlbumOpen();
    EXPECT_TRUE(F_AlbumLeftOpen());
    S_MarkAlbumClosed();
    EXPECT_FALSE(F_AlbumLeftOpen());
}

} // namespace
