/*
 * Checks the age layout: F_AgeOrder gives each chosen person who appears a column of photos
 * ordered by age key, with each record keeping only its column's person. S_AgeOrder writes that
 * grid into G_PlayList and G_PhotoCount. F_AgeRows gives the rows per page for a number of
 * columns.
 */
#include "conditions/AgeOrder.h"
#include "conditions/Pickup.h"
#include "master/Calendar.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// persons is a string of five-digit ids ending in 00000, as 000010000200000 for persons 1 and 2.
PlayItem photo(int y, int m, int d, const QString& persons, const QString& title)
{
    PlayItem p = F_NewPlayItem();
    p.year = Int16(y);
    p.month = Int16(m);
    p.day = Int16(d);
    p.persons = persons;
    p.title = title;
    return p;
}

// "title/persons" of each record, row after row.
QStringList cells(const QVector<PlayItem>& records)
{
    QStringList result;
    for (const PlayItem& p : records) {
        result << p.title + u'/' + p.persons;
    }
    return result;
}

// A born 1995-06-10 and B born 1997-01-05; ids 1 and 2 match the groups in the person strings.
const ListRow kA{1, u"A"_s, {1995, 6, 10}};
const ListRow kB{2, u"B"_s, {1997, 1, 5}};

TEST(AgeOrder, TwoPersonsAtStaggeredAgesGiveSixRecords)
{
    const QVector<PlayItem> photos = {
        photo(1996, 1, 15, u"0000100000"_s, u"1996"_s),
        photo(1998, 2, 11, u"000010000200000"_s, u"1998"_s),
        photo(1999, 7, 20, u"0000200000"_s, u"1999"_s),
        photo(2000, 3, 3, u"0000100000"_s, u"2000"_s),
    };
    const AgeGrid grid = F_AgeOrder(photos, {kA, kB});
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.pageRows, 2);
    EXPECT_EQ(grid.rows, 3);
    // A's keys are 1, 3 and 5 in 1996, 1998 and 2000, B's 2 and 3 in 1998 and 1999. The 1998 photo
    // shows in both columns, one person each, and B, out of photos in row three, repeats its 1999
    // photo.
    EXPECT_EQ(cells(grid.records),
              (QStringList{u"1996/0000100000"_s, u"1998/0000200000"_s, u"1998/0000100000"_s,
                           u"1999/0000200000"_s, u"2000/0000100000"_s, u"1999/0000200000"_s}));

    // The same through the play list.
    G_PlayList = photos;
    G_PlayList << F_NewPlayItem();
    G_PhotoCount = 4;
    ChosenList chosen;
    chosen.entries = {kA, kB};
    const AgeGrid applied = S_AgeOrder(chosen);
    // Four photos become six records, three rows of two.
    EXPECT_EQ(G_PhotoCount, 6);
    EXPECT_EQ(cells(G_PlayList.mid(0, 6)), cells(grid.records));
    EXPECT_EQ(applied.columns, 2);
    EXPECT_EQ(applied.pageRows, 2);
}

// Two persons in every photo at ages far apart: the younger's column moves on alone, then the
// elder's, giving 2G - 1 rows, more than the G + 1 a cap would keep.
TEST(AgeOrder, StaggeredAgesKeepEveryPhoto)
{
    const ListRow child{1, u"子"_s, {2000, 1, 1}};
    const ListRow elder{2, u"祖父"_s, {1930, 1, 1}};
    // The child's keys run 2 to 6 and the elder's 72 to 76, so nine rows of two are expected.
    const int g = 5;
    QVector<PlayItem> photos;
    for (int i = 0; i < g; ++i) {
        photos << photo(2001 + i, 6, 1, u"000010000200000"_s, QString::number(i));
    }
    const AgeGrid grid = F_AgeOrder(photos, {child, elder});
    ASSERT_EQ(grid.rows, 2 * g - 1);
    ASSERT_EQ(grid.records.size(), (2 * g - 1) * 2);
    // Each column must still show all five distinct titles.
    QSet<QString> childShown;
    QSet<QString> elderShown;
    for (int r = 0; r < grid.rows; ++r) {
        childShown << grid.records[r * 2].title;
        elderShown << grid.records[r * 2 + 1].title;
    }
    EXPECT_EQ(childShown.size(), g);
    EXPECT_EQ(elderShown.size(), g);
}

TEST(AgeOrder, KeysFollowTheCalendarsAgeRule)
{
    struct Case {
        Birth birth;
        QDate on;
        int key;
    };
    const Case cases[] = {
        {{2000, 2, 29}, QDate(2001, 2, 28), 1}, // a 29 February birthday is not reached on 28 February
        {{2000, 2, 29}, QDate(2001, 3, 1), 2},  {{2000, 2, 29}, QDate(2004, 2, 29), 5},
        {{2000, 2, 29}, QDate(2003, 2, 28), 3}, {{1995, 6, 10}, QDate(1995, 6, 10), 1}, // the birth year
        {{1995, 6, 10}, QDate(1990, 1, 1), 1},                                          // before it
        {{1995, 6, 10}, QDate(1996, 6, 10), 2}, // the birthday itself counts the new year
        {{1995, 6, 10}, QDate(1996, 6, 9), 1},
    };
    for (const Case& c : cases) {
        const PlayItem p = photo(c.on.year(), c.on.month(), c.on.day(), u"00000"_s, QString());
        EXPECT_EQ(F_AgeKey(p, c.birth), c.key) << c.on.toString(Qt::ISODate).toStdString();
        // Before the birth year the key stays 1 instead of following F_AgeOn, as in the 1990 case.
        if (c.on.year() >= c.birth.yy) {
            EXPECT_EQ(F_AgeKey(p, c.birth), F_AgeOn(c.birth.yy, c.birth.mm, c.birth.dd, c.on) + 1);
        }
    }
    // Without a birth date the person counts as born in year 0.
    EXPECT_EQ(F_AgeKey(photo(2000, 1, 1, u"00000"_s, QString()), Birth{}), 2001);
}

TEST(AgeOrder, ColumnsOfThePersonsSeenInChoosingOrder)
{
    const ListRow nobody{3, u"C"_s, {1990, 1, 1}};
    const QVector<PlayItem> photos = {photo(1999, 1, 1, u"000020000100000"_s, u"x"_s)};
    // C appears in no photo and gets no column; B, chosen before A, comes first.
    const AgeGrid grid = F_AgeOrder(photos, {nobody, kB, kA});
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.pageRows, 2);
    EXPECT_EQ(cells(grid.records), (QStringList{u"x/0000200000"_s, u"x/0000100000"_s}));
    // Four and five columns both take four rows.
    const int rows[] = {1, 2, 3, 4, 4, 5};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(F_AgeRows(k), rows[k - 1]) << k << " columns";
    }
}

TEST(AgeOrder, NoPhotos)
{
    const AgeGrid grid = F_AgeOrder({}, {kA, kB});
    EXPECT_EQ(grid.columns, 0);
    EXPECT_EQ(grid.rows, 0);
    EXPECT_TRUE(grid.records.isEmpty());
    G_PlayList = {F_NewPlayItem()};
    G_PhotoCount = 0;
    ChosenList chosen;
    chosen.entries = {kA, kB};
    S_AgeOrder(chosen);
    EXPECT_EQ(G_PhotoCount, 0);
}

} // namespace
