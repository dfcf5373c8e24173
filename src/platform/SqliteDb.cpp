#include "SqliteDb.h"

#include "JournalMode.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void formatFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 value = sqlite3_value_int64(argv[0]);
    const int width = std::clamp(sqlite3_value_int(argv[1]), 1, 30);
    // The sign goes in front of the padded digits: -5 with width 2 is "-05".
    char buffer[64];
    sqlite3_snprintf(sizeof buffer, buffer, "%s%0*llu", value < 0 ? "-" : "", width,
                     value < 0 ? 0ULL - static_cast<sqlite3_uint64>(value)
                               : static_cast<sqlite3_uint64>(value));
    sqlite3_result_text(context, buffer, -1, SQLITE_TRANSIENT);
}

// The & of the clause texts: an empty operand joins as an empty text, but when every operand is
// empty the result is empty (null) too.
void concatFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    std::string joined;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            continue;
        }
        any = true;
        const unsigned char* text = sqlite3_value_text(argv[i]);
        if (!text) {
            sqlite3_result_error_nomem(context);
            return;
        }
        joined.append(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    }
    if (!any) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_text64(context, joined.data(), joined.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A joined text compared with a number: only digits with an optional sign read as a number;
// anything else is a type mismatch, which fails the statement.
void numberFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* raw = sqlite3_value_text(argv[0]);
    const std::string_view text(raw ? reinterpret_cast<const char*>(raw) : "",
                                raw ? static_cast<size_t>(sqlite3_value_bytes(argv[0])) : 0);
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const bool digits =
        text.size() > start && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        sqlite3_result_error(context, "type mismatch", -1);
        return;
    }
    // Up to 18 digits fit a 64-bit integer exactly; longer ones compare as a double.
    if (text.size() - start <= 18) {
        sqlite3_int64 value = 0;
        for (size_t i = start; i < text.size(); ++i) {
            value = value * 10 + (text[i] - '0');
        }
        sqlite3_result_int64(context, text[0] == '-' ? -value : value);
    } else {
        sqlite3_result_double(context, std::strtod(std::string(text).c_str(), nullptr));
    }
}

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
                // SQLite would store a NaN as null and an infinity as a number no field can hold.
                if (!std::isfinite(v.toDouble())) {
                    return false;
                }
                rc = sqlite3_bind_double(stmt, slot, v.toDouble());
                break;
            case QMetaType::QDate: {
                // Past the year 9999 the ISO form is an empty text.
                const QDate date = v.toDate();
                if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
                    return false;
                }
                const QByteArray text = date.toString(Qt::ISODate).toUtf8();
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
SqliteDb::~SqliteDb()
{
    close();
}

bool SqliteDb::open(const QString& path, bool create, Journal journal)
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
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "zel_format", 2, pure, nullptr, &formatFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "zel_concat", -1, pure, nullptr, &concatFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "zel_number", 1, pure, nullptr, &numberFunction, nullptr, nullptr,
                               nullptr);
    // Exclusive before the first read: a file that says it has a log then keeps the log's index in
    // memory instead of a shared-memory file, which network file systems do not give safely.
    if (journal == Journal::RollbackExclusive && !exec(u"PRAGMA locking_mode=EXCLUSIVE"_s)) {
        close();
        return false;
    }
    // Reading the schema proves the file is a database and not some other file.
    SqliteRows probe;
    if (!query(u"SELECT count(*) FROM sqlite_master"_s, {}, probe)) {
        close();
        return false;
    }
    if (journal == Journal::RollbackExclusive) {
        // A log left beside the file is played back and checkpointed here, before the switch.
        SqliteRows mode;
        if (!query(u"PRAGMA journal_mode=DELETE"_s, {}, mode) || mode.rowCount() != 1 ||
            mode.values[0].toString().compare(u"delete"_s, Qt::CaseInsensitive) != 0 ||
            !exec(u"PRAGMA synchronous=FULL"_s)) {
            if (m_lastError.isEmpty()) {
                m_lastError = u"the file keeps its write-ahead log"_s;
            }
            close();
            return false;
        }
    } else {
        // The journal follows the file system the album is on. Switching needs the file to itself;
        // when another connection of the program holds it, that one has switched already.
        const bool wal = Zel_JournalModeForPath(path) == JournalMode::Wal;
        exec(wal ? u"PRAGMA journal_mode=WAL"_s : u"PRAGMA journal_mode=DELETE"_s, {});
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
    m_wal = identity(path + u"-wal"_s);
    m_shm = identity(path + u"-shm"_s);
    return true;
}

SqliteDb::Identity SqliteDb::identity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {info.st_dev, info.st_ino};
}

void SqliteDb::forsakeJournal()
{
    if (!m_db) {
        return;
    }
    // A rollback journal at the path is this connection's own while its transaction is open.
    if (inTransaction()) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    for (const auto& [suffix, own] : {std::pair{u"-wal", m_wal}, std::pair{u"-shm", m_shm}}) {
        const QString path = m_path + QString::fromUtf16(suffix);
        const Identity now = identity(path);
        if (own.inode != 0 && now.device == own.device && now.inode == own.inode) {
            ::unlink(QFile::encodeName(path).constData());
        }
    }
}

bool SqliteDb::sameFile() const
{
    struct stat info {};
    return m_db && ::stat(QFile::encodeName(m_path).constData(), &info) == 0 && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

void SqliteDb::close()
{
    forgetStatements();
    m_db = nullptr;
    m_handle.reset();
    m_progress = nullptr;
}

void SqliteDb::setProgress(std::function<void()> progress, int steps)
{
    m_progress = std::move(progress);
    if (!m_db) {
        return;
    }
    if (!m_progress) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        m_db, std::max(1, steps),
        [](void* self) {
            static_cast<SqliteDb*>(self)->m_progress();
            return 0; // never interrupts the statement
        },
        this);
}

bool SqliteDb::exec(const QString& sql, const QVariantList& binds)
{
    SqliteRows ignored;
    return query(sql, binds, ignored);
}

std::optional<int> SqliteDb::write(const QString& sql, const QVariantList& binds)
{
    SqliteRows ignored;
    if (!query(sql, binds, ignored)) {
        return std::nullopt;
    }
    return sqlite3_changes(m_db);
}

bool SqliteDb::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool SqliteDb::query(const QString& sql, const QVariantList& binds, SqliteRows& out)
{
    if (!m_db) {
        m_lastError = u"not open"_s;
        return false;
    }
    sqlite3_stmt* raw = prepared(sql.toUtf8());
    if (!raw) {
        return false;
    }
    // A cached statement is left reset, so it holds no lock and no value between two uses.
    const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> done(raw, [](sqlite3_stmt* st) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    });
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

sqlite3_stmt* SqliteDb::prepared(const QByteArray& text)
{
    if (sqlite3_stmt* cached = m_statements.value(text)) {
        return cached;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(raw);
        return nullptr;
    }
    // One statement at a time: trailing text would be silently ignored otherwise.
    if (!raw || (tail && *tail && QByteArray(tail).trimmed().size() > 0)) {
        m_lastError = u"exactly one statement expected"_s;
        sqlite3_finalize(raw);
        return nullptr;
    }
    if (m_statements.size() >= kCachedStatements) {
        forgetStatements();
    }
    m_statements.insert(text, raw);
    return raw;
}

void SqliteDb::forgetStatements()
{
    for (sqlite3_stmt* st : std::as_const(m_statements)) {
        sqlite3_finalize(st);
    }
    m_statements.clear();
}

bool SqliteDb::copyFrom(const QString& sourcePath)
{
    if (!m_db) {
        m_lastError = u"not open"_s;
        return false;
    }
    forgetStatements();
    sqlite3* raw = nullptr;
    // Read-write without a word to the journal: reading a file in WAL mode may need to write its
    // shared-memory index, and the album's own connections keep their journal as it is.
    const int rc = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, Closer> source(raw);
    if (rc != SQLITE_OK) {
        m_lastError = sourcePath + u": "_s + QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    sqlite3_busy_timeout(raw, 10000);
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", raw, "main");
    if (!backup) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // All pages in one step: one read transaction, so the copy is one moment of the album even
    // while its other connections write.
    int step = SQLITE_OK;
    for (int tries = 0; tries < 100; ++tries) {
        step = sqlite3_backup_step(backup, -1);
        if (step != SQLITE_BUSY && step != SQLITE_LOCKED) {
            break;
        }
        sqlite3_sleep(100);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        return false;
    }
    // The copied header says WAL when the album uses it: back to the rollback journal, so the
    // file carries no log beside it and opens on any file system.
    SqliteRows mode;
    if (!query(u"PRAGMA journal_mode=DELETE"_s, {}, mode) || mode.rowCount() != 1 ||
        mode.values[0].toString().compare(u"delete"_s, Qt::CaseInsensitive) != 0) {
        m_lastError = u"the copy kept its write-ahead log"_s;
        return false;
    }
    SqliteRows check;
    if (!query(u"PRAGMA quick_check"_s, {}, check) || check.rowCount() != 1 ||
        check.values[0].toString() != u"ok"_s) {
        m_lastError = u"the copy does not read back as a sound database"_s;
        return false;
    }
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
