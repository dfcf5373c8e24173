#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// Raised when a box holds a number that does not fit a 16-bit integer.
class Zel_Overflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// True when the text, trimmed of blanks, reads as a decimal number:
// optional sign, digits, optional decimal point and fraction.
bool F_IsNumeric(const QString& text);

// The integer value of a box: rounded to nearest, halves to even; 1 (resp. 0) when the
// trimmed text is empty or not numeric. Throws Zel_Overflow outside -32768..32767.
std::int16_t F_ChkInt1(const QString& text);
std::int16_t F_ChkInt0(const QString& text);
