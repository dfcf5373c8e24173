/*
 * Translates statements given in parts (field list, table, condition, order or values) into
 * parameterised SQLite text for a single catalogue table. Each entry point finds the table and
 * then loads each part in turn into one Parser, which checks names against that table. The parser
 * is built with the caller's binds and the statement's own bind list. When the parser refuses a
 * part, or binds are left unused, the result is nullopt, and the reason goes to error when it is
 * given.
 */
#include "Dialect.h"

#include "DialectParser.h"

using namespace Qt::StringLiterals;
using namespace zel_dialect;

namespace {

const TableDef* tableOf(const QString& from)
{
    QVector<Token> tokens;
    // The from part must tokenize to exactly two tokens, the first an identifier, which is looked
    // up case-insensitively in the catalogue; anything else gives null.
    if (!Tokenize(from, tokens) || tokens.size() != 2 || tokens[0].type != Tok::Ident) {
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
    // load replaces the parser's input but keeps its bind state, so one parser can take clause
    // after clause.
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

// Nothing, with the reason in error, when the parser refused the clause.
std::optional<Zel_Statement> refuse(const Parser* parser, QString* error, const QString& otherwise)
{
    // The parser's own message is preferred; otherwise the fallback text is used. A null error
    // pointer is allowed.
    if (error) {
        *error = parser && !parser->error().isEmpty() ? parser->error() : otherwise;
    }
    return std::nullopt;
}

std::optional<Zel_Statement> refuse(const Parser& parser, QString* error)
{
    return refuse(&parser, error, u"the clause lies outside the dialect"_s);
}

std::optional<Zel_Statement> noTable(QString* error)
{
    return refuse(nullptr, error, u"no such table"_s);
}

std::optional<Zel_Statement> finish(const Parser& parser, Zel_Statement statement, QString* error)
{
    // A statement that used fewer values than it was given is refused, not run with extras.
    if (!parser.allBindsUsed()) {
        return refuse(nullptr, error, u"more values than placeholders"_s);
    }
    return statement;
}

QString fieldNames(const QVector<const FieldDef*>& fields)
{
    QStringList names;
    for (const FieldDef* f : fields) {
        names << Quoted(f->name);
    }
    return names.join(u", "_s);
}

} // namespace

std::optional<Zel_Statement> Zel_TranslateSelect(const QString& select, const QString& from,
                                                 const QString& where, const QString& order,
                                                 const QVariantList& binds, QString* error)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return noTable(error);
    }
    // The parts are parsed in the order they appear in the SQL text, so the bound values follow
    // the order of their ?.
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(select)) {
        return refuse(parser, error);
    }
    auto columns = parser.selectList();
    if (!columns) {
        return refuse(parser, error);
    }
    st.sql = u"SELECT "_s + *columns + u" FROM "_s + Quoted(st.table->name);
    if (!appendWhere(parser, where, st.sql)) {
        return refuse(parser, error);
    }
    if (!order.isEmpty()) {
        if (!parser.load(order)) {
            return refuse(parser, error);
        }
        auto fields = parser.fieldList(true);
        if (!fields) {
            return refuse(parser, error);
        }
        // Unary + keeps each value and its collation but stops SQLite from walking an index for the
        // order: over many rows, a seek per row costs far more than scanning and sorting.
        QStringList names;
        // Names come from the catalogue's FieldDef, so an order written in another letter case
        // comes out in the catalogue's spelling.
        for (const FieldDef* f : *fields) {
            names << u"+"_s + Quoted(f->name);
        }
        st.sql += u" ORDER BY "_s + names.join(u", "_s);
    }
    return finish(parser, std::move(st), error);
}

std::optional<Zel_Statement> Zel_TranslateInsert(const QString& from, const QString& fields,
                                                 const QString& values, const QVariantList& binds,
                                                 QString* error)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return noTable(error);
    }
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(fields)) {
        return refuse(parser, error);
    }
    auto targets = parser.fieldList(false);
    if (!targets || !parser.load(values)) {
        return refuse(parser, error);
    }
    QStringList slots;
    // Each target takes exactly one value, with a comma between values, and atEnd refuses any
    // surplus; two fields with two values give VALUES (?, ?).
    for (qsizetype i = 0; i < targets->size(); ++i) {
        if ((i > 0 && !parser.takeOp(u",")) || !parser.value(*targets->at(i))) {
            return refuse(parser, error);
        }
        slots << u"?"_s;
    }
    if (!parser.atEnd()) {
        return refuse(parser, error);
    }
    st.sql = u"INSERT INTO "_s + Quoted(st.table->name) + u" ("_s + fieldNames(*targets) + u") VALUES ("_s +
             slots.join(u", "_s) + u")"_s;
    return finish(parser, std::move(st), error);
}

std::optional<Zel_Statement> Zel_TranslateUpdate(const QString& from, const QString& set,
                                                 const QString& where, const QVariantList& binds,
                                                 QString* error)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return noTable(error);
    }
    Parser parser(*st.table, binds, st.binds);
    if (!parser.load(set)) {
        return refuse(parser, error);
    }
    QStringList assignments;
    QVector<const FieldDef*> seen;
    // do-while requires at least one assignment, and seen refuses a field that is set twice.
    do {
        const FieldDef* f = parser.field();
        if (!f || seen.contains(f) || !parser.takeOp(u"=") || !parser.value(*f)) {
            return refuse(parser, error);
        }
        seen << f;
        assignments << Quoted(f->name) + u" = ?"_s;
    } while (parser.takeOp(u","));
    if (!parser.atEnd()) {
        return refuse(parser, error);
    }
    st.sql = u"UPDATE "_s + Quoted(st.table->name) + u" SET "_s + assignments.join(u", "_s);
    if (!appendWhere(parser, where, st.sql)) {
        return refuse(parser, error);
    }
    return finish(parser, std::move(st), error);
}

std::optional<Zel_Statement> Zel_TranslateDelete(const QString& from, const QString& where,
                                                 const QVariantList& binds, QString* error)
{
    Zel_Statement st;
    st.table = tableOf(from);
    if (!st.table) {
        return noTable(error);
    }
    Parser parser(*st.table, binds, st.binds);
    // An empty where appends nothing, so the statement deletes every row of the table.
    st.sql = u"DELETE FROM "_s + Quoted(st.table->name);
    if (!appendWhere(parser, where, st.sql)) {
        return refuse(parser, error);
    }
    return finish(parser, std::move(st), error);
}
