/*
 * Splits a clause into tokens in one left-to-right pass, choosing each token by its first
 * character, and ends the list with an End token so the parser always has a current token to look
 * at.
 */
#include "DialectTokens.h"

using namespace Qt::StringLiterals;

namespace zel_dialect {

namespace {
bool isBlank(QChar c)
{
    // Only these four ASCII blanks separate tokens; any other white space reaches the final branch
    // and refuses the clause.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isAsciiDigit(QChar c)
{
    // Unlike QChar::isDigit, this accepts only 0 to 9, so digits of other scripts cannot start a
    // number.
    return c >= u'0' && c <= u'9';
}
} // namespace

bool Tokenize(const QString& text, QVector<Token>& out)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (isBlank(c)) {
            ++i;
        } else if (isAsciiDigit(c)) {
            const qsizetype start = i;
            while (i < n && isAsciiDigit(text[i])) {
                ++i;
            }
            out.push_back({Tok::Number, text.mid(start, i - start)});
        } else if (c == u'\'') {
            // A string runs to the next quote, with no escape, so a quoted text can never hold a
            // quote; an unclosed quote refuses the clause.
            const qsizetype end = text.indexOf(u'\'', i + 1);
            if (end < 0) {
                return false;
            }
            out.push_back({Tok::String, text.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == u'?') {
            out.push_back({Tok::Param, u"?"_s});
            ++i;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_')) {
                ++i;
            }
            out.push_back({Tok::Ident, text.mid(start, i - start)});
        } else if ((c == u'>' || c == u'<') && i + 1 < n && text[i + 1] == u'=') {
            out.push_back({Tok::Op, text.mid(i, 2)});
            i += 2;
        } else if (c == u'=' || c == u'&' || c == u'(' || c == u')' || c == u',' || c == u'*' || c == u'-') {
            out.push_back({Tok::Op, QString(c)});
            ++i;
        } else {
            return false;
        }
    }
    out.push_back({Tok::End, {}});
    return true;
}

} // namespace zel_dialect
