/*
 * Drives F_Chk through one case per check number, in the order it tests them, each with its
 * message and the control that should take the focus. Every case starts from a default
 * ConditionSet, which passes, and changes only what its check needs, so the first failure F_Chk
 * reports is the one the case is about. The day is fixed at 2000-06-15 and the 名前年齢指定 person
 * defaults to one born in April 1996, so the future and range checks give the same result on any
 * day. A last test shows that only the lowest failing check is reported.
 */
#include "conditions/ConditionCheck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a UTF-8 literal into a QString, so the Japanese texts compare equal with what F_Chk
// returns.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixed today passed to F_Chk: June 2000 is still allowed, while July 2000 and the year 2001 count
// as the future.
const QDate kToday(2000, 6, 15);

// Builds a set with だれ on in 名前指定 mode and n chosen persons with ids 1 to n, named 人1, 人2 and so
// on; n of 0 leaves the chosen list empty.
ConditionSet withPersons(int n)
{
    ConditionSet s;
    s.T_Who = true;
    s.Option2 = WhoMode::Name;
    for (int i = 1; i <= n; ++i) {
        s.NameSaki.entries << ListRow{Int16(i), q("人") + QString::number(i), {}};
    }
    return s;
}

// One expectation for F_Chk: the edit the lambda makes to a default set, and the check number,
// message and focus control that edit should produce.
struct CheckCase {
    const char* what;
    std::function<void(ConditionSet&)> set;
    int number; // 0: the set passes
    const char* message;
    const char* focus;
    // Birth year and month handed to F_Chk as the 名前年齢指定 person; the default 1996/4 lets ages 3
    // and 4 pass on kToday, and std::nullopt means there is nobody to choose.
    std::optional<AgePersonRow> person = AgePersonRow{1996, 4};
};

// Switches だれ to 名前年齢指定 for person 4 with the given age range; the birth it is checked against
// comes from the person field of the case.
void nameAge(ConditionSet& s, const char* st, const char* ed)
{
    s.T_Who = true;
    s.Option2 = WhoMode::NameAge;
    s.C_name_Age = 4;
    s.T_name_Age_st = q(st);
    s.T_name_Age_ed = q(ed);
}

const std::vector<CheckCase>& cases()
{
    // Static, so the table is built once; the cases follow check numbers 1 to 49, with passing
    // cases placed next to the check whose edge they sit on. Checks 1 to 12 and 39 to 41 fire on a
    // default set with every group off, while 42 to 44 need 名前年齢指定 mode.
    static const std::vector<CheckCase> all = {
        {"defaults", [](ConditionSet&) {}, 0, "", ""},
        // 1-12: every box must be a number
        {"ym start year", [](ConditionSet& s) { s.T_ym_y_st = q("19x9"); }, 1,
         "年月指定の開始年に誤りがあります。", "T_ym_y_st"},
        {"ym start month", [](ConditionSet& s) { s.T_ym_m_st = q("四"); }, 2,
         "年月指定の開始月に誤りがあります。", "T_ym_m_st"},
        {"ym end year", [](ConditionSet& s) { s.T_ym_y_ed = q("1.2.3"); }, 3,
         "年月指定の終了年に誤りがあります。", "T_ym_y_ed"},
        {"ym end month", [](ConditionSet& s) { s.T_ym_m_ed = q("-"); }, 4,
         "年月指定の終了月に誤りがあります。", "T_ym_m_ed"},
        {"y start", [](ConditionSet& s) { s.T_y_y_st = q("x"); }, 5, "年指定の開始年に誤りがあります。",
         "T_y_y_st"},
        {"y end", [](ConditionSet& s) { s.T_y_y_ed = q("1e3"); }, 6, "年指定の終了年に誤りがあります。",
         "T_y_y_ed"},
        {"m start", [](ConditionSet& s) { s.T_m_m_st = q("a"); }, 7, "月指定の開始月に誤りがあります。",
         "T_m_m_st"},
        {"m end", [](ConditionSet& s) { s.T_m_m_ed = q("a"); }, 8, "月指定の終了月に誤りがあります。",
         "T_m_m_ed"},
        {"about start", [](ConditionSet& s) { s.T_year_st = q("a"); }, 9,
         "あばうと指定の開始年に誤りがあります。", "T_year_st"},
        {"about end", [](ConditionSet& s) { s.T_year_ed = q("a"); }, 10,
         "あばうと指定の終了年に誤りがあります。", "T_year_ed"},
        {"age start", [](ConditionSet& s) { s.T_name_Age_st = q("a"); }, 11,
         "名前年齢指定の開始才に誤りがあります。", "T_name_Age_st"},
        {"age end", [](ConditionSet& s) { s.T_name_Age_ed = q("a"); }, 12,
         "名前年齢指定の終了才に誤りがあります。", "T_name_Age_ed"},
        // 13-23: 年月指定, checked whatever mode is chosen
        {"ym start month missing, another mode",
         [](ConditionSet& s) {
             // Option1 is Year here, yet the half-filled 年月指定 still fails with 13, because those
             // boxes are checked in every mode.
             s.Option1 = WhenMode::Year;
             s.T_ym_y_st = q("1999");
         },
         13, "年月指定の開始月を入力して下さい。", "T_ym_m_st"},
        {"ym start year missing", [](ConditionSet& s) { s.T_ym_m_st = q("4"); }, 14,
         "年月指定の開始年を入力して下さい。", "T_ym_y_st"},
        {"ym start year below 100",
         [](ConditionSet& s) {
             // A year of 99 is a number and has its month, so it gets past checks 1 and 14 and
             // fails on the lower bound of 100 with 15.
             s.T_ym_y_st = q("99");
             s.T_ym_m_st = q("4");
         },
         15, "年月指定の開始年に西暦100年未満は入力できません。", "T_ym_y_st"},
        {"ym start month 13",
         [](ConditionSet& s) {
             s.T_ym_y_st = q("1999");
             s.T_ym_m_st = q("13");
         },
         16, "年月指定の開始月に誤りがあります。", "T_ym_m_st"},
        {"ym start next month",
         [](ConditionSet& s) {
             // 2000/7 is one month after kToday, so the start is in the future (17); the focus
             // goes to the year box, not the month box.
             s.T_ym_y_st = q("2000");
             s.T_ym_m_st = q("7");
         },
         17, "年月指定の開始年月に未来年月は入力できません。", "T_ym_y_st"},
        {"ym end month missing", [](ConditionSet& s) { s.T_ym_y_ed = q("1999"); }, 18,
         "年月指定の終了月を入力して下さい。", "T_ym_m_ed"},
        {"ym end year missing", [](ConditionSet& s) { s.T_ym_m_ed = q("3"); }, 19,
         "年月指定の終了年を入力して下さい。", "T_ym_y_ed"},
        {"ym end year below 100",
         [](ConditionSet& s) {
             s.T_ym_y_ed = q("99");
             s.T_ym_m_ed = q("1");
         },
         20, "年月指定の終了年に西暦100年未満は入力できません。", "T_ym_y_ed"},
        {"ym end month 0",
         [](ConditionSet& s) {
             s.T_ym_y_ed = q("1999");
             s.T_ym_m_ed = q("0");
         },
         21, "年月指定の終了月に誤りがあります。", "T_ym_m_ed"},
        {"ym end this month passes",
         [](ConditionSet& s) {
             // The end may equal the month of kToday: 2000/6 passes, and only 2000/7 in the next
             // case fails.
             s.T_ym_y_ed = q("2000");
             s.T_ym_m_ed = q("6");
         },
         0, "", ""},
        {"ym end next month",
         [](ConditionSet& s) {
             s.T_ym_y_ed = q("2000");
             s.T_ym_m_ed = q("7");
         },
         22, "年月指定の終了年月に未来年月は入力できません。", "T_ym_y_ed"},
        {"ym start after end",
         [](ConditionSet& s) {
             // 1999/5 to 1999/4 runs backwards; the range error (23) puts the focus on the start
             // year.
             s.T_ym_y_st = q("1999");
             s.T_ym_m_st = q("5");
             s.T_ym_y_ed = q("1999");
             s.T_ym_m_ed = q("4");
         },
         23, "年月指定の開始終了年月の範囲に誤りがあります。", "T_ym_y_st"},
        // 24-28: 年指定
        {"y start below 100", [](ConditionSet& s) { s.T_y_y_st = q("99"); }, 24,
         "年指定の開始年に西暦100年未満は入力できません。", "T_y_y_st"},
        {"y start next year", [](ConditionSet& s) { s.T_y_y_st = q("2001"); }, 25,
         "年指定の開始年に未来年は入力できません。", "T_y_y_st"},
        {"y start five digits", [](ConditionSet& s) { s.T_y_y_st = q("10000"); }, 25,
         "年指定の開始年に未来年は入力できません。", "T_y_y_st"},
        {"y end below 100", [](ConditionSet& s) { s.T_y_y_ed = q("99"); }, 26,
         "年指定の終了年に西暦100年未満は入力できません。", "T_y_y_ed"},
        {"y end next year", [](ConditionSet& s) { s.T_y_y_ed = q("2001"); }, 27,
         "年指定の終了年に未来年は入力できません。", "T_y_y_ed"},
        {"y start after end",
         [](ConditionSet& s) {
             // 1998 to 1995 fails on the range; in the cases above, a year of 10000 counts as a
             // future start year (25), not as a year below 100.
             s.T_y_y_st = q("1998");
             s.T_y_y_ed = q("1995");
         },
         28, "年指定の開始終了年の範囲に誤りがあります。", "T_y_y_st"},
        // 29-31: 月指定
        {"m start 13",
         [](ConditionSet& s) {
             // Month 13 gives 29 for 月指定, where the same text in 年月指定 gives 16; both boxes are
             // filled, so only the month value is wrong.
             s.T_m_m_st = q("13");
             s.T_m_m_ed = q("1");
         },
         29, "月指定の開始月に誤りがあります。", "T_m_m_st"},
        {"m end 0",
         [](ConditionSet& s) {
             s.T_m_m_st = q("1");
             s.T_m_m_ed = q("0");
         },
         30, "月指定の終了月に誤りがあります。", "T_m_m_ed"},
        {"m only start", [](ConditionSet& s) { s.T_m_m_st = q("5"); }, 31,
         "月指定の時、開始月と終了月を指定して下さい。", "T_m_m_ed"},
        {"m over the year end passes",
         [](ConditionSet& s) {
             // 11 to 2 runs over the year end and is not a range error for 月指定.
             s.T_m_m_st = q("11");
             s.T_m_m_ed = q("2");
         },
         0, "", ""},
        // 32-38: あばうと指定
        {"about start 1901 years ago in 2000", [](ConditionSet& s) { s.T_year_st = q("1901"); }, 32,
         "あばうと指定の開始年前に計算後、西暦100年未満は入力できません。", "T_year_st"},
        {"about start negative", [](ConditionSet& s) { s.T_year_st = q("-1"); }, 33,
         "あばうと指定の開始年前に計算後、未来年は入力できません。", "T_year_st"},
        {"about start 0", [](ConditionSet& s) { s.T_year_st = q("0"); }, 34,
         "あばうと指定の開始年前に０年前は入力できません。", "T_year_st"},
        {"about end 1901 years ago in 2000", [](ConditionSet& s) { s.T_year_ed = q("1901"); }, 35,
         "あばうと指定の終了年前に計算後、西暦100年未満は入力できません。", "T_year_ed"},
        {"about end negative", [](ConditionSet& s) { s.T_year_ed = q("-3"); }, 36,
         "あばうと指定の終了年前に計算後、未来年は入力できません。", "T_year_ed"},
        {"about end 0", [](ConditionSet& s) { s.T_year_ed = q(" 0 "); }, 37,
         "あばうと指定の終了年前に０年前は入力できません。", "T_year_ed"},
        {"about from 5 until 10",
         [](ConditionSet& s) {
             // あばうと counts years back from 2000: 5 years ago is 1995 and 10 years ago is 1990, so
             // a start later than the end fails with 38, and 10 until 5, next, is 1990 to 1995 and
             // passes. Likewise 1901 years ago is 99, below 100 (32 and 35), a negative count
             // lands in the future (33 and 36), and " 0 " with spaces around it still counts as 0
             // (37).
             s.T_year_st = q("5");
             s.T_year_ed = q("10");
         },
         38, "あばうと指定の開始終了年前の範囲に誤りがあります。", "T_year_st"},
        {"about from 10 until 5 passes",
         [](ConditionSet& s) {
             s.T_year_st = q("10");
             s.T_year_ed = q("5");
         },
         0, "", ""},
        // 39-44: 名前年齢指定
        {"age start negative", [](ConditionSet& s) { s.T_name_Age_st = q("-1"); }, 39,
         "名前年齢指定の開始才に０才未満は入力できません。", "T_name_Age_st"},
        {"age end negative", [](ConditionSet& s) { s.T_name_Age_ed = q("-1"); }, 40,
         "名前年齢指定の終了才に０才未満は入力できません。", "T_name_Age_ed"},
        {"age start after end",
         [](ConditionSet& s) {
             // 5 to 3 fails the range with 41; like 39 and 40, it fires on a default set with だれ
             // off.
             s.T_name_Age_st = q("5");
             s.T_name_Age_ed = q("3");
         },
         41, "名前年齢指定の開始終了才の範囲に誤りがあります。", "T_name_Age_st"},
        {"age person without birth year", [](ConditionSet& s) { nameAge(s, "3", "4"); }, 42,
         "名前年齢指定の人物は生年月日が入力されていないため指定できません。", "C_name_Age", AgePersonRow{}},
        {"age person born before 100", [](ConditionSet& s) { nameAge(s, "3", "4"); }, 42,
         "名前年齢指定の人物は生年月日が入力されていないため指定できません。", "C_name_Age",
         AgePersonRow{99, 1}},
        {"age with nobody to choose", [](ConditionSet& s) { nameAge(s, "3", "4"); }, 42,
         "名前年齢指定の人物は生年月日が入力されていないため指定できません。", "C_name_Age", std::nullopt},
        {"age 3 to 4 of a 1996 birth passes", [](ConditionSet& s) { nameAge(s, "3", "4"); }, 0, "", ""},
        {"age 5 to 6 of a 1996 birth", [](ConditionSet& s) { nameAge(s, "5", "6"); }, 43,
         "名前年齢指定の開始才に計算後、未来年は入力できません。", "T_name_Age_st"},
        {"age 3 to 5 of a 1996 birth", [](ConditionSet& s) { nameAge(s, "3", "5"); }, 44,
         "名前年齢指定の終了才に計算後、未来年は入力できません。", "T_name_Age_ed"},
        {"age 0 is never checked against the birth year", [](ConditionSet& s) { nameAge(s, "0", "0"); }, 0,
         "", "", AgePersonRow{2001, 1}},
        {"age boxes unchecked in another person mode",
         [](ConditionSet& s) {
             // Ages are added to the birth of the chosen person, 1996/4: age 3 is 1999/4 and age 4
             // is 2000/4, both before kToday, while age 5 is 2001/4, in the future, so 5 as the
             // start gives 43 and 5 as the end gives 44. A person with an empty birth, a birth
             // year of 99 or no person at all gives 42. Here the mode turns to 性別指定 with no
             // person, and none of 42 to 44 fires.
             nameAge(s, "5", "6");
             s.Option2 = WhoMode::Sex;
         },
         0, "", "", std::nullopt},
        // 45-49: selections
        {"what without entries", [](ConditionSet& s) { s.T_Where = true; }, 45,
         "なに？を指定する場合、１つ以上を選択して下さい。", "L_doko_Moto"},
        {"names without persons", [](ConditionSet& s) { s = withPersons(0); }, 46,
         "だれ？で名前指定する場合、１人以上を選択して下さい。", "L_name_Moto"},
        {"age order with 1 person",
         [](ConditionSet& s) {
             // One chosen person is below the two that age order needs (47); seven, next, is above
             // the six it allows, and six passes.
             s = withPersons(1);
             s.T_Age = true;
         },
         47, "だれ？で年齢順を指定する場合、名前指定選択を２人以上、６人以下にして下さい。", "L_name_Saki"},
        {"age order with 7 persons",
         [](ConditionSet& s) {
             s = withPersons(7);
             s.T_Age = true;
         },
         47, "だれ？で年齢順を指定する場合、名前指定選択を２人以上、６人以下にして下さい。", "L_name_Saki"},
        {"age order with かつ",
         [](ConditionSet& s) {
             // Age order also needs または: O_Or false gives 48, and in the next case O_Sort_123
             // false gives 49.
             s = withPersons(2);
             s.T_Age = true;
             s.O_Or = false;
         },
         48, "だれ？で年齢順を指定する場合、条件を『または』にして下さい。", "O_Or"},
        {"age order descending",
         [](ConditionSet& s) {
             s = withPersons(2);
             s.T_Age = true;
             s.O_Sort_123 = false;
         },
         49, "だれ？で年齢順を指定する場合、表示順を『昇順』にして下さい。", "O_Sort_123"},
        {"age order with 6 persons passes",
         [](ConditionSet& s) {
             s = withPersons(6);
             s.T_Age = true;
         },
         0, "", ""},
    };
    return all;
}

// Each case gets a fresh set, so no edit leaks into the next, and SCOPED_TRACE names the case in
// any failure.
TEST(ConditionCheck, EachCheckInOrderWithItsMessage)
{
    for (const CheckCase& c : cases()) {
        SCOPED_TRACE(c.what);
        ConditionSet set;
        c.set(set);
        const auto failure = F_Chk(set, kToday, c.person);
        if (c.number == 0) {
            // The streamed number is built only when the expectation fails, that is, when failure
            // holds a value.
            EXPECT_FALSE(failure) << "check " << failure->number;
            continue;
        }
        // ASSERT ends the whole loop, so a case that passes when it should fail stops the test
        // before failure is dereferenced.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->number, c.number);
        EXPECT_EQ(failure->message, q(c.message));
        EXPECT_EQ(failure->focus, q(c.focus));
    }
}

// Only the first failure is reported: a set with an error in every group stops at the first.
TEST(ConditionCheck, FirstFailureOnly)
{
    // Three groups fail at once: 月指定 with only a start (31), あばうと 0 (34) and なに with nothing
    // chosen (45); the lowest number, 31, is the one returned.
    ConditionSet set;
    set.T_m_m_st = q("5");
    set.T_year_st = q("0");
    set.T_Where = true;
    const auto failure = F_Chk(set, kToday, std::nullopt);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, 31);
}

} // namespace
