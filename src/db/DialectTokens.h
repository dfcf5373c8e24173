#pragma once

// The clause dialect's tokenizer; used by the dialect's own files only.

#include <QString>
#include <QVector>

namespace zel_dialect {

enum class Tok { Ident, Number, String, Param, Op, End };

struct Token {
    Tok type;
    QString text;
};

// Splits a clause into tokens ending with one End. A number ends at its first non-digit, so "03AND"
// is 03 then AND. False on anything outside the dialect: separators, comments, brackets, other operators.
bool Tokenize(const QString& text, QVector<Token>& out);

} // namespace zel_dialect
