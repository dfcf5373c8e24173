#pragma once

// Validation of a condition set before every pickup and every save.

#include "ConditionSet.h"

#include <QDate>
#include <QString>

#include <optional>

// The stored row of the person of 名前年齢指定; a field is empty when it is null.
struct AgePersonRow {
    std::optional<int> na_yy;
    std::optional<int> na_mm;
};

// The row of the chosen C_name_Age person; none when the read fails or there is no such person.
std::optional<AgePersonRow> F_ReadAgePerson(Zel_DBAccess& db, Int16 id);

struct ChkFailure {
    int number = 0;  // 1..49, the order in which the checks are made
    QString message; // shown as an error, title "トモリエ"
    QString focus;   // objectName of the control the check is about
};

// The first failing check, or none when the set is valid. Every box is checked whatever mode is
// chosen; only the person checks 42-44 depend on the modes. person is the C_name_Age row: without one
// (nobody to choose, or a failed read) 名前年齢指定 fails like a person without a birth year.
std::optional<ChkFailure> F_Chk(const ConditionSet& set, const QDate& today,
                                const std::optional<AgePersonRow>& person);

// A box is given when its text, trimmed of blanks, is not empty.
bool F_BoxGiven(const QString& box);
// The box rounded to a whole number (halves to even); 0 when blank or not numeric.
qint64 F_BoxRounded(const QString& box);
