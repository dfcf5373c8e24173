#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// True when the text, trimmed of blanks, reads as a decimal number:
// optional sign, digits, optional decimal point and fraction.
bool F_IsNumeric(const QString& text);

// The integer value of a box: rounded to nearest, halves to even; 1 (resp. 0) when the
// trimmed text is empty or not numeric. Nothing outside -32768..32767: the caller decides, and no
// exception travels through a slot and Qt's event loop.
std::optional<std::int16_t> F_ChkInt1(const QString& text);
std::optional<std::int16_t> F_ChkInt0(const QString& text);
