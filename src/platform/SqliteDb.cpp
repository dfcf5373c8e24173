#include "SqliteDb.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void formatFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 value = sqlite3_value_int64(argv[0]);
    const int width = std::min(sqlite3_value_bytes(argv[1]), 30);
    // The sign goes in front of the padded digits: -5 with '00' is "-05".
    char buffer[64];
    sqlite3_snprintf(sizeof buffer, buffer, "%s%0*llu", value < 0 ? "-" : "", width,
                     value < 0 ? 0ULL - static_cast<sqlite3_uint64>(value)
                               : static_cast<sqlite3_uint64>(value));
    sqlite3_result_text(context, buffer, -1, SQLITE_TRANSIENT);
}

struct StmtCloser {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

bool bindAll(sqlite3_stmt* stmt, const QVariantList& binds)
{
    if (sqlite3_bind_parameter_count(stmt) != binds.size()) {
        return false;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        const int slot = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, slot);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, slot, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, slot, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QByteArray text = v.toDate().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(stmt, slot, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray blob = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, slot, blob.constData(), static_cast<int>(blob.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, slot, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return {};
    }
}

} // namespace

void SqliteDb::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

SqliteDb::SqliteDb() = default;
SqliteDb::~SqliteDb() = default;

bool SqliteDb::open(const QString& path, bool create)
{
    close();
    const bool exists = QFileInfo::exists(path);
    if (create == exists) {
        m_lastError = create ? u"the file exists already"_s : u"no such file"_s;
        return false;
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    m_handle.reset(db);
    if (rc != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errstr(rc));
        m_handle.reset();
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(db, 10000);
    sqlite3_create_function_v2(db, "zel_format", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &formatFunction, nullptr, nullptr, nullptr);
    // Reading the schema proves the file is a database and not some other file.
    SqliteRows probe;
    if (!query(u"SELECT count(*) FROM sqlite_master"_s, {}, probe)) {
        close();
        return false;
    }
    struct stat info {};
    m_path = path;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        m_lastError = u"the file went away while opening"_s;
        close();
        return false;
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return true;
}

bool SqliteDb::sameFile() const
{
    struct stat info {};
    return m_db && ::stat(QFile::encodeName(m_path).constData(), &info) == 0 && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

void SqliteDb::close()
{
    m_db = nullptr;
    m_handle.reset();
}

bool SqliteDb::exec(const QString& sql, const QVariantList& binds)
{
    SqliteRows ignored;
    return query(sql, binds, ignored);
}

bool SqliteDb::query(const QString& sql, const QVariantList& binds, SqliteRows& out)
{
    if (!m_db) {
        m_lastError = u"not open"_s;
        return false;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(raw);
        return false;
    }
    Stmt stmt(raw);
    // One statement at a time: trailing text would be silently ignored otherwise.
    if (!stmt || (tail && *tail && QByteArray(tail).trimmed().size() > 0)) {
        m_lastError = u"exactly one statement expected"_s;
        return false;
    }
    if (!bindAll(raw, binds)) {
        m_lastError = u"bound values do not match the placeholders"_s;
        return false;
    }
    SqliteRows rows;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) {
        rows.columns << QString::fromUtf8(sqlite3_column_name(raw, c));
    }
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) {
            break;
        }
        if (rc != SQLITE_ROW) {
            m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        for (int c = 0; c < columns; ++c) {
            rows.values.push_back(columnValue(raw, c));
        }
    }
    out = std::move(rows);
    return true;
}

bool SqliteDb::execScript(const QString& sql)
{
    if (!m_db) {
        return false;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        m_lastError = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return false;
    }
    return true;
}
