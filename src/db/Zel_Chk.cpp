/*
 * Parses the text of number boxes: F_IsNumeric checks its form character by character, and chkInt
 * rounds the value into the 16-bit range.
 */
#include "Zel_Chk.h"

#include <cmath>

bool F_IsNumeric(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        ++i;
    }
    int digits = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    // "-12.5", "5." and ".5" pass. ".", "+" and "1e3" fail; in the last, 'e' stops the scan before
    // the end.
    return digits > 0 && i == n;
}

namespace {
std::optional<std::int16_t> chkInt(const QString& text, std::int16_t fallback)
{
    if (!F_IsNumeric(text)) {
        return fallback;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) {
        return fallback;
    }
    // The default rounding mode rounds halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    // "2.5" gives 2 and "3.5" gives 4; "32767.5" rounds to 32768 and gives nothing rather than the
    // fallback.
    if (rounded < -32768.0 || rounded > 32767.0) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}
} // namespace

std::optional<std::int16_t> F_ChkInt1(const QString& text)
{
    return chkInt(text, 1);
}

std::optional<std::int16_t> F_ChkInt0(const QString& text)
{
    return chkInt(text, 0);
}
