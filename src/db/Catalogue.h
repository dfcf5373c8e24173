#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

// Integer: 16 bits, as the album's first tables hold them. Long: 32 bits, for counts that grow with the
// album (a face per photo and more). Memo: text longer than Text's 255 characters.
enum class FieldKind { Integer, Text, Date, Long, Memo };

struct FieldDef {
    QString name;
    FieldKind kind;
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields;
    // Field names match without regard to letter case.
    const FieldDef* field(QStringView fieldName) const;
};

// The eight tables of the album database.
const QVector<TableDef>& Zel_Catalogue();
const TableDef* Zel_FindTable(QStringView name);

// Schema version kept in PRAGMA user_version, so later versions can migrate step by step.
inline constexpr int kSchemaVersion = 6;

// The statements that create every table and index of a new album.
QString Zel_SchemaSql();

// Version 2: one record per stored file, whose name is its what, month, serial and type.
QString Zel_PhotoFileIndexSql();

// Version 3: one saved condition set per id.
QString Zel_SetIdIndexSql();

// Version 4: each photo's content fingerprint (ka_hash, see store/Fingerprint.h), looked up by
// its value when a file is about to be registered again.
QString Zel_PhotoHashColumnSql();
QString Zel_PhotoHashIndexSql();

// Version 5: each photo's turn (ka_kaiten), quarter turns clockwise on top of its file's own
// orientation; 0 for every photo registered before.
QString Zel_PhotoTurnColumnSql();

// Version 6: the faces of each photo (顔DB), looked up by photo and by person, with the trigger that
// leaves a deleted person's faces unnamed. Each statement alone; the first creates the table.
QStringList Zel_FaceTableSql();
