/*
 * Runs S_Pickup on the ConditionAlbum photos for each kind of condition and checks three things:
 * the WHERE text it builds, the rows that text alone returns in kPickupOrder, and the titles left
 * in G_PlayList. Date, place and お気に入り conditions appear in the text, while persons and sexes do
 * not and narrow the rows afterwards, which is where queryRows and picked differ. S_Pickup also
 * sets the globals G_PlayList and G_PhotoCount, which the tests read, and the failure tests set
 * them first. Later tests check that the order is sorted rather than walked along an index, and
 * that filtering by persons keeps that order.
 */
#include "ConditionAlbum.h"

#include "conditions/Pickup.h"
#include "db/Dialect.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Splits space-separated titles into a list; an empty string gives an empty list.
QStringList titles(const char* spaced)
{
    return q(spaced).split(u' ', Qt::SkipEmptyParts);
}

// Turns いつ on in 年指定 with both years; the helpers below set the other いつ modes the same way.
void yearRange(ConditionSet& s, const char* st, const char* ed)
{
    s.T_When = true;
    s.Option1 = WhenMode::Year;
    s.T_y_y_st = q(st);
    s.T_y_y_ed = q(ed);
}

// Chooses persons by 名前指定; any true means または, and false means かつ.
void chosenPersons(ConditionSet& s, std::initializer_list<int> ids, bool any)
{
    s.T_Who = true;
    s.Option2 = WhoMode::Name;
    s.O_Or = any;
    for (int id : ids) {
        s.NameSaki.entries << person(id);
    }
}

void months(ConditionSet& s, const char* st, const char* ed)
{
    s.T_When = true;
    s.Option1 = WhenMode::Month;
    s.T_m_m_st = q(st);
    s.T_m_m_ed = q(ed);
}

// Season indexes as the cases use them: 0 is 春 (3 to 5), 1 夏 (6 to 8), 2 秋 (9 to 11) and 3 冬 (12
// to 2).
void seasons(ConditionSet& s, std::initializer_list<int> chosen)
{
    s.T_When = true;
    s.Option1 = WhenMode::Season;
    for (int i : chosen) {
        s.T_siki_i[i] = true;
    }
}

// where is compared character for character, spacing included.
struct PickupCase {
    const char* what;
    std::function<void(ConditionSet&)> set;
    const char* where;
    const char* queryRows; // titles of the rows the query returns, in query order
    const char* picked;    // titles of the play list
};

// Conditions in the year 2000, the usual ones first, then the corners, on the album of ConditionAlbum.
const std::vector<PickupCase>& cases()
{
    static const std::vector<PickupCase> all = {
        {"年指定 1995-1998, なに 3 and 12, お気に入り, 昇順",
         [](ConditionSet& s) {
             // The years, places 3 and 12 and ka_ok all go into the WHERE text, so the query rows
             // and the play list agree.
             yearRange(s, "1995", "1998");
             s.T_Where = true;
             s.DokoSaki.entries = {person(3), person(12)};
             s.T_okiniiri = true;
         },
         "Format(Ka_yy,'0000') >=1995 AND Format(Ka_yy,'0000') <=1998 AND ( ka_baid =3OR ka_baid =12) AND "
         "ka_ok = '1'",
         "P2 P4", "P2 P4"},
        {"年月指定 1999/4-2000/3, persons 7 and 9 かつ, 降順",
         [](ConditionSet& s) {
             // The 年月 range is compared as yyyymm, 199904 to 200003; persons are not in the text,
             // so the query returns P6 to P9, and かつ keeps only P9 and P7, newest first.
             s.T_When = true;
             s.T_ym_y_st = q("1999");
             s.T_ym_m_st = q("4");
             s.T_ym_y_ed = q("2000");
             s.T_ym_m_ed = q("3");
             chosenPersons(s, {7, 9}, false);
             s.O_Sort_123 = false;
         },
         "Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199904 AND Format(Ka_yy,'0000') & Format(Ka_mm,'00') "
         "<=200003",
         "P6 P7 P8 P9", "P9 P7"},
        {"名前年齢指定 for the person born 1990/5, 3 to 5 years",
         [](ConditionSet& s) {
             // Ages 3 and 5 are added to the birth of person 4, 1990/5, giving 199305 to 199605;
             // of the five photos in that range only P11 and P13 stay, the ones showing person 4.
             s.T_Who = true;
             s.Option2 = WhoMode::NameAge;
             s.C_name_Age = 4;
             s.T_name_Age_st = q("3");
             s.T_name_Age_ed = q("5");
         },
         "Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199305 AND Format(Ka_yy,'0000') & Format(Ka_mm,'00') "
         "<=199605",
         "P11 P2 P3 P4 P13", "P11 P13"},
        {"あばうと指定 from 10 until 5 years ago",
         [](ConditionSet& s) {
             // Counted from 2000, 10 years ago is 1990 and 5 years ago is 1995.
             s.T_When = true;
             s.Option1 = WhenMode::About;
             s.T_year_st = q("10");
             s.T_year_ed = q("5");
         },
         "Format(Ka_yy,'0000') >=1990 AND Format(Ka_yy,'0000') <=1995", "P1 P11 P2 P3", "P1 P11 P2 P3"},
        {"季節指定 春 and 冬",
         [](ConditionSet& s) {
             // Two seasons are joined by OR in one parenthesis; 冬 runs over the year end, so it
             // becomes its own OR of >=12 and <=02.
             seasons(s, {0, 3});
         },
         "(  Format(Ka_mm,'00') >=03AND Format(Ka_mm,'00') <=05 OR ( Format(Ka_mm,'00') >=12OR "
         "Format(Ka_mm,'00') <=02 ) ) ",
         "P1 P11 P2 P3 P4 P13 P6 P8 P9 P10", "P1 P11 P2 P3 P4 P13 P6 P8 P9 P10"},
        {"月指定 from 11 to 2", [](ConditionSet& s) { months(s, "11", "2"); },
         "( Format(Ka_mm,'00') >=11 OR Format(Ka_mm,'00') <=02)", "P1 P3 P7 P8", "P1 P3 P7 P8"},
        // Edge cases
        {"no condition: every photo in date order", [](ConditionSet&) {}, "",
         "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10", "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10"},
        {"冬 alone is December, January and February", [](ConditionSet& s) { seasons(s, {3}); },
         "( Format(Ka_mm,'00') >=12OR Format(Ka_mm,'00') <=02 ) ", "P1 P3 P8", "P1 P3 P8"},
        {"夏 and 秋 with what 12",
         [](ConditionSet& s) {
             // The season clause is followed by AND and the place clause.
             seasons(s, {1, 2});
             s.T_Where = true;
             s.DokoSaki.entries = {person(12)};
         },
         "( Format(Ka_mm,'00') >=06AND Format(Ka_mm,'00') <=08 OR ( Format(Ka_mm,'00') >=09AND "
         "Format(Ka_mm,'00') <=11 ) )  AND ( ka_baid =12)",
         "P7", "P7"},
        {"月指定 from 5 to 5", [](ConditionSet& s) { months(s, "5", "5"); },
         "Format(Ka_mm,'00') >=05 AND Format(Ka_mm,'00') <=05", "P11 P4 P13", "P11 P4 P13"},
        {"月指定 with both months empty asks for no month", [](ConditionSet& s) { months(s, "", ""); }, "",
         "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10", "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10"},
        {"年月指定 with only an end",
         [](ConditionSet& s) {
             // With only an end given, the text holds only the <= half.
             s.T_When = true;
             s.T_ym_y_ed = q("1990");
             s.T_ym_m_ed = q("1");
         },
         "Format(Ka_yy,'0000') & Format(Ka_mm,'00') <=199001", "P1", "P1"},
        {"only the chosen mode counts",
         [](ConditionSet& s) {
             // 年指定 is the chosen mode, so the 年月 and 月 boxes filled here add nothing to the text.
             yearRange(s, "1999", "1999");
             s.T_ym_y_st = q("1990");
             s.T_ym_m_st = q("1");
             s.T_m_m_st = q("1");
             s.T_m_m_ed = q("2");
         },
         "Format(Ka_yy,'0000') >=1999 AND Format(Ka_yy,'0000') <=1999", "P6 P7", "P6 P7"},
        {"いつ unchecked ignores its boxes",
         [](ConditionSet& s) {
             // With いつ off the 年指定 boxes are dropped, while お気に入り still applies.
             yearRange(s, "1999", "1999");
             s.T_When = false;
             s.T_okiniiri = true;
         },
         "ka_ok = '1'", "P1 P2 P4 P5 P6 P8 P10", "P1 P2 P4 P5 P6 P8 P10"},
        {"persons 7 and 9 または",
         [](ConditionSet& s) {
             // または keeps a photo that shows either person, so of P6 to P10 only P8 drops out.
             yearRange(s, "1999", "2000");
             chosenPersons(s, {9, 7}, true);
         },
         "Format(Ka_yy,'0000') >=1999 AND Format(Ka_yy,'0000') <=2000", "P6 P7 P8 P9 P10", "P6 P7 P9 P10"},
        {"性別指定 女: a photo of a man and a woman counts, one without persons never",
         [](ConditionSet& s) {
             // Sex is not in the text: the query returns all 13 photos, and the list keeps those
             // that show a woman.
             s.T_Who = true;
             s.Option2 = WhoMode::Sex;
             s.T_Sex_Man = false;
         },
         "", "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10", "P2 P3 P4 P7 P9 P10"},
        {"性別指定 男, 降順",
         [](ConditionSet& s) {
             // 男 with 降順 keeps 11 of the 13 photos, newest first.
             s.T_Who = true;
             s.Option2 = WhoMode::Sex;
             s.O_Sort_123 = false;
         },
         "", "P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10", "P10 P9 P8 P7 P6 P12 P13 P4 P2 P11 P1"},
    };
    return all;
}

class PickupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }

    // Runs where on 管理DB in kPickupOrder and returns the titles, which are the rows before any
    // person or sex filtering.
    static QStringList queryTitles(Zel_DBAccess& access, const QString& where)
    {
        Zel_Recordset rec;
        EXPECT_TRUE(access.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, where, QString::fromUtf16(kPickupOrder)));
        QStringList result;
        for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
            QString title;
            rec.Get(u"ka_taitol", title);
            result << title;
        }
        return result;
    }

    ConditionAlbum album;
    Zel_DBAccess db;
};

TEST_F(PickupTest, ConditionsTheirTextsAndRows)
{
    for (const PickupCase& c : cases()) {
        SCOPED_TRACE(c.what);
        ConditionSet set;
        c.set(set);
        const PickupResult r = S_Pickup(db, set);
        EXPECT_EQ(r.whereText, q(c.where));
        EXPECT_EQ(queryTitles(db, r.whereText), titles(c.queryRows));
        EXPECT_EQ(r.status, PickupStatus::Found);
        EXPECT_EQ(pickedTitles(), titles(c.picked));
        // The count matches G_PhotoCount, and the play list holds one item more than that.
        EXPECT_EQ(r.count, G_PhotoCount);
        EXPECT_EQ(G_PlayList.size(), G_PhotoCount + 1);
        EXPECT_TRUE(F_PickupMessage(r).isEmpty());
    }
}

TEST_F(PickupTest, StatementOfTheFirstExample)
{
    ConditionSet set;
    // Reuses the set of the first case; F_PickupStatement adds SELECT, WHERE and the fixed order,
    // and leaves out WHERE for an empty text.
    cases().front().set(set);
    EXPECT_EQ(
        F_PickupStatement(F_WhereText(set, Zel_Today(), std::nullopt)),
        q("SELECT * FROM 管理DB WHERE Format(Ka_yy,'0000') >=1995 AND Format(Ka_yy,'0000') <=1998 AND ( "
          "ka_baid =3OR ka_baid =12) AND ka_ok = '1' ORDER BY "
          "Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"));
    EXPECT_EQ(F_PickupStatement(QString()),
              q("SELECT * FROM 管理DB ORDER BY Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"));
}

TEST_F(PickupTest, RecordsAreCopiedWhole)
{
    ConditionSet set;
    // Only P7 is from November; every field of its record reaches the play item, with the person
    // list exactly as stored.
    months(set, "11", "11");
    ASSERT_EQ(S_Pickup(db, set).count, 1);
    const PlayItem& p = G_PlayList[0];
    EXPECT_EQ(std::tuple(p.year, p.month, p.day, p.what, p.serial), std::tuple(1999, 11, 11, 12, 2));
    EXPECT_EQ(p.fileType, u"JPG"_s);
    EXPECT_EQ(p.title, u"P7"_s);
    EXPECT_EQ(p.persons, u"00007000090000400000"_s);
}

// A field that cannot be read never carries the previous pickup's value.
TEST_F(PickupTest, UnreadableFieldsStartFromDefaults)
{
    ConditionSet set;
    ASSERT_EQ(S_Pickup(db, set).count, 13);
    // NULL titles and person lists come back as " " and "00000", not as the values from the pickup
    // before.
    album.sabotage(u"UPDATE 管理DB SET ka_taitol = NULL, ka_nameid = NULL"_s);
    ASSERT_EQ(S_Pickup(db, set).count, 13);
    EXPECT_EQ(G_PlayList[0].title, u" "_s);
    EXPECT_EQ(G_PlayList[0].persons, u"00000"_s);
}

TEST_F(PickupTest, AnyOfFiftyPersons)
{
    // Fifty chunks, 00101 to 00150; person 150 is in the last one, and P50 from 1980 comes first
    // in the order.
    QString fifty;
    for (int id = 101; id <= 150; ++id) {
        fifty += QString::number(id).rightJustified(5, u'0');
    }
    album.sabotage(
        u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
        u"VALUES (1980,1,1,3,9,'JPG','P50','0','"_s +
        fifty + u"')"_s);
    ConditionSet set;
    chosenPersons(set, {9, 150}, true);
    ASSERT_EQ(S_Pickup(db, set).status, PickupStatus::Found);
    EXPECT_EQ(pickedTitles().first(), u"P50"_s);
}

TEST_F(PickupTest, NothingFoundAndFailuresAreTold)
{
    // A play list of three items and a count of 3 are restored before each case, so each failure
    // shows what it keeps.
    const auto previous = QVector<PlayItem>(3, F_NewPlayItem());
    struct Case {
        const char* what;
        std::function<void(ConditionSet&)> set;
        const char* sabotage;
        PickupStatus status;
        bool listKept; // a pickup that found no row leaves the list as it was
        int check = 0;
    };
    const Case cases[] = {
        {"no row in the range", [](ConditionSet& s) { yearRange(s, "1980", "1985"); }, nullptr,
         PickupStatus::NoData, true},
        {"rows, none shows the person", [](ConditionSet& s) { chosenPersons(s, {11}, true); }, nullptr,
         PickupStatus::NoData, false},
        {"the photo table cannot be read", [](ConditionSet&) {}, "DROP TABLE 管理DB",
         PickupStatus::DatabaseError, true},
        {"the sexes cannot be read",
         [](ConditionSet& s) {
             s.T_Who = true;
             s.Option2 = WhoMode::Sex;
         },
         "DROP TABLE 名前DB", PickupStatus::DatabaseError, true},
        {"名前年齢指定 with nobody to choose",
         [](ConditionSet& s) {
             s.T_Who = true;
             s.Option2 = WhoMode::NameAge;
         },
         "DELETE FROM 名前DB", PickupStatus::Invalid, true, 42},
        {"名前年齢指定 with a person who was deleted",
         [](ConditionSet& s) {
             s.T_Who = true;
             s.Option2 = WhoMode::NameAge;
             s.C_name_Age = 4;
         },
         "DELETE FROM 名前DB WHERE na_id = 4", PickupStatus::Invalid, true, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sabotages its own album, so a dropped table never reaches the next case.
        ConditionAlbum fresh;
        Zel_DBAccess access;
        ASSERT_TRUE(access.F_MDBOpen(fresh.file(u"zel.qmd"_s)));
        if (c.sabotage) {
            fresh.sabotage(q(c.sabotage));
        }
        G_PlayList = previous;
        G_PhotoCount = 3;
        ConditionSet set;
        c.set(set);
        const PickupResult r = S_Pickup(access, set);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(G_PhotoCount, 0);
        // No row in the range keeps the list, while rows that no chosen person shows change it; in
        // every case the count goes to 0.
        EXPECT_EQ(G_PlayList.size() == previous.size(), c.listKept);
        switch (c.status) {
        case PickupStatus::NoData:
            EXPECT_EQ(F_PickupMessage(r), q("条件に合うデータはありません。　再度条件を入力して下さい。"));
            break;
        case PickupStatus::DatabaseError:
            EXPECT_EQ(F_PickupMessage(r), QString::fromUtf16(kPickupErrorMessage));
            break;
        // Invalid carries the F_Chk failure; 42 here comes from a person list with nobody in it,
        // or one without person 4.
        case PickupStatus::Invalid:
            ASSERT_TRUE(r.failure);
            EXPECT_EQ(r.failure->number, c.check);
            EXPECT_EQ(F_PickupMessage(r), r.failure->message);
            break;
        case PickupStatus::Found:
            break;
        }
    }
}

TEST_F(PickupTest, MoreThan32767PhotosAreCountedExactly)
{
    album.sabotage(u"DELETE FROM 管理DB"_s);
    // 40000 rows, more than a 16-bit count holds, all showing person 7, with years 1990 to 1999
    // taken from x % 10.
    album.sabotage(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
        u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
        u"SELECT 1990 + x % 10, 1 + x % 12, 1, 3, x, 'JPG', 'T' || x, '1', '0000700000' FROM n"_s);
    ConditionSet set;
    chosenPersons(set, {7}, true);
    // Newest first: the list starts in 1999 and ends in 1990, and the one extra item comes at
    // index 40000.
    set.O_Sort_123 = false;
    const PickupResult r = S_Pickup(db, set);
    EXPECT_EQ(r.count, 40000);
    EXPECT_EQ(G_PhotoCount, 40000);
    ASSERT_EQ(G_PlayList.size(), 40001);
    EXPECT_EQ(G_PlayList[0].year, 1999);
    EXPECT_EQ(G_PlayList[39999].year, 1990);
}

TEST_F(PickupTest, AgeOrderOnlyWithChosenNames)
{
    ConditionSet set;
    // Person 11 is in no photo, so age order has two columns and the photo count is a multiple of
    // 2; the first item shows 9 alone and the second shows 7 alone.
    chosenPersons(set, {9, 7, 11}, true);
    set.T_Age = true;
    set.NameSaki.entries[0].birth = {1988, 8, 8};
    set.NameSaki.entries[1].birth = {1985, 3, 3};
    PickupResult r = S_Pickup(db, set);
    ASSERT_EQ(r.status, PickupStatus::Found);
    EXPECT_TRUE(r.ageOrdered);
    EXPECT_EQ(r.ageColumns, 2); // nobody photographed 11
    EXPECT_EQ(r.ageRows, 2);
    EXPECT_EQ(G_PhotoCount % 2, 0);
    EXPECT_EQ(G_PlayList[0].persons, u"0000900000"_s);
    EXPECT_EQ(G_PlayList[1].persons, u"0000700000"_s);

    set.Option2 = WhoMode::Sex; // T_Age keeps its mark but has no effect
    r = S_Pickup(db, set);
    EXPECT_FALSE(r.ageOrdered);
    // 11 is the count for 男 without age order, the same as in the 性別指定 男 case.
    EXPECT_EQ(r.count, 11);

    set.Option2 = WhoMode::Name;
    set.NameSaki.entries = {person(11), person(4)};
    set.T_When = true;
    set.Option1 = WhenMode::Year;
    set.T_y_y_st = u"1990"_s;
    set.T_y_y_ed = u"1990"_s; // one photo, of 7: the filter leaves nothing
    r = S_Pickup(db, set);
    // With no photo left, the result is not reported as age ordered either.
    EXPECT_EQ(r.status, PickupStatus::NoData);
    EXPECT_FALSE(r.ageOrdered);
}

} // namespace

namespace {

// Walking the date index costs a seek per photo; scanning and sorting is several times cheaper over
// a large album, so the pickup's order must not lead SQLite to the index.
TEST_F(PickupTest, OrderIsSortedNotWalkedAlongTheIndex)
{
    // Translates the select with no condition in kPickupOrder and asks SQLite for its plan; a
    // temporary B-tree for ORDER BY means the rows are sorted, not read along an index.
    const auto st = Zel_TranslateSelect(u"*"_s, u"管理DB"_s, QString(), QString::fromUtf16(kPickupOrder));
    ASSERT_TRUE(st);
    SqliteDb raw;
    ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
    SqliteRows plan;
    ASSERT_TRUE(raw.query(u"EXPLAIN QUERY PLAN "_s + st->sql, st->binds, plan));
    QStringList details;
    for (const QVariant& v : plan.values) {
        details << v.toString();
    }
    EXPECT_TRUE(details.join(u' ').contains(u"TEMP B-TREE FOR ORDER BY"_s))
        << details.join(u' ').toStdString();
}

// Photos chosen by persons are put in order after the choice, not by the database: the order must
// be the same as without persons, down to the file type and serials beyond 16 bits, and the newest
// first when asked.
TEST_F(PickupTest, PhotosChosenByPersonsComeInThePickupOrder)
{
    // Five photos of person 4 test each sort key: Q5 from 1980 comes first, Q4 with place 2 comes
    // before the place-3 photos, Q3 (HEIC) comes before Q2 (PNG) at the same serial 5, and Q1 with
    // serial 40000 comes last; the serial 70000 of Q4 needs more than 16 bits.
    album.sabotage(
        u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
        u"VALUES "
        u"(2001,1,1,3,40000,'JPG','Q1','0','0000400000'),(2001,1,1,3,5,'PNG','Q2','0','0000400000'),"
        u"(2001,1,1,3,5,'HEIC','Q3','0','0000400000'),(2001,1,1,2,70000,'JPG','Q4','0','0000400000'),"
        u"(1980,12,31,9,1,'JPG','Q5','0','0000400000')"_s);
    ConditionSet everyone;
    ASSERT_GT(S_Pickup(db, everyone).count, 0);
    QStringList unfiltered;
    // Keeps these titles in the order of the pickup with no condition, for the comparison at the
    // end.
    for (const QString& title : pickedTitles()) {
        if (title.startsWith(u'Q') || title == u"P11"_s || title == u"P12"_s || title == u"P13"_s ||
            title == u"P7"_s || title == u"P8"_s) {
            unfiltered << title;
        }
    }
    for (const bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst);
        ConditionSet set;
        chosenPersons(set, {4}, true);
        // O_Sort_123 true gives oldest first; the newest-first run expects the same list reversed.
        set.O_Sort_123 = !newestFirst;
        ASSERT_GT(S_Pickup(db, set).count, 0);
        QStringList expected = titles("Q5 P11 P13 P12 P7 P8 Q4 Q3 Q2 Q1");
        if (newestFirst) {
            std::reverse(expected.begin(), expected.end());
        }
        EXPECT_EQ(pickedTitles(), expected);
    }
    EXPECT_EQ(unfiltered, titles("Q5 P11 P13 P12 P7 P8 Q4 Q3 Q2 Q1")) << "the database's own order agrees";
}

} // namespace
