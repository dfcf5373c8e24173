#pragma once

// What the creation and editing screens do around the individual input of photo p. Before it
// opens, a photo without its own title or date shows the common title and the screen date; after
// it closes, a title or date equal to those is cleared again, so the photo keeps following later
// changes of them. Dates are compared by value: the input writes back "5" for a typed "05".

#include <QString>

void S_IndividualInputPrepare(int p, const QString& yy, const QString& mm, const QString& dd);
void S_IndividualInputReturn(int p, const QString& yy, const QString& mm, const QString& dd);

// True when the two dates name the same year, month and day ("2026/05/03" and "2026/5/3").
bool F_SameDate(const QString& yy1, const QString& mm1, const QString& dd1, const QString& yy2,
                const QString& mm2, const QString& dd2);
