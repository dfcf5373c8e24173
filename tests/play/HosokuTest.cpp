/*
 * Checks F_HosokuText, which builds a photo's supplement line from its date, its what and its list
 * of persons, looking names up in a HosokuLookup of eras, what names and persons with optional
 * birth dates. The expected strings fix the layout: the taken date, the era year, the years before
 * a given current year, the what name, then each person with an age when a birth date is known. A
 * lookup is either filled by hand or loaded by Read from an album database. The last two tests
 * check that Read copies what it needs in one go, and what the text looks like after Read fails.
 */
#include "play/Hosoku.h"

#include "db/Zel_DBAccess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the fields the supplement reads are set; persons is a run of five-digit person ids.
PlayItem photo(int y, int m, int d, int what, const QString& persons)
{
    PlayItem item;
    item.year = Int16(y);
    item.month = Int16(m);
    item.day = Int16(d);
    item.what = Int16(what);
    item.persons = persons;
    return item;
}

// 平成 from 8 January 1989, what 7 花火, 太郎 born 1 January 1995, 花子 without a birth date.
HosokuLookup exampleLookup()
{
    HosokuLookup lookup;
    lookup.eras = {{u"昭和"_s, QDate(1926, 12, 25)}, {u"平成"_s, QDate(1989, 1, 8)}};
    lookup.whats.insert(7, u"花火"_s);
    lookup.persons.insert(1, {u"太郎"_s, BirthDate{1995, 1, 1}});
    lookup.persons.insert(2, {u"花子"_s, std::nullopt});
    // 次郎 and 三郎 are born on the day of the worked photo and on the day after it, for the age cases
    // below.
    lookup.persons.insert(3, {u"次郎"_s, BirthDate{2000, 5, 12}});
    lookup.persons.insert(4, {u"三郎"_s, BirthDate{2000, 5, 13}});
    return lookup;
}

struct HosokuCase {
    const char* name;
    PlayItem photo;
    QString expected;
};

TEST(Hosoku, Text)
{
    const HosokuLookup lookup = exampleLookup();
    // Each case uses 2003 as the current year, so a photo of 2000 is 3年前, and 2000 is 平成 year 2000
    // - 1989 + 1 = 12. 太郎 is 5 on the photo day and 花子 has no age. The unknown ids 9 and 99 add no
    // name, and an empty era or what keeps the spaces around it.
    const HosokuCase cases[] = {
        {"the worked example", photo(2000, 5, 12, 7, u"000010000200000"_s),
         u"2000年5月12日撮影 平成12年  3年前 花火 太郎=5才 花子 "_s},
        // Born on the photo's day: age 0; born the day after: no age.
        {"birthday and before birth", photo(2000, 5, 12, 7, u"000030000400000"_s),
         u"2000年5月12日撮影 平成12年  3年前 花火 次郎=0才 三郎 "_s},
        {"day before the birthday", photo(2001, 5, 11, 7, u"0000300000"_s),
         u"2001年5月11日撮影 平成13年  2年前 花火 次郎=0才 "_s},
        {"first day of an era", photo(1989, 1, 8, 7, u"00000"_s),
         u"1989年1月8日撮影 平成1年  14年前 花火 "_s},
        {"day before an era", photo(1989, 1, 7, 7, u"00000"_s), u"1989年1月7日撮影 昭和64年  14年前 花火 "_s},
        {"before the earliest era", photo(1900, 1, 1, 7, u""_s), u"1900年1月1日撮影  103年前 花火 "_s},
        {"unknown what and person", photo(2000, 5, 12, 99, u"000090000100000"_s),
         u"2000年5月12日撮影 平成12年  3年前  太郎=5才 "_s},
        {"fields after 00000 are not read", photo(2000, 5, 12, 7, u"000020000000001"_s),
         u"2000年5月12日撮影 平成12年  3年前 花火 花子 "_s},
        {"a list without its end", photo(2000, 5, 12, 7, u"0000200002"_s),
         u"2000年5月12日撮影 平成12年  3年前 花火 花子 花子 "_s},
        {"a field that is not a number", photo(2000, 5, 12, 7, u"abcde00002"_s),
         u"2000年5月12日撮影 平成12年  3年前 花火 花子 "_s},
    };
    for (const HosokuCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(F_HosokuText(c.photo, lookup, 2003), c.expected);
    }
}

TEST(Hosoku, EmptyEraTable)
{
    HosokuLookup lookup = exampleLookup();
    lookup.eras.clear();
    EXPECT_EQ(F_HosokuText(photo(2000, 5, 12, 7, u"00001"_s), lookup, 2003),
              u"2000年5月12日撮影  3年前 花火 太郎=5才 "_s);
}

TEST(Hosoku, AtMostFiftyPersons)
{
    const HosokuLookup lookup = exampleLookup();
    // 51 copies of 花子's id give only 50 names, so the person list is cut at fifty.
    const QString text = F_HosokuText(photo(2000, 5, 12, 7, u"00002"_s.repeated(51)), lookup, 2003);
    EXPECT_EQ(text.count(u"花子"_s), 50);
}

TEST(Hosoku, LookupReadsTheAlbumOnce)
{
    TestAlbum album;
    album.sabotage(u"INSERT INTO 場所DB (ba_id, ba_name) VALUES (7, '花火')"_s);
    album.sabotage(
        u"INSERT INTO 名前DB (na_id, na_name, na_yy, na_mm, na_dd) VALUES (1, '太郎', 1995, 1, 1)"_s);
    album.sabotage(u"INSERT INTO 名前DB (na_id, na_name) VALUES (2, '花子')"_s);
    // Month and day missing: the birthday counts as 1 January.
    album.sabotage(u"INSERT INTO 名前DB (na_id, na_name, na_yy) VALUES (5, '五郎', 1990)"_s);
    Zel_DBAccess db;
    S_DBOpen(db);
    HosokuLookup lookup;
    // Read must succeed on an open album; 五郎 has only a birth year, so on the 2000 photo he is 10.
    ASSERT_TRUE(lookup.Read(db));
    S_DBClose(db);
    // Nothing is read while texts are made.
    album.sabotage(u"DELETE FROM 名前DB"_s);
    EXPECT_EQ(F_HosokuText(photo(2000, 5, 12, 7, u"00001000020000500000"_s), lookup, 2003),
              u"2000年5月12日撮影 平成12年  3年前 花火 太郎=5才 花子 五郎=10才 "_s);
}

TEST(Hosoku, LookupWithoutDatabase)
{
    Zel_DBAccess closed;
    HosokuLookup lookup;
    // A Zel_DBAccess that was never opened makes Read fail; the text then has no era, an empty
    // what and no persons.
    EXPECT_FALSE(lookup.Read(closed));
    EXPECT_EQ(F_HosokuText(photo(2000, 5, 12, 7, u"00001"_s), lookup, 2003), u"2000年5月12日撮影  3年前  "_s);
}

} // namespace
