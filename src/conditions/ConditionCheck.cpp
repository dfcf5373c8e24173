/*
 * Validates the condition screen's boxes and choices in a fixed order and reports the first
 * failure with its number, message and the control to focus. Each text box is first read into a
 * Box holding whether it is given, whether it is numeric, its value and its rounded value. Numeric
 * checks 1-12 run over all boxes, then each mode's range checks, then the selection checks.
 * F_ReadAgePerson supplies the birth year that the 名前年齢指定 checks need.
 */
#include "ConditionCheck.h"

#include "db/Zel_Chk.h"
#include "master/Calendar.h"

#include <cmath>

using namespace Qt::StringLiterals;

bool F_BoxGiven(const QString& box)
{
    return !box.trimmed().isEmpty();
}

qint64 F_BoxRounded(const QString& box)
{
    // Text that is not numeric, blank included, rounds to 0.
    if (!F_IsNumeric(box)) {
        return 0;
    }
    // Far beyond any year or age, and safe to add to one.
    const double v = std::clamp(std::nearbyint(box.trimmed().toDouble()), -1e12, 1e12);
    return static_cast<qint64>(v);
}

std::optional<AgePersonRow> F_ReadAgePerson(Zel_DBAccess& db, Int16 id)
{
    Zel_Recordset rec;
    // Id 0 returns none without a query, and a failed select also returns none.
    if (id == 0 || !db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, u"na_id=?"_s, QString(), {int(id)})) {
        return std::nullopt;
    }
    rec.MoveFirst();
    if (!rec.HasRow()) {
        return std::nullopt;
    }
    AgePersonRow row;
    std::int32_t value = 0;
    // A field whose Get fails, as for a null column, stays empty. Each field is set only by its
    // own successful Get.
    if (rec.Get(u"na_yy", value)) {
        row.na_yy = value;
    }
    if (rec.Get(u"na_mm", value)) {
        row.na_mm = value;
    }
    return row;
}

namespace {

// One box as the checks see it.
struct Box {
    bool given;
    bool numeric;
    double v;     // the number; 0 when not numeric
    qint64 whole; // v rounded
};

Box box(const QString& text)
{
    // v is parsed only for numeric text, so blank or bad text has v 0, while whole comes from
    // F_BoxRounded either way.
    Box b{F_BoxGiven(text), F_IsNumeric(text), 0.0, F_BoxRounded(text)};
    if (b.numeric) {
        b.v = text.trimmed().toDouble();
    }
    return b;
}

// "yyyy/mm" of a year and a month box.
QString ym(const Box& year, const Box& month)
{
    // Clamping to eight digits keeps the cast to int in range. Zero-padding makes the text order
    // follow the numbers while years have four digits; for example, year 2024 and month 3 give
    // "2024/03".
    return F_ZeroPad(int(std::clamp<qint64>(year.whole, -99999999, 99999999)), 4) + u'/' +
           F_ZeroPad(int(std::clamp<qint64>(month.whole, -99999999, 99999999)), 2);
}

bool outsideMonth(const Box& b)
{
    // Uses the unrounded value: 12.4 and 0.5 are outside, while 1.5 is inside.
    return b.v < 1 || b.v > 12;
}

std::optional<ChkFailure> fail(int number, const char16_t* message, const char16_t* focus)
{
    return ChkFailure{number, QString::fromUtf16(message), QString::fromUtf16(focus)};
}

} // namespace

std::optional<ChkFailure> F_Chk(const ConditionSet& set, const QDate& today,
                                const std::optional<AgePersonRow>& person)
{
    const Box ymYSt = box(set.T_ym_y_st), ymMSt = box(set.T_ym_m_st);
    const Box ymYEd = box(set.T_ym_y_ed), ymMEd = box(set.T_ym_m_ed);
    const Box ySt = box(set.T_y_y_st), yEd = box(set.T_y_y_ed);
    const Box mSt = box(set.T_m_m_st), mEd = box(set.T_m_m_ed);
    const Box aboutSt = box(set.T_year_st), aboutEd = box(set.T_year_ed);
    const Box ageSt = box(set.T_name_Age_st), ageEd = box(set.T_name_Age_ed);
    const int thisYear = today.year();
    const QString thisMonth = F_YearMonthText(today.year(), today.month());

    struct Numeric {
        const Box& b;
        const char16_t* message;
        const char16_t* focus;
    };
    const Numeric numericChecks[] = {
        {ymYSt, u"年月指定の開始年に誤りがあります。", u"T_ym_y_st"},
        {ymMSt, u"年月指定の開始月に誤りがあります。", u"T_ym_m_st"},
        {ymYEd, u"年月指定の終了年に誤りがあります。", u"T_ym_y_ed"},
        {ymMEd, u"年月指定の終了月に誤りがあります。", u"T_ym_m_ed"},
        {ySt, u"年指定の開始年に誤りがあります。", u"T_y_y_st"},
        {yEd, u"年指定の終了年に誤りがあります。", u"T_y_y_ed"},
        {mSt, u"月指定の開始月に誤りがあります。", u"T_m_m_st"},
        {mEd, u"月指定の終了月に誤りがあります。", u"T_m_m_ed"},
        {aboutSt, u"あばうと指定の開始年に誤りがあります。", u"T_year_st"},
        {aboutEd, u"あばうと指定の終了年に誤りがあります。", u"T_year_ed"},
        {ageSt, u"名前年齢指定の開始才に誤りがあります。", u"T_name_Age_st"},
        {ageEd, u"名前年齢指定の終了才に誤りがあります。", u"T_name_Age_ed"},
    };
    int number = 0;
    // Numbers 1-12 follow the table's order, so moving a row renumbers its check.
    for (const Numeric& c : numericChecks) {
        ++number;
        if (c.b.given && !c.b.numeric) {
            return fail(number, c.message, c.focus);
        }
    }

    // 年月指定
    if (ymYSt.given && !ymMSt.given) {
        return fail(13, u"年月指定の開始月を入力して下さい。", u"T_ym_m_st");
    }
    if (ymMSt.given && !ymYSt.given) {
        return fail(14, u"年月指定の開始年を入力して下さい。", u"T_ym_y_st");
    }
    // Checks 13 and 14 make year and month come together, so from here on a given start year means
    // a given start month.
    if (ymYSt.given && ymYSt.v < 100) {
        return fail(15, u"年月指定の開始年に西暦100年未満は入力できません。", u"T_ym_y_st");
    }
    if (ymMSt.given && outsideMonth(ymMSt)) {
        return fail(16, u"年月指定の開始月に誤りがあります。", u"T_ym_m_st");
    }
    // Compared as text with thisMonth, the current year and month from F_YearMonthText.
    if (ymYSt.given && ym(ymYSt, ymMSt) > thisMonth) {
        return fail(17, u"年月指定の開始年月に未来年月は入力できません。", u"T_ym_y_st");
    }
    if (ymYEd.given && !ymMEd.given) {
        return fail(18, u"年月指定の終了月を入力して下さい。", u"T_ym_m_ed");
    }
    if (ymMEd.given && !ymYEd.given) {
        return fail(19, u"年月指定の終了年を入力して下さい。", u"T_ym_y_ed");
    }
    if (ymYEd.given && ymYEd.v < 100) {
        return fail(20, u"年月指定の終了年に西暦100年未満は入力できません。", u"T_ym_y_ed");
    }
    if (ymMEd.given && outsideMonth(ymMEd)) {
        return fail(21, u"年月指定の終了月に誤りがあります。", u"T_ym_m_ed");
    }
    if (ymYEd.given && ym(ymYEd, ymMEd) > thisMonth) {
        return fail(22, u"年月指定の終了年月に未来年月は入力できません。", u"T_ym_y_ed");
    }
    // A start later than the end fails, and equal months pass.
    if (ymYSt.given && ymYEd.given && ym(ymYSt, ymMSt) > ym(ymYEd, ymMEd)) {
        return fail(23, u"年月指定の開始終了年月の範囲に誤りがあります。", u"T_ym_y_st");
    }

    // 年指定. Past the checks above the numbers have at most four digits, where comparing the
    // zero-padded texts is comparing the numbers; the numbers are compared so that no longer
    // text can slip through.
    if (ySt.given && ySt.v < 100) {
        return fail(24, u"年指定の開始年に西暦100年未満は入力できません。", u"T_y_y_st");
    }
    // Compared as rounded whole numbers against the current year. With 2024 as this year, 2024.4
    // rounds to 2024 and passes, while 2024.6 rounds to 2025 and fails.
    if (ySt.given && ySt.whole > thisYear) {
        return fail(25, u"年指定の開始年に未来年は入力できません。", u"T_y_y_st");
    }
    if (yEd.given && yEd.v < 100) {
        return fail(26, u"年指定の終了年に西暦100年未満は入力できません。", u"T_y_y_ed");
    }
    if (yEd.given && yEd.whole > thisYear) {
        return fail(27, u"年指定の終了年に未来年は入力できません。", u"T_y_y_ed");
    }
    if (ySt.given && yEd.given && ySt.whole > yEd.whole) {
        return fail(28, u"年指定の開始終了年の範囲に誤りがあります。", u"T_y_y_st");
    }

    // 月指定
    if (mSt.given && outsideMonth(mSt)) {
        return fail(29, u"月指定の開始月に誤りがあります。", u"T_m_m_st");
    }
    if (mEd.given && outsideMonth(mEd)) {
        return fail(30, u"月指定の終了月に誤りがあります。", u"T_m_m_ed");
    }
    // Either both month boxes or neither must be given, and the focus goes to the empty one.
    if (mSt.given != mEd.given) {
        return fail(31, u"月指定の時、開始月と終了月を指定して下さい。",
                    mSt.given ? u"T_m_m_ed" : u"T_m_m_st");
    }

    // あばうと指定
    if (aboutSt.given && thisYear - aboutSt.v < 100) {
        return fail(32, u"あばうと指定の開始年前に計算後、西暦100年未満は入力できません。", u"T_year_st");
    }
    if (aboutSt.given && aboutSt.v < 0) {
        return fail(33, u"あばうと指定の開始年前に計算後、未来年は入力できません。", u"T_year_st");
    }
    if (aboutSt.given && aboutSt.v == 0) {
        return fail(34, u"あばうと指定の開始年前に０年前は入力できません。", u"T_year_st");
    }
    if (aboutEd.given && thisYear - aboutEd.v < 100) {
        return fail(35, u"あばうと指定の終了年前に計算後、西暦100年未満は入力できません。", u"T_year_ed");
    }
    if (aboutEd.given && aboutEd.v < 0) {
        return fail(36, u"あばうと指定の終了年前に計算後、未来年は入力できません。", u"T_year_ed");
    }
    if (aboutEd.given && aboutEd.v == 0) {
        return fail(37, u"あばうと指定の終了年前に０年前は入力できません。", u"T_year_ed");
    }
    // The start lies further back, so its count of years must not be below the end's: start 10 and
    // end 5 pass, start 5 and end 10 fail.
    if (aboutSt.given && aboutEd.given && aboutSt.whole < aboutEd.whole) {
        return fail(38, u"あばうと指定の開始終了年前の範囲に誤りがあります。", u"T_year_st");
    }

    // 名前年齢指定
    if (ageSt.given && ageSt.v < 0) {
        return fail(39, u"名前年齢指定の開始才に０才未満は入力できません。", u"T_name_Age_st");
    }
    if (ageEd.given && ageEd.v < 0) {
        return fail(40, u"名前年齢指定の終了才に０才未満は入力できません。", u"T_name_Age_ed");
    }
    if (ageSt.given && ageEd.given && ageSt.whole > ageEd.whole) {
        return fail(41, u"名前年齢指定の開始終了才の範囲に誤りがあります。", u"T_name_Age_st");
    }
    // These run only in 名前年齢指定 mode. A missing row, a null birth year or one below 100 all fail as
    // 42.
    if (set.T_Who && set.Option2 == WhoMode::NameAge) {
        if (!person || !person->na_yy || *person->na_yy < 100) {
            return fail(42, u"名前年齢指定の人物は生年月日が入力されていないため指定できません。",
                        u"C_name_Age");
        }
        const int birthYear = *person->na_yy;
        // An age of 0 skips the future check. Otherwise birth year plus age must not pass this
        // year: born 2010, age 20 gives 2030, which fails while this year is 2024.
        if (ageSt.given && ageSt.v != 0 && birthYear + ageSt.v > thisYear) {
            return fail(43, u"名前年齢指定の開始才に計算後、未来年は入力できません。", u"T_name_Age_st");
        }
        if (ageEd.given && ageEd.v != 0 && birthYear + ageEd.v > thisYear) {
            return fail(44, u"名前年齢指定の終了才に計算後、未来年は入力できません。", u"T_name_Age_ed");
        }
    }

    // Selections
    if (set.T_Where && set.DokoSaki.Count() == 0) {
        return fail(45, u"なに？を指定する場合、１つ以上を選択して下さい。", u"L_doko_Moto");
    }
    if (set.T_Who && set.Option2 == WhoMode::Name) {
        const qsizetype n = set.NameSaki.Count();
        if (n == 0) {
            return fail(46, u"だれ？で名前指定する場合、１人以上を選択して下さい。", u"L_name_Moto");
        }
        if (set.T_Age) {
            // The age order needs two to six chosen persons, so one, or seven and more, fail.
            if (n == 1 || n >= 7) {
                return fail(47,
                            u"だれ？で年齢順を指定する場合、名前指定選択を２人以上、６人以下にして下さい。",
                            u"L_name_Saki");
            }
            if (!set.O_Or) {
                return fail(48, u"だれ？で年齢順を指定する場合、条件を『または』にして下さい。", u"O_Or");
            }
            if (!set.O_Sort_123) {
                return fail(49, u"だれ？で年齢順を指定する場合、表示順を『昇順』にして下さい。",
                            u"O_Sort_123");
            }
        }
    }
    // None means every check passed.
    return std::nullopt;
}
