#include "DialectParser.h"

#include "Dialect.h"
#include "DialectValues.h"
#include "Zel_Chk.h"

using namespace Qt::StringLiterals;

namespace zel_dialect {

QString Quoted(const QString& name)
{
    return u"\""_s + name + u"\""_s;
}

bool Parser::load(const QString& clause)
{
    m_tokens.clear();
    m_pos = 0;
    m_depth = 0;
    return Tokenize(clause, m_tokens);
}

std::optional<QString> Parser::condition()
{
    auto e = logical();
    if (!e || e->kind != Kind::Bool || !atEnd()) {
        return std::nullopt;
    }
    return e->sql;
}

std::optional<QString> Parser::selectList()
{
    if (isOp(u"*")) {
        ++m_pos;
        return atEnd() ? std::optional(u"*"_s) : std::nullopt;
    }
    auto fields = fieldList(true);
    if (!fields) {
        return std::nullopt;
    }
    QStringList names;
    for (const FieldDef* f : *fields) {
        names << Quoted(f->name);
    }
    return names.join(u", "_s);
}

std::optional<QVector<const FieldDef*>> Parser::fieldList(bool allowRepeats)
{
    QVector<const FieldDef*> fields;
    do {
        const FieldDef* f = field();
        if (!f || (!allowRepeats && fields.contains(f))) {
            return std::nullopt;
        }
        fields << f;
    } while (takeOp(u","));
    if (!atEnd()) {
        return std::nullopt;
    }
    return fields;
}

bool Parser::value(const FieldDef& target)
{
    std::optional<QVariant> raw;
    const Token& t = m_tokens[m_pos];
    if (t.type == Tok::Number || isOp(u"-")) {
        if (auto n = number()) {
            raw = QVariant(*n);
        }
    } else if (t.type == Tok::String) {
        ++m_pos;
        raw = QVariant(t.text);
    } else if (t.type == Tok::Param) {
        ++m_pos;
        raw = nextUserBind();
    } else if (isKeyword(u"True") || isKeyword(u"False")) {
        raw = QVariant(isKeyword(u"True") ? -1LL : 0LL);
        ++m_pos;
    }
    auto converted = raw ? ConvertForField(target.kind, *raw) : std::nullopt;
    if (!converted) {
        return false;
    }
    m_binds << *converted;
    return true;
}

bool Parser::takeOp(QStringView op)
{
    if (isOp(op)) {
        ++m_pos;
        return true;
    }
    return false;
}

const FieldDef* Parser::field()
{
    const Token& t = m_tokens[m_pos];
    if (t.type != Tok::Ident) {
        return nullptr;
    }
    const FieldDef* f = m_table.field(t.text);
    if (f) {
        ++m_pos;
    }
    return f;
}

// The value of the next ? placeholder; a Boolean counts as -1 or 0, as True and False do.
std::optional<QVariant> Parser::nextUserBind()
{
    if (m_nextUserBind >= m_userBinds.size()) {
        return std::nullopt;
    }
    QVariant v = m_userBinds[m_nextUserBind++];
    if (v.typeId() == QMetaType::Bool) {
        v = v.toBool() ? -1LL : 0LL;
    }
    return v;
}

bool Parser::isOp(QStringView op) const
{
    return m_tokens[m_pos].type == Tok::Op && m_tokens[m_pos].text == op;
}

bool Parser::isKeyword(QStringView word) const
{
    return m_tokens[m_pos].type == Tok::Ident && m_tokens[m_pos].text.compare(word, Qt::CaseInsensitive) == 0;
}

// Digits with an optional leading minus; leading zeros do not count.
std::optional<qlonglong> Parser::number()
{
    const bool negative = takeOp(u"-");
    const Token& t = m_tokens[m_pos];
    if (t.type != Tok::Number) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = t.text.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    ++m_pos;
    return negative ? -n : n;
}

// Comparisons joined by AND and OR in one loop. SQLite gives AND and OR the same precedence as the
// dialect, so the text passes through as it stands, and a chain of any length is built in linear time.
std::optional<Expr> Parser::logical()
{
    auto first = comparison();
    if (!first || !(isKeyword(u"AND") || isKeyword(u"OR"))) {
        return first;
    }
    if (first->kind != Kind::Bool) {
        return std::nullopt;
    }
    QString sql = std::move(first->sql);
    while (isKeyword(u"AND") || isKeyword(u"OR")) {
        const bool isAnd = isKeyword(u"AND");
        ++m_pos;
        auto next = comparison();
        if (!next || next->kind != Kind::Bool) {
            return std::nullopt;
        }
        sql += isAnd ? u" AND "_s : u" OR "_s;
        sql += next->sql;
    }
    return Expr{std::move(sql), Kind::Bool};
}

std::optional<Expr> Parser::comparison()
{
    auto left = concat();
    if (!left) {
        return std::nullopt;
    }
    QString op;
    for (const char16_t* candidate : {u"=", u">=", u"<="}) {
        if (isOp(candidate)) {
            op = QString::fromUtf16(candidate);
        }
    }
    if (op.isEmpty()) {
        return left;
    }
    ++m_pos;
    auto right = concat();
    if (!right || !comparable(*left, *right)) {
        return std::nullopt;
    }
    return Expr{left->sql + u' ' + op + u' ' + right->sql, Kind::Bool};
}

// Makes both sides compare as the album expects: a digit text against a number as numbers,
// a date field against a "y/m/d" text as dates.
bool Parser::comparable(Expr& left, Expr& right)
{
    if (left.kind == Kind::Bool || right.kind == Kind::Bool) {
        return false;
    }
    if (left.kind == Kind::Date || right.kind == Kind::Date) {
        Expr& other = left.kind == Kind::Date ? right : left;
        if (other.kind == Kind::Date || other.kind == Kind::Null) {
            return true;
        }
        if (other.kind != Kind::Text || other.bindIndex < 0) {
            return false;
        }
        auto iso = IsoDate(m_binds[other.bindIndex]);
        if (!iso) {
            return false;
        }
        m_binds[other.bindIndex] = *iso;
        return true;
    }
    if (left.kind == Kind::Text && right.kind == Kind::Number) {
        return numberAgainstText(left);
    }
    if (left.kind == Kind::Number && right.kind == Kind::Text) {
        return numberAgainstText(right);
    }
    return true;
}

// A text compared with a number: a text made by Format or & compares as a number when, row by row,
// it is wholly digits (else the statement fails with a type mismatch); a quoted or bound value must
// read as a number and then is one; any other text is a type mismatch.
bool Parser::numberAgainstText(Expr& text)
{
    if (text.joined) {
        text.sql = u"zel_number("_s + text.sql + u")"_s;
        return true;
    }
    if (text.bindIndex < 0) {
        return false;
    }
    const QString value = m_binds[text.bindIndex].toString();
    if (!F_IsNumeric(value)) {
        return false;
    }
    m_binds[text.bindIndex] = value.trimmed().toDouble();
    return true;
}

// & joins texts: one empty operand joins as an empty text, all of them empty give an empty result.
// The whole chain becomes one call, so a long chain costs linear time and no nesting.
std::optional<Expr> Parser::concat()
{
    auto first = primary();
    if (!first || !isOp(u"&")) {
        return first;
    }
    if (first->kind == Kind::Bool) {
        return std::nullopt;
    }
    QString sql = u"zel_concat("_s + first->sql;
    while (takeOp(u"&")) {
        auto next = primary();
        if (!next || next->kind == Kind::Bool) {
            return std::nullopt;
        }
        sql += u", "_s + next->sql;
    }
    Expr joined{sql + u")"_s, Kind::Text};
    joined.joined = true;
    return joined;
}

Expr Parser::bind(const QVariant& value, Kind kind)
{
    m_binds << value;
    return Expr{u"?"_s, kind, m_binds.size() - 1};
}

// A ? placeholder's value in a condition: a finite number, a date, a text or nothing; every other
// type is refused rather than read as 0 or as some text.
std::optional<Expr> Parser::boundValue()
{
    const std::optional<QVariant> bound = nextUserBind();
    if (!bound) {
        return std::nullopt;
    }
    const QVariant& v = *bound;
    if (v.isNull()) {
        return bind(QVariant(), Kind::Null);
    }
    if (v.typeId() == QMetaType::QString) {
        return bind(v, Kind::Text);
    }
    if (v.typeId() == QMetaType::QDate) {
        auto iso = IsoDate(v);
        return iso ? std::optional(bind(*iso, Kind::Date)) : std::nullopt;
    }
    if (FiniteNumber(v)) {
        return bind(v, Kind::Number);
    }
    return std::nullopt;
}

std::optional<Expr> Parser::primary()
{
    const Token t = m_tokens[m_pos];
    if (takeOp(u"(")) {
        // Every level costs stack here and in SQLite's parser; refuse before either runs out.
        if (++m_depth > kDialectMaxNesting) {
            m_error = u"nesting deeper than %1 levels"_s.arg(kDialectMaxNesting);
            return std::nullopt;
        }
        auto inner = logical();
        --m_depth;
        if (!inner || !takeOp(u")")) {
            return std::nullopt;
        }
        inner->sql = u"("_s + inner->sql + u")"_s;
        inner->bindIndex = -1;
        return inner;
    }
    if (t.type == Tok::Number || isOp(u"-")) {
        auto n = number();
        return n ? std::optional(Expr{QString::number(*n), Kind::Number}) : std::nullopt;
    }
    if (t.type == Tok::String) {
        ++m_pos;
        return bind(t.text, Kind::Text);
    }
    if (t.type == Tok::Param) {
        ++m_pos;
        return boundValue();
    }
    if (t.type != Tok::Ident) {
        return std::nullopt;
    }
    if (isKeyword(u"True") || isKeyword(u"False")) {
        ++m_pos;
        return Expr{t.text.compare(u"True"_s, Qt::CaseInsensitive) == 0 ? u"-1"_s : u"0"_s, Kind::Number};
    }
    if (isKeyword(u"Format")) {
        return format();
    }
    const FieldDef* f = field();
    if (!f || isOp(u"(")) {
        return std::nullopt;
    }
    const Kind kind = f->kind == FieldKind::Integer || f->kind == FieldKind::Long ? Kind::Number
                      : f->kind == FieldKind::Date                                ? Kind::Date
                                                                                  : Kind::Text;
    return Expr{Quoted(f->name), kind};
}

// Format(integer field, '000…'): the field in decimal, zero-padded to the pattern's width. The
// pattern is checked whole and travels as its width, so no quoted text reaches the statement.
std::optional<Expr> Parser::format()
{
    ++m_pos;
    if (!takeOp(u"(")) {
        return std::nullopt;
    }
    const FieldDef* f = field();
    if (!f || f->kind != FieldKind::Integer || !takeOp(u",")) {
        return std::nullopt;
    }
    const Token pattern = m_tokens[m_pos];
    const bool zeros = pattern.type == Tok::String && !pattern.text.isEmpty() && pattern.text.size() <= 10 &&
                       pattern.text.count(u'0') == pattern.text.size();
    if (!zeros) {
        return std::nullopt;
    }
    ++m_pos;
    if (!takeOp(u")")) {
        return std::nullopt;
    }
    Expr formatted{u"zel_format("_s + Quoted(f->name) + u", "_s + QString::number(pattern.text.size()) +
                       u")"_s,
                   Kind::Text};
    formatted.joined = true;
    return formatted;
}

} // namespace zel_dialect
