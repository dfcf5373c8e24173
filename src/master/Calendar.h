#pragma once

// Calendar and age routines behind every date, era-year and age box. They take the texts of
// a screen's boxes and return what the screen shows and writes back; they touch no widget.
// "Today" is Zel_Today().

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct Era {
    QString name;
    QDate start; // first day on which the era is in force
};

// The era table in ascending start-date order (0-based). The people register's era choice box
// shows "なし" as item 0, so its item k is era k - 1 of this list.
using EraList = QVector<Era>;

// ---- Date texts -------------------------------------------------------------------------------

// value with leading zeros to at least `width` digits ("0000", "00"); a minus sign goes in front.
QString F_ZeroPad(int value, int width);

// "yyyy/mm/dd", "mm/dd", "yyyy/mm". Dates are compared as these texts: a later date is greater.
QString F_DateText(int year, int month, int day);
QString F_DateText(const QDate& date);
QString F_MonthDayText(int month, int day);
QString F_YearMonthText(int year, int month);

// A real Gregorian date with a four-digit year of 100 or more.
bool F_IsValidDate(int year, int month, int day);

// ---- Eras and ages ----------------------------------------------------------------------------

// Index of the latest era whose start date text is <= dateText ("yyyy/mm/dd"); -1 for none.
int F_GengouFind(const QString& dateText, const EraList& eras);

// Era year of a Western year: the start year is era year 1.
int F_EraYear(const Era& era, int year);

// Current year minus the year in the text; empty for a blank text or any conversion error.
QString F_AgeMonths(const QString& yearText);

// Age on `on` of a person born on the given date: it grows on the birthday itself, and a
// 29 February birthday is reached on 1 March in other years.
int F_AgeOn(int birthYear, int birthMonth, int birthDay, const QDate& on);

// ---- Box routines -----------------------------------------------------------------------------

enum class DateFocus { None, Year };

// Outcome of a box routine. A field without a value is a box the routine leaves alone.
struct DateResult {
    bool ok = false;
    QString message;                   // error to show ("トモリエ", critical icon); empty when none
    DateFocus focus = DateFocus::None; // where the focus goes after the message
    std::optional<QString> year;       // Western year box
    std::optional<QString> month;      // month box
    std::optional<QString> day;        // day box
    std::optional<int> era;            // people register's era choice index, 0 = "なし"
    std::optional<QString> eraYear;    // era-year box
    std::optional<QString> age;        // age box
};

enum class YYYYVariant {
    EraRegister, // Form_元号登録
    Album,       // Form_アルバム作成, Form_アルバム修正
    AlbumInput,  // Form_アルバム作成個別入力, Form_アルバム修正個別入力
};

// The Western-date check of a year, month and day box. Writes back month and day as plain
// numbers once the year passes; every failure sends the focus to the year box.
DateResult F_YYYY_Chg(YYYYVariant variant, const QString& year, const QString& month, const QString& day);

// The people register's Western-date check: also sets the era choice, era year and age.
DateResult F_YYYY_Chg_People(const QString& year, const QString& month, const QString& day,
                             const EraList& eras);

// People register: a chosen era (0 = "なし") and era year give the Western year and the age.
DateResult F_Wa_Chg(int era, const QString& eraYear, const QString& month, const QString& day,
                    const EraList& eras);

// People register: an age gives the Western year, era and era year.
DateResult F_Age_Chg(const QString& age, const QString& month, const QString& day, const EraList& eras);

// People register: age box, era choice and era-year box for a stored birth date.
DateResult F_AgeAndEra(int year, int month, int day, const EraList& eras);

// ---- Lists and date help ----------------------------------------------------------------------

// Era-year list items, current year first: the era in force on 1 January, e.g. "平成12:2000",
// down to the first year that has one. Empty for an empty era table.
QStringList S_GengouList(const EraList& eras);

struct HojyoLists {
    QStringList ages;   // "年齢", "0才" … "N才"
    QStringList months; // "ヶ月", "0ヶ月" … "11ヶ月"
};

// Items of the date help's age and months boxes; both empty when there is no birth year
// (blank, not numeric or 0).
HojyoLists S_HojyoList(const QString& birthYear);

// The date help: birth date texts plus the chosen items of the S_HojyoList boxes (index 0 is
// the header, i.e. nothing chosen). ok without box values: nothing chosen. Refused when the
// result's month is after the current month. Otherwise year ("0000"), month and day ("00").
DateResult F_HojyoDate(const QString& birthYear, const QString& birthMonth, const QString& birthDay,
                       int ageIndex, int monthsIndex);
