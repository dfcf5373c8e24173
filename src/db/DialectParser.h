#pragma once

// The clause dialect's parser; used by the dialect's own files only.

#include "Catalogue.h"
#include "DialectTokens.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace zel_dialect {

enum class Kind { Number, Text, Date, Bool, Null };

struct Expr {
    QString sql;
    Kind kind;
    qsizetype bindIndex = -1; // a single bound value, which a comparison may need to convert
    bool joined = false;      // made by Format or &: compares with a number only when wholly digits
};

// Reads clauses of one table, one after another (select list, where, order), appending every
// value it meets to binds and taking the caller's values for the ? placeholders in order.
class Parser {
public:
    Parser(const TableDef& table, const QVariantList& userBinds, QVariantList& binds)
        : m_table(table), m_userBinds(userBinds), m_binds(binds)
    {
    }

    bool load(const QString& clause);
    bool atEnd() const { return m_tokens[m_pos].type == Tok::End; }
    bool allBindsUsed() const { return m_nextUserBind == m_userBinds.size(); }
    // Why the last refusal happened, when more can be said than "outside the dialect".
    QString error() const { return m_error; }

    // A whole condition: comparisons joined by AND and OR, AND binding more strongly.
    std::optional<QString> condition();
    // "*" or a list of fields, for the select list.
    std::optional<QString> selectList();
    // A comma-separated list of fields; with allowRepeats false a field may appear once only.
    std::optional<QVector<const FieldDef*>> fieldList(bool allowRepeats);
    // One literal value or ? placeholder, converted for the field it is given to.
    bool value(const FieldDef& target);
    bool takeOp(QStringView op);
    const FieldDef* field();

private:
    std::optional<QVariant> nextUserBind();
    bool isOp(QStringView op) const;
    bool isKeyword(QStringView word) const;
    std::optional<qlonglong> number();
    std::optional<Expr> logical();
    std::optional<Expr> comparison();
    bool comparable(Expr& left, Expr& right);
    bool numberAgainstText(Expr& text);
    std::optional<Expr> concat();
    Expr bind(const QVariant& value, Kind kind);
    std::optional<Expr> boundValue();
    std::optional<Expr> primary();
    std::optional<Expr> format();

    const TableDef& m_table;
    const QVariantList& m_userBinds;
    QVariantList& m_binds;
    QVector<Token> m_tokens;
    qsizetype m_pos = 0;
    qsizetype m_nextUserBind = 0;
    int m_depth = 0;
    QString m_error;
};

QString Quoted(const QString& name);

} // namespace zel_dialect
