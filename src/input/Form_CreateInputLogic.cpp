/*
 * Fills a photo's blank title and date from the common title and the screen date before its
 * individual input, and clears them again afterwards when they still match. Date parts are
 * compared one by one through dateNumber, so a typed "05" and a stored "5" count as equal.
 */
#include "Form_CreateInputLogic.h"

#include "PersonPickerLogic.h"

#include "db/Zel_Chk.h"

namespace {

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The number in a date box; none for a blank or not numeric text.
std::optional<double> dateNumber(const QString& text)
{
    if (!F_IsNumeric(text)) {
        return std::nullopt;
    }
    return text.trimmed().toDouble();
}

} // namespace

bool F_SameDate(const QString& yy1, const QString& mm1, const QString& dd1, const QString& yy2,
                const QString& mm2, const QString& dd2)
{
    const QString a[] = {yy1, mm1, dd1};
    const QString b[] = {yy2, mm2, dd2};
    for (int k = 0; k < 3; ++k) {
        const std::optional<double> x = dateNumber(a[k]);
        const std::optional<double> y = dateNumber(b[k]);
        // Parts that are both numeric compare by value, so "05" matches "5". Otherwise the trimmed
        // texts must be equal, so a blank part matches only a blank part.
        if (x && y) {
            if (*x != *y) {
                return false;
            }
        } else if (a[k].trimmed() != b[k].trimmed()) {
            return false;
        }
    }
    return true;
}

void S_IndividualInputPrepare(int p, const QString& yy, const QString& mm, const QString& dd)
{
    if (!F_PhotoValid(p)) {
        return;
    }
    if (blank(G_PhotoTitle[p])) {
        G_PhotoTitle[p] = G_CommonTitle;
    }
    // All three date parts are filled only when the year is blank. A photo with its own year keeps
    // its month and day as they are, even when those are blank.
    if (blank(G_PhotoYY[p])) {
        G_PhotoYY[p] = yy;
        G_PhotoMM[p] = mm;
        G_PhotoDD[p] = dd;
    }
}

void S_IndividualInputReturn(int p, const QString& yy, const QString& mm, const QString& dd)
{
    if (!F_PhotoValid(p)) {
        return;
    }
    if (!blank(G_PhotoTitle[p]) && G_PhotoTitle[p] == G_CommonTitle) {
        G_PhotoTitle[p].clear();
    }
    // If the photo's date equals the screen date, all three parts are cleared together.
    if (!blank(G_PhotoYY[p]) && F_SameDate(G_PhotoYY[p], G_PhotoMM[p], G_PhotoDD[p], yy, mm, dd)) {
        G_PhotoYY[p].clear();
        G_PhotoMM[p].clear();
        G_PhotoDD[p].clear();
    }
}
