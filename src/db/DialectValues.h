#pragma once

// Conversions of clause and bound values for the dialect; used by the dialect's own files only.

#include "Catalogue.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace zel_dialect {

// A date value or a "y/m/d" text as an ISO date text; nothing outside the years 100..9999.
std::optional<QString> IsoDate(const QVariant& value);

// The finite number a numeric value holds; nothing for a NaN, an infinity or any other type
// (texts, string lists, byte arrays, times, date-times).
std::optional<double> FiniteNumber(const QVariant& value);

// The value a field of the given kind receives, as the album has always converted them:
// quoted digits become numbers, a quoted empty text leaves an integer field empty, "y/m/d" is a date.
std::optional<QVariant> ConvertForField(FieldKind kind, const QVariant& value);

} // namespace zel_dialect
