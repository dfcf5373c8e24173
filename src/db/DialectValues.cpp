/*
 * Checks and converts values before they are bound into a dialect statement: IsoDate accepts dates
 * only within the years 100..9999, FiniteNumber admits only numeric types holding a finite value,
 * and ConvertForField builds on both to give each field kind the value it stores, or nothing when
 * that value cannot be held.
 */
#include "DialectValues.h"

#include "Zel_Chk.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace zel_dialect {

namespace {
bool inDateRange(const QDate& d)
{
    // Past 9999 the ISO form is an empty text; before 100 a two-digit year would be misread.
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

// Integer fields hold 16-bit values, which is what every reader expects of them; Long fields 32.
std::optional<QVariant> inIntRange(double value, double most)
{
    // The nearest whole number is what gets checked, so for an Integer field 32767.4 becomes 32767
    // while 32767.6 rounds to 32768 and is refused; the range allows one more below zero, down to
    // -32768, and a NaN fails both comparisons and is refused.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -most - 1 && rounded <= most)) {
        return std::nullopt;
    }
    return QVariant(static_cast<qlonglong>(rounded));
}
} // namespace

std::optional<QString> IsoDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return inDateRange(d) ? std::optional(d.toString(Qt::ISODate)) : std::nullopt;
    }
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    // Blanks around the text are allowed, either / or - separates the parts and the two separators
    // may differ; a month or day out of range makes the QDate invalid, which inDateRange then
    // refuses.
    static const QRegularExpression form(u"\\A\\s*(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,2})\\s*\\z"_s);
    const auto match = form.match(value.toString());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate d(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return inDateRange(d) ? std::optional(d.toString(Qt::ISODate)) : std::nullopt;
}

std::optional<double> FiniteNumber(const QVariant& value)
{
    // A Boolean, a character or any other type not listed yields nothing.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return std::nullopt;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

std::optional<QVariant> ConvertForField(FieldKind kind, const QVariant& value)
{
    if (value.isNull()) {
        return QVariant();
    }
    const bool isText = value.typeId() == QMetaType::QString;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Long: {
        const double most = kind == FieldKind::Integer ? 32767.0 : 2147483647.0;
        if (isText) {
            const QString t = value.toString().trimmed();
            // A blank text leaves the integer field empty, just as a null value does.
            if (t.isEmpty()) {
                return QVariant();
            }
            if (!F_IsNumeric(t)) {
                return std::nullopt;
            }
            return inIntRange(t.toDouble(), most);
        }
        if (const auto n = FiniteNumber(value)) {
            return inIntRange(*n, most);
        }
        return std::nullopt;
    }
    case FieldKind::Text:
    case FieldKind::Memo: {
        QString t;
        if (isText) {
            t = value.toString();
        } else if (value.typeId() == QMetaType::QDate && inDateRange(value.toDate())) {
            // A date given to a text field is written as year/month/day with month and day padded
            // to two digits.
            t = value.toDate().toString(u"yyyy/MM/dd"_s);
        } else if (FiniteNumber(value)) {
            t = value.toString();
        } else {
            return std::nullopt;
        }
        if (t.size() > (kind == FieldKind::Text ? 255 : 65535)) {
            return std::nullopt;
        }
        return QVariant(t);
    }
    case FieldKind::Date:
        if (auto iso = IsoDate(value)) {
            return QVariant(*iso);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zel_dialect
