/*
 * Checks and converts the texts of date, era-year and age boxes. Every routine turns box texts
 * into integers with boxInt, compares dates as zero-padded "yyyy/mm/dd" texts, and builds its
 * answer in a DateResult that keeps whatever fields were already set when it fails. westernCore
 * holds the Western-date steps that F_YYYY_Chg and F_YYYY_Chg_People share, and dateProblem holds
 * the validity and not-in-the-future test used by most routines. Era lookups all go through
 * F_GengouFind over an ascending EraList.
 */
#include "master/Calendar.h"

#include "db/Zel_Chk.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace {

// The messages are built on demand, so each call returns a fresh text.
QString msgNumeric()
{
    return u"数字を入力して下さい。"_s;
}
QString msgAlbum()
{
    return u"いつ？を正しく入力して下さい。"_s;
}
QString msgUnder100()
{
    return u"西暦１００年未満は入力できません。"_s;
}
QString msgAgeUnder100()
{
    return u"西暦１００年未満になる年齢は入力できません。"_s;
}
QString msgBadDate()
{
    return u"日付に誤りがあります。"_s;
}
QString msgFuture()
{
    return u"未来日付は、入力できません。"_s;
}
QString msgNoEra()
{
    return u"元号を指定して下さい。"_s;
}
QString msgHojyoFuture()
{
    return u"いつ？補助入力で計算後、未来年は入力できません。"_s;
}

// A box holding only spaces counts as blank.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Boxes are too short to overflow 16 bits; clamping keeps the routines total all the same.
int boxInt(const QString& text)
{
    if (const auto value = F_ChkInt1(text)) {
        return *value;
    }
    // A text that F_ChkInt1 cannot read becomes -32768 when it starts with a minus sign, otherwise
    // 32767.
    return text.trimmed().startsWith(u'-') ? -32768 : 32767;
}

// Only ok and message change; fields set earlier, such as month and day already written back, stay
// in the result.
DateResult fail(DateResult r, const QString& message)
{
    r.ok = false;
    r.message = message;
    return r;
}

// Month and day as integers, written back as plain decimal (an empty box becomes 1).
void normaliseMonthDay(const QString& month, const QString& day, DateResult& r, int& m, int& d)
{
    m = boxInt(month);
    r.month = QString::number(m);
    d = boxInt(day);
    r.day = QString::number(d);
}

// The message for a date that is not valid or lies after today; empty when it is acceptable.
QString dateProblem(int y, int m, int d)
{
    if (!F_IsValidDate(y, m, d)) {
        return msgBadDate();
    }
    // Zero padding makes the text order the date order, e.g. "2024/03/05" < "2024/12/01".
    if (F_DateText(y, m, d) > F_DateText(Zel_Today())) {
        return msgFuture();
    }
    return {};
}

// Steps shared by every variant once the boxes passed their presence tests.
DateResult westernCore(DateResult r, const QString& year, const QString& month, const QString& day, int& y,
                       int& m, int& d)
{
    y = boxInt(year);
    // The year is refused before month and day are normalised, so this failure writes neither
    // back.
    if (y < 100) {
        return fail(r, msgUnder100());
    }
    normaliseMonthDay(month, day, r, m, d);
    const QString problem = dateProblem(y, m, d);
    if (!problem.isEmpty()) {
        return fail(r, problem);
    }
    r.ok = true;
    return r;
}

void setEra(DateResult& r, int index, const EraList& eras, int year)
{
    // Stored one higher because item 0 of the era choice is "なし".
    r.era = index + 1;
    r.eraYear = QString::number(F_EraYear(eras[index], year));
}

} // namespace

QString F_ZeroPad(int value, int width)
{
    if (value < 0) {
        // The magnitude is widened to qint64 so negating the smallest int cannot overflow; e.g.
        // (-5, 2) gives "-05".
        return u'-' + QString::number(-static_cast<qint64>(value)).rightJustified(width, u'0');
    }
    return QString::number(value).rightJustified(width, u'0');
}

QString F_DateText(int year, int month, int day)
{
    // e.g. (2024, 3, 5) gives "2024/03/05".
    return F_ZeroPad(year, 4) + u'/' + F_ZeroPad(month, 2) + u'/' + F_ZeroPad(day, 2);
}

QString F_DateText(const QDate& date)
{
    return F_DateText(date.year(), date.month(), date.day());
}

QString F_MonthDayText(int month, int day)
{
    return F_ZeroPad(month, 2) + u'/' + F_ZeroPad(day, 2);
}

QString F_YearMonthText(int year, int month)
{
    return F_ZeroPad(year, 4) + u'/' + F_ZeroPad(month, 2);
}

bool F_IsValidDate(int year, int month, int day)
{
    // Beyond four digits the texts would no longer compare in date order.
    return year >= 100 && year <= 9999 && QDate::isValid(year, month, day);
}

int F_GengouFind(const QString& dateText, const EraList& eras)
{
    // The list ascends by start, so scanning from the end finds the latest era already begun. With
    // starts 1900/01/01 and 1950/06/01, "1950/05/31" gives 0.
    for (auto i = eras.size() - 1; i >= 0; --i) {
        if (F_DateText(eras[i].start) <= dateText) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int F_EraYear(const Era& era, int year)
{
    // e.g. an era starting in 1989 makes 2000 its year 12.
    return year - era.start.year() + 1;
}

QString F_AgeMonths(const QString& yearText)
{
    if (!F_IsNumeric(yearText)) {
        return {};
    }
    const auto year = F_ChkInt1(yearText);
    // Only the year is taken; a text F_ChkInt1 rejects gives an empty result.
    return year ? QString::number(Zel_Today().year() - *year) : QString();
}

int F_AgeOn(int birthYear, int birthMonth, int birthDay, const QDate& on)
{
    // Month and day are compared as "mm/dd" texts. A 02/29 birthday is not yet reached on 02/28
    // but is reached on 03/01.
    const bool beforeBirthday = F_MonthDayText(on.month(), on.day()) < F_MonthDayText(birthMonth, birthDay);
    return on.year() - birthYear - (beforeBirthday ? 1 : 0);
}

DateResult F_YYYY_Chg(YYYYVariant variant, const QString& year, const QString& month, const QString& day)
{
    DateResult r;
    // The focus is set to the year before any test, so every failure below returns with it there.
    r.focus = DateFocus::Year;
    const bool allNumeric = F_IsNumeric(year) && F_IsNumeric(month) && F_IsNumeric(day);
    switch (variant) {
    case YYYYVariant::EraRegister:
        if (!allNumeric) {
            return fail(r, msgNumeric());
        }
        break;
    case YYYYVariant::Album:
        if (!allNumeric) {
            return fail(r, msgAlbum());
        }
        break;
    case YYYYVariant::AlbumInput:
        // With all three boxes blank the check passes and nothing is written back.
        if (blank(year) && blank(month) && blank(day)) {
            r.focus = DateFocus::None;
            r.ok = true;
            return r;
        }
        if (!allNumeric) {
            return fail(r, msgNumeric());
        }
        break;
    }
    int y = 0;
    int m = 0;
    int d = 0;
    r = westernCore(r, year, month, day, y, m, d);
    if (r.ok) {
        r.focus = DateFocus::None;
    }
    return r;
}

DateResult F_YYYY_Chg_People(const QString& year, const QString& month, const QString& day,
                             const EraList& eras)
{
    DateResult r;
    // Era, era year and age are cleared first; a failure returns these cleared values, so the
    // dependent boxes empty out.
    r.era = 0;
    r.eraYear = QString();
    r.age = QString();
    // A blank year also clears month and day.
    if (blank(year)) {
        r.month = QString();
        r.day = QString();
        r.ok = true;
        return r;
    }
    const bool numeric =
        F_IsNumeric(year) && (blank(month) || F_IsNumeric(month)) && (blank(day) || F_IsNumeric(day));
    if (!numeric) {
        return fail(r, msgNumeric());
    }
    int y = 0;
    int m = 0;
    int d = 0;
    r = westernCore(r, year, month, day, y, m, d);
    if (!r.ok) {
        return r;
    }
    const DateResult ageEra = F_AgeAndEra(y, m, d, eras);
    r.age = ageEra.age;
    r.era = ageEra.era;
    r.eraYear = ageEra.eraYear;
    return r;
}

DateResult F_Wa_Chg(int era, const QString& eraYear, const QString& month, const QString& day,
                    const EraList& eras)
{
    DateResult r;
    // Outside 1..eras.size() means no era is chosen; that is accepted only while the era year is
    // blank.
    if (era <= 0 || era > eras.size()) {
        if (blank(eraYear)) {
            r.ok = true;
            return r;
        }
        return fail(r, msgNoEra());
    }
    // A blank era year clears the age, year, month and day boxes.
    if (blank(eraYear)) {
        r.age = QString();
        r.year = QString();
        r.month = QString();
        r.day = QString();
        r.ok = true;
        return r;
    }
    if (!F_IsNumeric(eraYear)) {
        return fail(r, msgNumeric());
    }
    const int w = boxInt(eraYear);
    int m = 0;
    int d = 0;
    normaliseMonthDay(month, day, r, m, d);
    // No floor and no check against the era's end: a year past the next era is taken as typed.
    r.year = QString::number(eras[era - 1].start.year() + w - 1);
    // The year is read back from the text just built, e.g. an era starting in 1989 with era year
    // 12 gives 2000.
    const int y = boxInt(*r.year);
    const QString problem = dateProblem(y, m, d);
    if (!problem.isEmpty()) {
        return fail(r, problem);
    }
    r.age = QString::number(F_AgeOn(y, m, d, Zel_Today()));
    r.ok = true;
    return r;
}

DateResult F_Age_Chg(const QString& age, const QString& month, const QString& day, const EraList& eras)
{
    DateResult r;
    // The era is preset to "なし", so an age whose date precedes every era keeps it.
    r.era = 0;
    if (blank(age)) {
        r.eraYear = QString();
        r.year = QString();
        r.month = QString();
        r.day = QString();
        r.ok = true;
        return r;
    }
    if (!F_IsNumeric(age)) {
        return fail(r, msgNumeric());
    }
    int m = 0;
    int d = 0;
    normaliseMonthDay(month, day, r, m, d);
    const QDate today = Zel_Today();
    // e.g. today 2024/06/10, age 30 and a 12/01 birthday: 12/01 is later than 06/10, so the year
    // becomes 1993.
    int y = today.year() - boxInt(age);
    if (F_MonthDayText(m, d) > F_MonthDayText(today.month(), today.day())) {
        --y; // this year's birthday is still to come
    }
    // The year is written before the under-100 test, so even that failure shows it.
    r.year = QString::number(y);
    if (y < 100) {
        return fail(r, msgAgeUnder100());
    }
    const QString problem = dateProblem(y, m, d);
    if (!problem.isEmpty()) {
        return fail(r, problem);
    }
    // When no era covers the date, the era stays 0 and the era year is left alone.
    const int k = F_GengouFind(F_DateText(y, m, d), eras);
    if (k >= 0) {
        setEra(r, k, eras, y);
    }
    r.ok = true;
    return r;
}

DateResult F_AgeAndEra(int year, int month, int day, const EraList& eras)
{
    DateResult r;
    r.ok = true;
    r.age = QString::number(F_AgeOn(year, month, day, Zel_Today()));
    r.era = 0;
    r.eraYear = QString();
    const int k = F_GengouFind(F_DateText(year, month, day), eras);
    if (k >= 0) {
        setEra(r, k, eras, year);
    }
    return r;
}

QStringList S_GengouList(const EraList& eras)
{
    QStringList items;
    // Counts down from the current year and stops at the first year whose 1 January precedes every
    // era.
    for (int y = Zel_Today().year(); y >= 0; --y) {
        const int k = F_GengouFind(F_DateText(y, 1, 1), eras);
        if (k < 0) {
            break;
        }
        items.append(eras[k].name + QString::number(F_EraYear(eras[k], y)) + u':' + F_ZeroPad(y, 4));
    }
    return items;
}

HojyoLists S_HojyoList(const QString& birthYear)
{
    HojyoLists lists;
    // A person without a birth date has an empty (or zero) year.
    if (!F_IsNumeric(birthYear) || boxInt(birthYear) == 0) {
        return lists;
    }
    // One age item per year up to the current age, e.g. a birth year 1990 in 2024 gives "0才" to
    // "34才" after the header.
    const int last = Zel_Today().year() - boxInt(birthYear);
    lists.ages.append(u"年齢"_s);
    for (int a = 0; a <= last; ++a) {
        lists.ages.append(QString::number(a) + u'才');
    }
    lists.months.append(u"ヶ月"_s);
    for (int n = 0; n <= 11; ++n) {
        lists.months.append(QString::number(n) + u"ヶ月"_s);
    }
    return lists;
}

DateResult F_HojyoDate(const QString& birthYear, const QString& birthMonth, const QString& birthDay,
                       int ageIndex, int monthsIndex)
{
    DateResult r;
    r.ok = true;
    const bool haveAge = ageIndex > 0;
    const bool haveMonths = monthsIndex > 0;
    if (!haveAge && !haveMonths) {
        return r;
    }
    // Age item i means age i - 1, e.g. index 11 adds ten years.
    int y = boxInt(birthYear) + (haveAge ? ageIndex - 1 : 0);
    int m = boxInt(birthMonth);
    if (haveMonths) {
        // Months item j adds j - 1 months. For a birth month from 1 to 12 at most 11 are added, so
        // one carry is enough, e.g. 10 + 5 = 15 becomes month 3 of the next year.
        m += monthsIndex - 1;
        if (m > 12) {
            m -= 12;
            ++y;
        }
    }
    const QDate today = Zel_Today();
    // Only the year and month are compared, so any day of the current month passes.
    if (F_YearMonthText(y, m) > F_YearMonthText(today.year(), today.month())) {
        return fail(r, msgHojyoFuture());
    }
    r.year = F_ZeroPad(y, 4);
    r.month = F_ZeroPad(m, 2);
    r.day = F_ZeroPad(boxInt(birthDay), 2);
    return r;
}
