#pragma once

#include "Catalogue.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// A clause text of the album's statement dialect turned into one SQLite statement.
// Every literal of the clause travels as a bound value, so no clause value can change the statement.
struct Zel_Statement {
    QString sql;
    QVariantList binds;
    const TableDef* table = nullptr;
};

// Deepest nesting of parentheses a condition may use. SQLite's own parser gives up not far beyond.
inline constexpr int kDialectMaxNesting = 32;

// Each returns nothing when a clause lies outside the dialect: an unknown table or field, another
// function, a statement separator, a comment, a subquery, a join, a value the field cannot hold,
// a bound value that is not what the field or comparison expects, nesting past kDialectMaxNesting,
// or a count of ? placeholders that differs from the values given; error, when given, says why.
std::optional<Zel_Statement> Zel_TranslateSelect(const QString& select, const QString& from,
                                                 const QString& where, const QString& order,
                                                 const QVariantList& binds = {}, QString* error = nullptr);
std::optional<Zel_Statement> Zel_TranslateInsert(const QString& from, const QString& fields,
                                                 const QString& values, const QVariantList& binds = {},
                                                 QString* error = nullptr);
std::optional<Zel_Statement> Zel_TranslateUpdate(const QString& from, const QString& set,
                                                 const QString& where, const QVariantList& binds = {},
                                                 QString* error = nullptr);
std::optional<Zel_Statement> Zel_TranslateDelete(const QString& from, const QString& where,
                                                 const QVariantList& binds = {}, QString* error = nullptr);
