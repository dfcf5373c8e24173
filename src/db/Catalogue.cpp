/*
 * Holds the album database's table definitions, built once on first use and kept for the rest of
 * the run, and turns them into SQLite statements. Each table gets its listed fields and then six
 * spare fields, three integer and three text, named from its prefix. Zel_SchemaSql creates a whole
 * new album: every table, then the indexes and the face trigger, and last the schema version. The
 * per-version statements for albums made earlier use the same column defaults, index definitions
 * and face table statements as a new album.
 */
#include "Catalogue.h"

using namespace Qt::StringLiterals;

namespace {

// For the prefix "ba" this appends ba_i_yobi1 to ba_i_yobi3 as Integer and ba_t_yobi1 to
// ba_t_yobi3 as Text, so the spares always come last in the column order.
void addSpares(TableDef& table, const QString& prefix)
{
    for (int i = 1; i <= 3; ++i) {
        table.fields.push_back({prefix + u"_i_yobi"_s + QString::number(i), FieldKind::Integer});
    }
    for (int i = 1; i <= 3; ++i) {
        table.fields.push_back({prefix + u"_t_yobi"_s + QString::number(i), FieldKind::Text});
    }
}

// The fields keep the order given, which becomes the column order of the CREATE TABLE statement.
TableDef makeTable(const QString& name, const QString& prefix,
                   std::initializer_list<std::pair<const char16_t*, FieldKind>> fields)
{
    TableDef table{name, {}};
    for (const auto& [field, kind] : fields) {
        table.fields.push_back({QString::fromUtf16(field), kind});
    }
    addSpares(table, prefix);
    return table;
}

QVector<TableDef> buildCatalogue()
{
    // One-letter aliases of the field kinds keep the lists below short.
    constexpr auto I = FieldKind::Integer;
    constexpr auto T = FieldKind::Text;
    constexpr auto D = FieldKind::Date;
    constexpr auto L = FieldKind::Long;
    constexpr auto M = FieldKind::Memo;
    QVector<TableDef> tables;
    tables << makeTable(u"管理DB"_s, u"ka"_s,
                        {{u"Ka_yy", I},
                         {u"Ka_mm", I},
                         {u"Ka_dd", I},
                         {u"ka_baid", I},
                         {u"ka_syaid", I},
                         {u"ka_keisiki", T},
                         {u"ka_taitol", T},
                         {u"ka_ok", T},
                         {u"ka_nameid", T},
                         {u"ka_hash", T},
                         {u"ka_kaiten", I}});
    tables << makeTable(u"場所DB"_s, u"ba"_s, {{u"ba_id", I}, {u"ba_name", T}});
    tables << makeTable(u"名前DB"_s, u"na"_s,
                        {{u"na_id", I},
                         {u"na_name", T},
                         {u"na_yy", I},
                         {u"na_mm", I},
                         {u"na_dd", I},
                         {u"na_sex", I},
                         {u"na_guid", I}});
    tables << makeTable(u"グループDB"_s, u"gu"_s, {{u"gu_id", I}, {u"gu_name", T}});
    // ge_ymd is the only Date field in the catalogue; sqlType stores it as TEXT.
    tables << makeTable(u"元号DB"_s, u"ge"_s, {{u"ge_name", T}, {u"ge_ymd", D}});
    tables << makeTable(
        u"条件DB"_s, u"J"_s,
        {{u"J_id", I},         {u"J_T_Add", T},         {u"J_T_When", I},        {u"J_Option1", I},
         {u"J_T_ym_y_st", I},  {u"J_T_ym_m_st", I},     {u"J_T_ym_y_ed", I},     {u"J_T_ym_m_ed", I},
         {u"J_T_y_y_st", I},   {u"J_T_y_y_ed", I},      {u"J_T_m_m_st", I},      {u"J_T_m_m_ed", I},
         {u"J_T_year_st", I},  {u"J_T_year_ed", I},     {u"J_T_siki_i1", I},     {u"J_T_siki_i2", I},
         {u"J_T_siki_i3", I},  {u"J_T_siki_i4", I},     {u"J_T_Where", I},       {u"J_L_doko_先", T},
         {u"J_T_Who", I},      {u"J_Option2", I},       {u"J_L_name_先", T},     {u"J_F_Or_And", I},
         {u"J_C_name_Age", I}, {u"J_T_name_Age_st", I}, {u"J_T_name_Age_ed", I}, {u"J_F_Sex", I},
         {u"J_T_okiniiri", I}, {u"J_T_Age", I},         {u"J_F_Sort", I}});
    // The faces found on each photo, by the photo's file (what, month, serial, type): where each stands
    // in the upright picture, its descriptor, and its person when known. A photo that was analysed
    // and has no face keeps one row with an empty box, so it is not analysed again.
    tables << makeTable(u"顔DB"_s, u"kao"_s,
                        {{u"kao_id", L},
                         {u"kao_yy", I},
                         {u"kao_mm", I},
                         {u"kao_baid", I},
                         {u"kao_syaid", I},
                         {u"kao_keisiki", T},
                         {u"kao_x", L},
                         {u"kao_y", L},
                         {u"kao_w", L},
                         {u"kao_h", L},
                         {u"kao_desc", M},
                         {u"kao_naid", I},
                         {u"kao_how", I}});
    tables << makeTable(u"初期値DB"_s, u"ini"_s,
                        {{u"ini_no", I},
                         {u"ini_nokey", T},
                         {u"ini_x", I},
                         {u"ini_y", I},
                         {u"ini_zoom", I},
                         {u"ini_speed", I},
                         {u"ini_repert", I},
                         {u"ini_all", I},
                         {u"ini_coment", I},
                         {u"ini_hosoku", I},
                         {u"ini_text", T}});
    return tables;
}

// Integer and Long both become INTEGER, which in SQLite holds either range, so their widths differ
// only in the catalogue. Text, Date and Memo become TEXT.
QString sqlType(FieldKind kind)
{
    // Dates are stored as ISO texts so that ordering by them is ordering by date.
    return kind == FieldKind::Integer || kind == FieldKind::Long ? u"INTEGER"_s : u"TEXT"_s;
}

// Each name is double-quoted, so the Japanese table names work as identifiers. IF NOT EXISTS
// leaves an existing table as it is. The extras below match exact field names, so ka_kaiten gives
// "ka_kaiten" INTEGER DEFAULT 0.
QString tableSql(const TableDef& table)
{
    QStringList columns;
    for (const FieldDef& f : table.fields) {
        QString column = u"\""_s + f.name + u"\" "_s + sqlType(f.kind);
        if (f.name == u"ini_no"_s) {
            column += u" UNIQUE"_s;
        }
        // Empty until the photo's fingerprint is known.
        if (f.name == u"ka_hash"_s) {
            // This is the same default Zel_PhotoHashColumnSql gives, so an album brought forward
            // and a new album behave alike.
            column += u" DEFAULT ''"_s;
        }
        if (f.name == u"ka_kaiten"_s) {
            column += u" DEFAULT 0"_s;
        }
        if (f.name == u"kao_id"_s) {
            // In SQLite an INTEGER PRIMARY KEY column is the rowid, so a face row inserted without
            // kao_id gets a new id.
            column += u" PRIMARY KEY"_s;
        }
        columns << column;
    }
    return u"CREATE TABLE IF NOT EXISTS \""_s + table.name + u"\" ("_s + columns.join(u", "_s) + u")"_s;
}

} // namespace

// A linear search in which the first case-insensitive match wins. The pointer stays valid as long
// as the TableDef lives, which for catalogue tables is the whole run.
const FieldDef* TableDef::field(QStringView fieldName) const
{
    for (const FieldDef& f : fields) {
        if (fieldName.compare(f.name, Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

const QVector<TableDef>& Zel_Catalogue()
{
    // A function-local static: built on the first call, with initialisation safe across threads
    // under C++11, and never rebuilt, so the pointers handed out keep pointing at the same
    // definitions.
    static const QVector<TableDef> catalogue = buildCatalogue();
    return catalogue;
}

const TableDef* Zel_FindTable(QStringView name)
{
    for (const TableDef& table : Zel_Catalogue()) {
        // Null for a name not in the catalogue.
        if (name.compare(table.name, Qt::CaseInsensitive) == 0) {
            return &table;
        }
    }
    return nullptr;
}

QString Zel_SchemaSql()
{
    QString sql;
    for (const TableDef& table : Zel_Catalogue()) {
        // The statements are joined with ";\n" into one script. The tables come first, because the
        // indexes and the trigger that follow refer to them.
        sql += tableSql(table) + u";\n"_s;
    }
    // The pickup and the editing screen read photos in date order and by what.
    sql +=
        u"CREATE INDEX \"管理DB_date\" ON \"管理DB\" (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki);\n"_s;
    sql += u"CREATE INDEX \"管理DB_what\" ON \"管理DB\" (ka_baid);\n"_s;
    sql += Zel_PhotoFileIndexSql() + u";\n"_s;
    sql += Zel_SetIdIndexSql() + u";\n"_s;
    sql += Zel_PhotoHashIndexSql() + u";\n"_s;
    sql += u"CREATE INDEX \"名前DB_group\" ON \"名前DB\" (na_guid);\n"_s;
    // mid(1) skips the CREATE TABLE for 顔DB, which the loop above already produced.
    for (const QString& statement : Zel_FaceTableSql().mid(1)) {
        sql += statement + u";\n"_s;
    }
    // Stamped last, so the new album is marked with the newest version the per-version statements
    // lead to.
    sql += u"PRAGMA user_version = "_s + QString::number(kSchemaVersion) + u";\n"_s;
    return sql;
}

QString Zel_PhotoFileIndexSql()
{
    // COLLATE NOCASE on the type alone means that two records that differ only in the type's
    // letter case, such as JPG and jpg, collide as one file.
    return u"CREATE UNIQUE INDEX IF NOT EXISTS \"管理DB_file\" ON \"管理DB\" "
           u"(Ka_yy, Ka_mm, ka_baid, ka_syaid, ka_keisiki COLLATE NOCASE)"_s;
}

QString Zel_SetIdIndexSql()
{
    return u"CREATE UNIQUE INDEX IF NOT EXISTS \"条件DB_id\" ON \"条件DB\" (J_id)"_s;
}

QString Zel_PhotoHashColumnSql()
{
    // Rows already in the table read '' through the default, the same as in a new album.
    return u"ALTER TABLE \"管理DB\" ADD COLUMN \"ka_hash\" TEXT DEFAULT ''"_s;
}

QString Zel_PhotoHashIndexSql()
{
    return u"CREATE INDEX IF NOT EXISTS \"管理DB_hash\" ON \"管理DB\" (ka_hash)"_s;
}

QString Zel_PhotoTurnColumnSql()
{
    return u"ALTER TABLE \"管理DB\" ADD COLUMN \"ka_kaiten\" INTEGER DEFAULT 0"_s;
}

QStringList Zel_FaceTableSql()
{
    // The dereference relies on buildCatalogue always listing 顔DB. The photo index uses the same
    // NOCASE type as 管理DB_file, so a face lookup by photo matches the way the file record does.
    return {tableSql(*Zel_FindTable(u"顔DB")),
            u"CREATE INDEX IF NOT EXISTS \"顔DB_photo\" ON \"顔DB\" "
            u"(kao_yy, kao_mm, kao_baid, kao_syaid, kao_keisiki COLLATE NOCASE)"_s,
            u"CREATE INDEX IF NOT EXISTS \"顔DB_person\" ON \"顔DB\" (kao_naid)"_s,
            // A person taken out of the register leaves their faces unnamed, whatever screen or
            // connection takes them out.
            u"CREATE TRIGGER IF NOT EXISTS \"名前DB_faces\" AFTER DELETE ON \"名前DB\" BEGIN "
            u"UPDATE \"顔DB\" SET kao_naid = NULL, kao_how = 0 WHERE kao_naid = OLD.na_id; END"_s};
}
