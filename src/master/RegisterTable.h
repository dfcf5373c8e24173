#pragma once

// The list behind a name register (groups, whats): its table, its texts and the rules on its
// names and ids. Nothing here touches a widget.

#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// Everything in which the group register and the what register differ.
struct RegisterConfig {
    QString formName; // objectName of the screen
    QString caption;
    QString table;
    QString idField;
    QString nameField;
    QString nameBox; // objectName of the name box
    QString emptyMessage;
    QString duplicateMessage;
    QString endQuestion;
    // Use check before deleting: select useSelect from useFrom where useWhere + id.
    QString useSelect;
    QString useFrom;
    QString useWhere;
    // The refusal shown when the use check finds rows; rows stands on its first row.
    QString (*inUseMessage)(const Zel_Recordset& rows) = nullptr;
    // The what register turns 引用登録 back into 新規登録 after a new entry; the group register does not.
    bool newResetsCaption = false;
    // Set to 1 by the opener when deleting is not allowed from where it was opened.
    const Int16* hideDeleteFlag = nullptr;
};

const RegisterConfig& GroupRegisterConfig();
const RegisterConfig& WhatRegisterConfig();

struct RegisterEntry {
    std::int32_t id = 0;
    QString name;
};

// The rows of the last refresh in name order, and the highest id among them (0 for none).
struct RegisterRows {
    QVector<RegisterEntry> entries;
    Int16 highest = 0;
};

// True when an entry other than ownId carries exactly this name (case- and width-sensitive).
bool F_NameTaken(const QVector<RegisterEntry>& entries, const QString& name,
                 std::optional<std::int32_t> ownId = std::nullopt);

// A name as typed, made one line: control characters (a pasted line break, a tab) are dropped and
// the ends trimmed. Every register stores names this way.
QString F_NameText(const QString& typed);

// The id for a new entry: one above the highest; none once the 16-bit ids are used up.
std::optional<Int16> F_NextId(Int16 highest);

enum class UseResult { Free, InUse, ReadFailed };

// The register's statements on its own connection. Names travel as bound values.
class RegisterTable {
public:
    RegisterTable(const RegisterConfig& config, Zel_DBAccess& db) : m_config(config), m_db(db) {}

    // False when the read failed; rows is then empty.
    bool Read(RegisterRows& rows) const;
    bool Insert(Int16 id, const QString& name);
    bool Rename(std::int32_t id, const QString& name);
    bool Remove(std::int32_t id);
    // InUse fills message with the refusal to show.
    UseResult CheckUse(std::int32_t id, QString& message) const;

private:
    const RegisterConfig& m_config;
    Zel_DBAccess& m_db;
};
