#include "CoreSupport.h"

#include "store/AlbumStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QVector<Int16> range(int first, int count)
{
    QVector<Int16> ids;
    for (int i = 0; i < count; ++i) {
        ids << Int16(first + i);
    }
    return ids;
}

TEST(StoreRules, PathsAndTypes)
{
    EXPECT_EQ(F_PhotoPath(3, 2000, 5, 7, u"JPG"_s), u"00003/200005/00007.JPG"_s);
    EXPECT_EQ(F_MonthFolder(12, 987, 11), u"00012/098711"_s);
    const struct {
        const char16_t* name;
        const char16_t* type;
    } cases[] = {
        {u"photo.jpg", u"JPG"}, {u"IMG_0001.Gif", u"GIF"},  {u"a.jpeg", u"JPEG"}, {u"b.gz", u"GZ"},
        {u"c.d.e", u"D.E"},     {u"noextension", u"nsion"}, {u".x", u".x"},       {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_FileType(QString::fromUtf16(c.name)), QString::fromUtf16(c.type))
            << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(StoreRules, PersonCodeBuildAndParse)
{
    EXPECT_EQ(F_PersonCode({}), u"00000"_s);
    EXPECT_EQ(F_PersonCode({3, 12}), u"000030001200000"_s);
    EXPECT_EQ(F_PersonCode({3, 0, 12}), u"0000300000"_s) << "the first 0 ends the list";
    const QString fifty = F_PersonCode(range(1, 60));
    EXPECT_EQ(fifty.size(), 51 * 5);
    EXPECT_TRUE(fifty.endsWith(u"0005000000"_s));

    const struct {
        const char16_t* code;
        QVector<Int16> ids;
    } parsed[] = {
        {u"00000", {}},
        {u"000030001200000", {3, 12}},
        {u"0000300012", {3, 12}},      // no terminator: the chunks there are
        {u"00003001", {3}},            // a short chunk ends the list
        {u"00003 0012000400000", {3}}, // so does one that is not 5 digits
        {u"0000300000000012", {3}},    // nothing after the terminator
        {u"", {}},
    };
    for (const auto& c : parsed) {
        EXPECT_EQ(F_PersonIds(QString::fromUtf16(c.code)), c.ids) << QString::fromUtf16(c.code).toStdString();
    }
    EXPECT_EQ(F_PersonIds(F_PersonCode(range(1, 60))), range(1, 50));
    EXPECT_EQ(F_PersonIds(QString(fifty.left(250) + u"00051"_s)), range(1, 50)) << "at most 50 ids are read";
}

TEST(StoreRules, JoinedPersons)
{
    EXPECT_EQ(F_PersonCode(F_JoinPersons({3, 12}, {12, 40})), u"00003000120004000000"_s);
    const QVector<Int16> joined = F_JoinPersons(range(1, 30), range(101, 30));
    EXPECT_EQ(joined, range(1, 30) + range(101, 20)) << "30 common and the first 20 own";
    EXPECT_EQ(F_JoinPersons({}, {5, 5, 6}), (QVector<Int16>{5, 6}));
    EXPECT_EQ(F_JoinPersons({7, 0, 9}, {9, 0, 8}), (QVector<Int16>{7, 9}));
}

TEST(StoreRules, EffectiveValuesOfAPhoto)
{
    TestAlbum album;
    S_SizePhotoArrays(3);
    const BatchValues batch{u"2000"_s, u"05"_s, u"12"_s, 3};
    // Photo 0 follows the batch entirely.
    PhotoValues v = F_PhotoValues(0, batch);
    EXPECT_EQ(std::tie(v.yy, v.mm, v.dd, v.what), std::make_tuple(2000, 5, 12, 3));
    EXPECT_EQ(v.title, u" "_s);
    EXPECT_EQ(v.personCode(), u"00000"_s);

    // Photo 1 has everything of its own; the common persons still come first.
    G_CommonTitle = u"  花火 "_s;
    G_CommonPersons[0] = 3;
    G_CommonPersons[1] = 12;
    G_PhotoYY[1] = u" 1999"_s;
    G_PhotoMM[1] = u"1 "_s;
    G_PhotoDD[1] = u"02"_s;
    G_PhotoWhat[1] = 8;
    G_PhotoTitle[1] = u" 海 "_s;
    G_PhotoPersons[51 + 0] = 12;
    G_PhotoPersons[51 + 1] = 40;
    v = F_PhotoValues(1, batch);
    EXPECT_EQ(std::tie(v.yy, v.mm, v.dd, v.what), std::make_tuple(1999, 1, 2, 8));
    EXPECT_EQ(v.title, u"海"_s);
    EXPECT_EQ(v.personCode(), u"00003000120004000000"_s);

    // Photo 2: a blank own title takes the common one; its own persons do not leak into photo 0.
    G_PhotoTitle[2] = u"   "_s;
    v = F_PhotoValues(2, batch);
    EXPECT_EQ(v.title, u"花火"_s);
    EXPECT_EQ(v.personCode(), u"000030001200000"_s);
    EXPECT_EQ(F_PhotoValues(0, batch).personCode(), u"000030001200000"_s);
}

TEST(StoreRules, FreeSerial)
{
    QSet<QString> ten;
    for (int i = 1; i <= 10; ++i) {
        ten.insert(u"%1.jpg"_s.arg(i, 5, 10, QChar(u'0')));
    }
    const struct {
        int from;
        QSet<QString> names;
        QSet<int> records;
        int expected;
    } cases[] = {
        {1, {}, {}, 1},
        {2, {}, {}, 2},                                   // the second file of a run into an empty folder
        {1, ten, {}, 11},                                 // 00001-00010 taken in another letter case
        {2, ten + QSet<QString>{u"00011.jpg"_s}, {}, 12}, // the run's second file after it took 11
        {1, {u"00001.gif"_s}, {}, 1},                     // another type does not hold the name
        {1, {}, {1, 2}, 3},                               // records whose files were lost keep their serials
        {30000, {u"30000.jpg"_s}, {}, 0},
        {0, {}, {}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(F_FreeSerial(c.from, u"JPG"_s, c.names, c.records), c.expected) << c.from;
    }
}

} // namespace
