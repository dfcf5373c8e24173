/*
 * Holds the two register configurations and the table access both name registers share.
 * RegisterTable builds each statement from the table and field names of its RegisterConfig. The
 * free functions carry the rules the screen checks before writing: F_NameText cleans a typed name,
 * F_NameTaken tests it against the last read rows, and F_NextId derives the new id from their
 * highest.
 */
#include "RegisterTable.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Names the person found on the first row of the use check, one who still belongs to the group.
QString personInUse(const Zel_Recordset& rows)
{
    QString name;
    rows.Get(u"na_name", name);
    return u"だれ？="_s + name + u"で使用されているため、削除できません｡"_s;
}

// The rows found are not needed: any use gives the same fixed refusal.
QString photoInUse(const Zel_Recordset&)
{
    return u"他で使用されているため、削除できません｡"_s;
}

} // namespace

const RegisterConfig& GroupRegisterConfig()
{
    // Static, so the reference returned outlives the NameRegister and RegisterTable that keep it.
    static const RegisterConfig config{
        .formName = u"Form_グループ登録"_s,
        .caption = u"グループ"_s,
        .table = u"グループDB"_s,
        .idField = u"gu_id"_s,
        .nameField = u"gu_name"_s,
        .nameBox = u"T_Gu_name"_s,
        .emptyMessage = u"グループ名を入力して下さい。"_s,
        .duplicateMessage = u"同一グループ名があるため、登録できません。"_s,
        .endQuestion = u"グループ名が登録されてません。　終了しますか。"_s,
        .useSelect = u"na_name"_s,
        .useFrom = u"名前DB"_s,
        .useWhere = u"na_guid="_s,
        .inUseMessage = &personInUse,
        .newResetsCaption = false,
        .hideDeleteFlag = &G_FromInputGroup,
    };
    return config;
}

const RegisterConfig& WhatRegisterConfig()
{
    static const RegisterConfig config{
        .formName = u"Form_場所登録"_s,
        .caption = u"なに"_s,
        .table = u"場所DB"_s,
        .idField = u"ba_id"_s,
        .nameField = u"ba_name"_s,
        .nameBox = u"T_Ba_Name"_s,
        .emptyMessage = u"なに？を入力して下さい。"_s,
        .duplicateMessage = u"同一なに？名があるため、登録できません。"_s,
        .endQuestion = u"なに？が登録されてません。　終了しますか。"_s,
        .useSelect = u"Ka_yy"_s,
        .useFrom = u"管理DB"_s,
        .useWhere = u"ka_baid="_s,
        .inUseMessage = &photoInUse,
        .newResetsCaption = true,
        .hideDeleteFlag = &G_FromInputWhat,
    };
    return config;
}

bool F_NameTaken(const QVector<RegisterEntry>& entries, const QString& name,
                 std::optional<std::int32_t> ownId)
{
    for (const RegisterEntry& entry : entries) {
        // A none ownId never equals an entry's id, so every entry is compared; with ownId 3,
        // renaming entry 3 to its own name is not a clash.
        if (entry.id != ownId && entry.name == name) {
            return true;
        }
    }
    return false;
}

QString F_NameText(const QString& typed)
{
    QString name;
    name.reserve(typed.size());
    // Control characters are dropped before trimming, so "a b", a tab, "c" and a line break become
    // "a bc" with the inner space kept; the line and paragraph separators are not in the control
    // category and are tested separately.
    for (const QChar c : typed) {
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator &&
            c != QChar::ParagraphSeparator) {
            name += c;
        }
    }
    return name.trimmed();
}

std::optional<Int16> F_NextId(Int16 highest)
{
    // Highest 41 gives 42; at the Int16 maximum, which Read also uses as the clamp for larger ids,
    // there is no next id.
    if (highest >= std::numeric_limits<Int16>::max()) {
        return std::nullopt;
    }
    return static_cast<Int16>(highest + 1);
}

bool RegisterTable::Read(RegisterRows& rows) const
{
    // Reset first, so a failed read leaves rows empty and highest 0.
    rows = {};
    Zel_Recordset rec;
    // Sorted by the name field so the entries and the list filled from them share row numbers,
    // which chosenId relies on.
    if (!m_db.F_MDBSelect(rec, u"*"_s, m_config.table, QString(), m_config.nameField)) {
        return false;
    }
    for (const Zel_Recordset& row : rec) {
        RegisterEntry entry;
        row.Get(m_config.idField, entry.id);
        row.Get(m_config.nameField, entry.name);
        // Ids beyond 16 bits cannot be raised past; the next new id is refused instead.
        if (entry.id > rows.highest) {
            rows.highest =
                static_cast<Int16>(std::min<std::int32_t>(entry.id, std::numeric_limits<Int16>::max()));
        }
        rows.entries.push_back(entry);
    }
    return true;
}

bool RegisterTable::Insert(Int16 id, const QString& name)
{
    return m_db.F_MDBInsert(m_config.table, m_config.idField + u","_s + m_config.nameField, u"?,?"_s,
                            {static_cast<int>(id), name});
}

bool RegisterTable::Rename(std::int32_t id, const QString& name)
{
    return m_db
        .F_MDBUpdate(m_config.table, m_config.nameField + u"=?"_s,
                     m_config.idField + u"= "_s + QString::number(id), {name})
        .One();
}

bool RegisterTable::Remove(std::int32_t id)
{
    return m_db.F_MDBDelete(m_config.table, m_config.idField + u"="_s + QString::number(id));
}

UseResult RegisterTable::CheckUse(std::int32_t id, QString& message) const
{
    Zel_Recordset rec;
    // The id is appended to useWhere, so deleting what id 7 asks for ka_baid=7; only whether rows
    // exist and the first row matter.
    if (!m_db.F_MDBSelect(rec, m_config.useSelect, m_config.useFrom, m_config.useWhere + QString::number(id),
                          QString())) {
        return UseResult::ReadFailed;
    }
    // Any row at all means in use; message is left untouched on Free and ReadFailed.
    if (rec.RecordCount() == 0) {
        return UseResult::Free;
    }
    message = m_config.inUseMessage(rec);
    return UseResult::InUse;
}
