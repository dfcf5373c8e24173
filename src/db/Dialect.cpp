#include "Dialect.h"

#include "Zel_Chk.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

enum class Tok { Ident, Number, String, Param, Op, End };

struct Token {
    Tok type;
    QString text;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits a clause into tokens. A number ends at its first non-digit, so "03AND" is 03 then AND.
bool tokenize(const QString& text, QVector<Token>& out)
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
            return false; // separators, comments, brackets and every other operator
        }
    }
    out.push_back({Tok::End, {}});
    return true;
}

enum class Kind { Number, Text, Date, Bool, Null };

struct Expr {
    QString sql;
    Kind kind;
    qsizetype bindIndex = -1; // a single bound value, which a comparison may need to convert
    bool digitText = false;   // made by Format or &: compares with a bare number as a number
};

QString quoted(const QString& name)
{
    return u"\""_s + name + u"\""_s;
}

std::optional<QString> isoDate(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() && d.year() >= 100 ? std::optional(d.toString(Qt::ISODate)) : std::nullopt;
    }
    static const QRegularExpression form(u"^\\s*(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,2})\\s*$"_s);
    const auto match = form.match(value.toString());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate d(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return d.isValid() && d.year() >= 100 ? std::optional(d.toString(Qt::ISODate)) : std::nullopt;
}

// Integer fields hold 16-bit values, which is what every reader expects of them.
std::optional<QVariant> inInt16Range(double value)
{
    if (value < -32768.0 || value > 32767.0) {
        return std::nullopt;
    }
    return QVariant(static_cast<qlonglong>(value));
}

// The value a field of the given kind receives, as the album has always converted them:
// quoted digits become numbers, a quoted empty text leaves an integer field empty, "y/m/d" is a date.
std::optional<QVariant> convertForField(FieldKind kind, const QVariant& value)
{
    if (value.isNull()) {
        return QVariant();
    }
    const bool isText = value.typeId() == QMetaType::QString;
    switch (kind) {
    case FieldKind::Integer:
        if (isText) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty()) {
                return QVariant();
            }
            if (!F_IsNumeric(t)) {
                return std::nullopt;
            }
            return inInt16Range(std::nearbyint(t.toDouble()));
        }
        if (value.typeId() == QMetaType::QDate) {
            return std::nullopt;
        }
        return inInt16Range(std::nearbyint(value.toDouble()));
    case FieldKind::Text: {
        const QString t =
            value.typeId() == QMetaType::QDate ? value.toDate().toString(u"yyyy/MM/dd"_s) : value.toString();
        if (t.size() > 255) {
            return std::nullopt;
        }
        return QVariant(t);
    }
    case FieldKind::Date:
        if (auto iso = isoDate(value)) {
            return QVariant(*iso);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

class Parser {
public:
    Parser(const TableDef& table, const QVariantList& userBinds, QVariantList& binds)
        : m_table(table), m_userBinds(userBinds), m_binds(binds)
    {
    }

    bool load(const QString& clause)
    {
        m_tokens.clear();
        m_pos = 0;
        return tokenize(clause, m_tokens);
    }
    bool atEnd() const { return m_tokens[m_pos].type == Tok::End; }
    bool allBindsUsed() const { return m_nextUserBind == m_userBinds.size(); }

    // A whole condition: comparisons joined by AND and OR, AND binding more strongly.
    std::optional<QString> condition()
    {
        auto e = orExpr();
        if (!e || e->kind != Kind::Bool || !atEnd()) {
            return std::nullopt;
        }
        return e->sql;
    }

    // "*" or a list of fields, for the select list.
    std::optional<QString> selectList()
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
            names << quoted(f->name);
        }
        return names.join(u", "_s);
    }

    // A comma-separated list of fields; with allowRepeats false a field may appear once only.
    std::optional<QVector<const FieldDef*>> fieldList(bool allowRepeats)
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

    // One literal value or ? placeholder, converted for the field it is given to.
    bool value(const FieldDef& target)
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
        auto converted = raw ? convertForField(target.kind, *raw) : std::nullopt;
        if (!converted) {
            return false;
        }
        m_binds << *converted;
        return true;
    }

    bool takeOp(QStringView op)
    {
        if (isOp(op)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    const FieldDef* field()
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

private:
    // The value of the next ? placeholder; a Boolean counts as -1 or 0, as True and False do.
    std::optional<QVariant> nextUserBind()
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

    bool isOp(QStringView op) const { return m_tokens[m_pos].type == Tok::Op && m_tokens[m_pos].text == op; }
    bool isKeyword(QStringView word) const
    {
        return m_tokens[m_pos].type == Tok::Ident &&
               m_tokens[m_pos].text.compare(word, Qt::CaseInsensitive) == 0;
    }

    // Digits with an optional leading minus; leading zeros do not count.
    std::optional<qlonglong> number()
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

    std::optional<Expr> orExpr()
    {
        auto left = andExpr();
        while (left && isKeyword(u"OR")) {
            ++m_pos;
            auto right = andExpr();
            if (!right || left->kind != Kind::Bool || right->kind != Kind::Bool) {
                return std::nullopt;
            }
            left = Expr{left->sql + u" OR "_s + right->sql, Kind::Bool};
        }
        return left;
    }

    std::optional<Expr> andExpr()
    {
        auto left = comparison();
        while (left && isKeyword(u"AND")) {
            ++m_pos;
            auto right = comparison();
            if (!right || left->kind != Kind::Bool || right->kind != Kind::Bool) {
                return std::nullopt;
            }
            left = Expr{left->sql + u" AND "_s + right->sql, Kind::Bool};
        }
        return left;
    }

    std::optional<Expr> comparison()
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
    bool comparable(Expr& left, Expr& right)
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
            auto iso = isoDate(m_binds[other.bindIndex]);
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

    // A text compared with a number: a digit text made by Format or & compares as a number; a quoted
    // or bound value must read as a number and then is one; any other text is a type mismatch.
    bool numberAgainstText(Expr& text)
    {
        if (text.digitText) {
            text.sql = u"CAST("_s + text.sql + u" AS NUMERIC)"_s;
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

    std::optional<Expr> concat()
    {
        auto left = primary();
        while (left && isOp(u"&")) {
            ++m_pos;
            auto right = primary();
            if (!right || left->kind == Kind::Bool || right->kind == Kind::Bool) {
                return std::nullopt;
            }
            Expr joined{u"("_s + asText(*left) + u" || "_s + asText(*right) + u")"_s, Kind::Text};
            joined.digitText = true;
            left = joined;
        }
        return left;
    }

    // & joins texts; an empty field joins as an empty text.
    static QString asText(const Expr& e)
    {
        const QString text = e.kind == Kind::Number ? u"CAST("_s + e.sql + u" AS TEXT)"_s : e.sql;
        return u"ifnull("_s + text + u", '')"_s;
    }

    Expr bind(const QVariant& value, Kind kind)
    {
        m_binds << value;
        return Expr{u"?"_s, kind, m_binds.size() - 1};
    }

    std::optional<Expr> primary()
    {
        const Token t = m_tokens[m_pos];
        if (takeOp(u"(")) {
            auto inner = orExpr();
            if (!inner || !takeOp(u")")) {
                return std::nullopt;
            }
            return Expr{u"("_s + inner->sql + u")"_s, inner->kind};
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
            const std::optional<QVariant> bound = nextUserBind();
            if (!bound) {
                return std::nullopt;
            }
            const QVariant& v = *bound;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                return bind(v, Kind::Number);
            case QMetaType::QDate: {
                auto iso = isoDate(v);
                return iso ? std::optional(bind(*iso, Kind::Date)) : std::nullopt;
            }
            default:
                return bind(v.isNull() ? QVariant() : QVariant(v.toString()),
                            v.isNull() ? Kind::Null : Kind::Text);
            }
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
        const Kind kind = f->kind == FieldKind::Integer ? Kind::Number
                          : f->kind == FieldKind::Text  ? Kind::Text
                                                        : Kind::Date;
        return Expr{quoted(f->name), kind};
    }

    // Format(integer field, '000…'): the field in decimal, zero-padded to the pattern's width.
    std::optional<Expr> format()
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
        static const QRegularExpression zeros(u"^0{1,10}$"_s);
        if (pattern.type != Tok::String || !zeros.match(pattern.text).hasMatch()) {
            return std::nullopt;
        }
        ++m_pos;
        if (!takeOp(u")")) {
            return std::nullopt;
        }
        Expr formatted{u"zel_format("_s + quoted(f->name) + u", '"_s + pattern.text + u"')"_s, Kind::Text};
        formatted.digitText = true;
        return formatted;
    }

    const TableDef& m_table;
    const QVariantList& m_userBinds;
    QVariantList& m_binds;
    QVector<Token> m_tokens;
    qsizetype m_pos = 0;
    qsizetype m_nextUserBind = 0;
};

const TableDef* tableOf(const QString& from)
{
    QVector<Token> tokens;
    if (!tokenize(from, tokens) || tokens.size() != 2 || tokens[0].type != Tok::Ident) {
        return nullptr;
    }
    return Zel_FindTable(tokens[0].text);
}

// Appends " WHERE …" for a non-empty condition clause.
bool appendWhere(Parser& parser, const QString& where, QString& sql)
{
    if (where.isEmpty()) {
        return true;
    }
    if (!parser.load(where)) {
        return false;
    }
    auto condition = parser.condition();
    if (!condition) {
        return false;
    }
    sql += u" WHERE "_s + *condition;
    return true;
}

std::optional<Zel_Statement> finish(const Parser& parser, Zel_Statement statement)
{
    if (!parser.allBindsUsed()) {
        return std::nullopt;
    }
    return statement;
}

} // namespace

std::optional<Zel_Statement> Zel_TranslateSelect(const QString& select, const QString& from,
                                                 const QString& where, const QString& order,
                                                 const QVariantList& binds)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return std::nullopt;
    }
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(select)) {
        return std::nullopt;
    }
    auto columns = parser.selectList();
    if (!columns) {
        return std::nullopt;
    }
    st.sql = u"SELECT "_s + *columns + u" FROM "_s + quoted(st.table->name);
    if (!appendWhere(parser, where, st.sql)) {
        return std::nullopt;
    }
    if (!order.isEmpty()) {
        if (!parser.load(order)) {
            return std::nullopt;
        }
        auto fields = parser.fieldList(true);
        if (!fields) {
            return std::nullopt;
        }
        // Unary + keeps each value and its collation but stops SQLite from walking an index for the
        // order: over many rows, a seek per row costs far more than scanning and sorting.
        QStringList names;
        for (const FieldDef* f : *fields) {
            names << u"+"_s + quoted(f->name);
        }
        st.sql += u" ORDER BY "_s + names.join(u", "_s);
    }
    return finish(parser, std::move(st));
}

std::optional<Zel_Statement> Zel_TranslateInsert(const QString& from, const QString& fields,
                                                 const QString& values, const QVariantList& binds)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return std::nullopt;
    }
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(fields)) {
        return std::nullopt;
    }
    auto targets = parser.fieldList(false);
    if (!targets || !parser.load(values)) {
        return std::nullopt;
    }
    QStringList names;
    QStringList slots;
    for (qsizetype i = 0; i < targets->size(); ++i) {
        if ((i > 0 && !parser.takeOp(u",")) || !parser.value(*targets->at(i))) {
            return std::nullopt;
        }
        names << quoted(targets->at(i)->name);
        slots << u"?"_s;
    }
    if (!parser.atEnd()) {
        return std::nullopt;
    }
    st.sql = u"INSERT INTO "_s + quoted(st.table->name) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s +
             slots.join(u", "_s) + u")"_s;
    return finish(parser, std::move(st));
}

std::optional<Zel_Statement> Zel_TranslateUpdate(const QString& from, const QString& set,
                                                 const QString& where, const QVariantList& binds)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return std::nullopt;
    }
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(set)) {
        return std::nullopt;
    }
    QStringList assignments;
    QVector<const FieldDef*> seen;
    do {
        const FieldDef* f = parser.field();
        if (!f || seen.contains(f) || !parser.takeOp(u"=") || !parser.value(*f)) {
            return std::nullopt;
        }
        seen << f;
        assignments << quoted(f->name) + u" = ?"_s;
    } while (parser.takeOp(u","));
    if (!parser.atEnd()) {
        return std::nullopt;
    }
    st.sql = u"UPDATE "_s + quoted(st.table->name) + u" SET "_s + assignments.join(u", "_s);
    if (!appendWhere(parser, where, st.sql)) {
        return std::nullopt;
    }
    return finish(parser, std::move(st));
}

std::optional<Zel_Statement> Zel_TranslateDelete(const QString& from, const QString& where,
                                                 const QVariantList& binds)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return std::nullopt;
    }
    Parser parser(*st.table, binds, st.binds);
    st.sql = u"DELETE FROM "_s + quoted(st.table->name);
    if (!appendWhere(parser, where, st.sql)) {
        return std::nullopt;
    }
    return finish(parser, std::move(st));
}
