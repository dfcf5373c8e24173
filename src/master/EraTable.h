#pragma once

// 元号DB: the era table every date screen reads when it opens, and the era register's writes.
// Nothing here touches a widget.

#include "Calendar.h"

#include "db/Zel_DBAccess.h"

#include <QDate>
#include <QString>

#include <optional>

// Reads the eras in start-date order. False when the read fails; eras is then empty.
// A row without a readable start date keeps an invalid date.
bool F_EraListRead(Zel_DBAccess& db, EraList& eras);

// True when an era carries exactly this name; eras starting on skipStart are left out of the
// comparison (the era register recognises the row being changed by its start date).
bool F_EraNameTaken(const EraList& eras, const QString& name, std::optional<QDate> skipStart = std::nullopt);

// The start date as stored: the year, month and day texts joined by "/".
QString F_EraStartText(const QString& year, const QString& month, const QString& day);

// Era register writes; names and dates are bound values.
bool F_EraInsert(Zel_DBAccess& db, const QString& name, const QString& startText);
bool F_EraDelete(Zel_DBAccess& db, const QString& name);
// Deletes the era called oldName and inserts the new row as one change: when the insert is
// refused nothing is lost. False when anything failed (then the table is as it was).
bool F_EraReplace(Zel_DBAccess& db, const QString& oldName, const QString& name, const QString& startText);
