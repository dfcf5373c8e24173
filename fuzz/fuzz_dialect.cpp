// libFuzzer harness over the clause dialect and the data access, on a real album database.
//
// An input is UTF-8 text. Its first line is the operation (S, I, U or D) and a table number; the
// next lines are the clauses of that operation (select list, where, order; fields, values; set,
// where; where); every further line is one bound value, its first character giving the type:
//   n null  i integer  d double (nan, inf too)  t text  D date y/m/d  b Boolean  B bytes
//   L string list  T time  X date-time
// Every translated statement must hold exactly one ? per bound value and no text of its own
// beyond the dialect's vocabulary; running it may change its own table only.
#include "db/Catalogue.h"
#include "db/Dialect.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In memory where the system offers it: every input begins and rolls back a transaction.
QString albumTemplate()
{
    const QString folder = QDir(u"/dev/shm"_s).exists() ? u"/dev/shm"_s : QDir::tempPath();
    return folder + u"/tomorie-fuzz-XXXXXX"_s;
}

struct Album {
    QTemporaryDir dir{albumTemplate()};
    Zel_DBAccess db;
    QStringList snapshot; // every table's rows, before any input ran
};
Album* g_album = nullptr;

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "FINDING: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Every row of one table as text, through the data access itself.
QString tableRows(Zel_DBAccess& db, const TableDef& table)
{
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"*"_s, table.name, {}, {})) {
        finding("a plain read failed", table.name + u": "_s + db.LastError());
    }
    QString rows;
    for (const Zel_Recordset& row : rec) {
        for (const FieldDef& f : table.fields) {
            QVariant v;
            row.Field(f.name, v);
            rows += v.isNull() ? u"<null>"_s : v.toString();
            rows += u'\x1f';
        }
        rows += u'\n';
    }
    return rows;
}

QStringList snapshot(Zel_DBAccess& db)
{
    QStringList all;
    for (const TableDef& t : Zel_Catalogue()) {
        all << tableRows(db, t);
    }
    return all;
}

void makeAlbum(Album& album)
{
    const QString path = QDir(album.dir.path()).filePath(u"zel.qmd"_s);
    SqliteDb raw;
    if (!raw.open(path, true) || !raw.execScript(Zel_SchemaSql())) {
        finding("cannot make the album", raw.lastError());
    }
    const char16_t* rows[] = {
        (u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki) "
         u"VALUES "
         u"(1995,3,10,3,1,'1','春','000070000900000','JPG'), (2000,5,5,12,2,'0','端午','00007','JPG'), "
         u"(NULL,NULL,NULL,5,3,'1','日付なし','00000','GIF'), (1999,4,1,-5,4,'1','O''Brien','','BMP')"),
        u"INSERT INTO 場所DB (ba_id,ba_name) VALUES (3,'公園'), (5,'海'), (12,'家')",
        u"INSERT INTO グループDB (gu_id,gu_name) VALUES (1,'家族'), (2,'友人')",
        (u"INSERT INTO 名前DB (na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid) VALUES "
         u"(1,'太郎',1990,5,3,0,1), (2,'花子',NULL,NULL,NULL,1,1), (3,'次郎',1985,1,1,0,2)"),
        u"INSERT INTO 元号DB (ge_name,ge_ymd) VALUES ('明治','1868-01-25'), ('大正','1912-07-30')",
        u"INSERT INTO 条件DB (J_id,J_T_Add,J_F_Or_And) VALUES (1,'春の条件',-1)",
        u"INSERT INTO 初期値DB (ini_no,ini_x,ini_y,ini_zoom) VALUES (1,4,3,0), (2,4,3,0), (3,0,NULL,NULL)",
    };
    for (const char16_t* sql : rows) {
        if (!raw.exec(QString::fromUtf16(sql))) {
            finding("cannot fill the album", raw.lastError());
        }
    }
    raw.close();
    if (!album.db.F_MDBOpen(path)) {
        finding("cannot open the album", album.db.LastError());
    }
    album.snapshot = snapshot(album.db);
}

QVariant boundValue(const QString& line)
{
    const QString rest = line.mid(1);
    switch (line.isEmpty() ? u't' : line[0].unicode()) {
    case u'n':
        return QVariant();
    case u'i':
        return QVariant(rest.toLongLong());
    case u'd':
        return QVariant(rest.toDouble());
    case u'D': {
        const QStringList p = rest.split(u'/');
        return QDate(p.value(0).toInt(), p.value(1).toInt(), p.value(2).toInt());
    }
    case u'b':
        return QVariant(rest == u"1"_s);
    case u'B':
        return QVariant(rest.toUtf8());
    case u'L':
        return QVariant(rest.split(u','));
    case u'T':
        return QVariant(QTime::fromString(rest));
    case u'X':
        return QVariant(QDateTime::fromString(rest, Qt::ISODate));
    default:
        return QVariant(rest);
    }
}

// The statement may hold only the dialect's own vocabulary: keywords, the album's functions,
// catalogue names in double quotes, numbers, operators (a unary + keeps an ORDER BY off the index)
// and ? placeholders. A text literal or any other word would be a clause or bound value pasted
// into the statement.
void checkVocabulary(const Zel_Statement& st)
{
    static const QSet<QString> words = {u"SELECT"_s, u"FROM"_s,       u"WHERE"_s,      u"ORDER"_s,
                                        u"BY"_s,     u"INSERT"_s,     u"INTO"_s,       u"VALUES"_s,
                                        u"UPDATE"_s, u"SET"_s,        u"DELETE"_s,     u"AND"_s,
                                        u"OR"_s,     u"zel_format"_s, u"zel_concat"_s, u"zel_number"_s};
    QSet<QString> names;
    for (const TableDef& t : Zel_Catalogue()) {
        names << t.name;
        for (const FieldDef& f : t.fields) {
            names << f.name;
        }
    }
    const QString& sql = st.sql;
    qsizetype placeholders = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'"') {
            const qsizetype end = sql.indexOf(u'"', i + 1);
            if (end < 0 || !names.contains(sql.mid(i + 1, end - i - 1))) {
                finding("a quoted name outside the catalogue", sql);
            }
            i = end + 1;
        } else if (c.isLetter() || c == u'_') {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) {
                ++end;
            }
            if (!words.contains(sql.mid(i, end - i))) {
                finding("a word outside the vocabulary", sql);
            }
            i = end;
        } else if (c.isDigit()) {
            while (i < sql.size() && sql[i].isDigit()) {
                ++i;
            }
        } else if (QStringView(u" (),*=<>-+").contains(c)) {
            ++i;
        } else if (c == u'?') {
            ++placeholders;
            ++i;
        } else {
            finding("a character outside the vocabulary", sql);
        }
    }
    if (placeholders != st.binds.size()) {
        finding("placeholders and bound values differ in number", sql);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_album = new Album;
    // libFuzzer ends with exit(): remove the album folder then.
    std::atexit([] { delete g_album; });
    makeAlbum(*g_album);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split(u'\n');
    if (lines.size() < 2 || lines[0].size() < 2) {
        return 0;
    }
    const QVector<TableDef>& tables = Zel_Catalogue();
    const QChar tableChar = lines[0][1];
    const int tableIndex = static_cast<int>(
        (tableChar.isDigit() ? tableChar.digitValue() : tableChar.unicode()) % tables.size());
    const TableDef& table = tables[tableIndex];
    const char16_t op = lines[0][0].unicode();
    const int clauses = op == u'S' ? 3 : op == u'D' ? 1 : 2;
    if (lines.size() < 1 + clauses) {
        return 0;
    }
    const QStringList c = lines.mid(1, clauses);
    QVariantList binds;
    for (const QString& line : lines.mid(1 + clauses)) {
        binds << boundValue(line);
    }

    std::optional<Zel_Statement> st;
    switch (op) {
    case u'S':
        st = Zel_TranslateSelect(c[0], table.name, c[1], c[2], binds);
        break;
    case u'I':
        st = Zel_TranslateInsert(table.name, c[0], c[1], binds);
        break;
    case u'U':
        st = Zel_TranslateUpdate(table.name, c[0], c[1], binds);
        break;
    case u'D':
        st = Zel_TranslateDelete(table.name, c[0], binds);
        break;
    default:
        return 0;
    }
    if (st) {
        checkVocabulary(*st);
        if (st->table != &table) {
            finding("the statement names another table", st->sql);
        }
    }

    // Run it for real inside a transaction, compare every table, and roll back.
    Zel_DBAccess& db = g_album->db;
    if (!db.F_MDBBeginTrans()) {
        finding("cannot begin", db.LastError());
    }
    Zel_Recordset rec;
    switch (op) {
    case u'S':
        db.F_MDBSelect(rec, c[0], table.name, c[1], c[2], binds);
        break;
    case u'I':
        db.F_MDBInsert(table.name, c[0], c[1], binds);
        break;
    case u'U':
        db.F_MDBUpdate(table.name, c[0], c[1], binds);
        break;
    default:
        db.F_MDBDelete(table.name, c[0], binds);
        break;
    }
    const QStringList after = snapshot(db);
    for (int t = 0; t < tables.size(); ++t) {
        const bool mayChange = t == tableIndex && op != u'S';
        if (!mayChange && after[t] != g_album->snapshot[t]) {
            finding("a table other than the statement's own changed",
                    tables[t].name + u"\n"_s + c.join(u'\n'));
        }
    }
    if (!db.F_MDBRollback()) {
        finding("cannot roll back", db.LastError());
    }
    return 0;
}
