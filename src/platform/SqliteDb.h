#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Rows of a finished query, held in memory: fields of row r are values[r * columns.size() + c].
struct SqliteRows {
    QStringList columns;
    std::vector<QVariant> values;
    int rowCount() const { return columns.isEmpty() ? 0 : static_cast<int>(values.size() / columns.size()); }
};

// One connection to an SQLite file. Every failure is reported as false and kept in lastError().
// Connections also know the functions the clause texts translate to: zel_format(value, width), the
// value in decimal zero-padded to width; zel_concat(a, b, …), the & of two or more operands;
// zel_number(text), a joined text read as a number (a type mismatch unless it is wholly digits).
class SqliteDb {
public:
    SqliteDb();
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // How a connection journals: as the file system of the file asks (JournalMode), or always with
    // the rollback journal and the file to itself, which needs no shared memory on any file system.
    enum class Journal { ByFileSystem, RollbackExclusive };

    // Opens an existing database file; with create, makes a new one (and refuses an existing one).
    bool open(const QString& path, bool create = false, Journal journal = Journal::ByFileSystem);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // False once the file this connection was opened on has been deleted, or another file put in
    // its place: what is written through the connection would then be lost.
    bool sameFile() const;
    // Once the file was replaced: makes sure nothing of this connection's journal can reach the
    // file now at the path, whether the program goes on, closes or is killed. Its -wal and -shm
    // (when still the ones it opened) lose their names, an open transaction is rolled back into the
    // old file, and closing deletes nothing by name. Use the connection for nothing after it.
    void forsakeJournal();

    // Runs one statement with its values bound to the ? placeholders in order.
    bool exec(const QString& sql, const QVariantList& binds = {});
    // Runs one INSERT, UPDATE or DELETE; the number of rows it changed, nothing on failure.
    std::optional<int> write(const QString& sql, const QVariantList& binds = {});
    // What SQLite itself says: a transaction is open (it may have rolled one back on its own).
    bool inTransaction() const;
    // Runs one statement and collects every row.
    bool query(const QString& sql, const QVariantList& binds, SqliteRows& out);
    // Runs several statements separated by semicolons (schema creation only).
    bool execScript(const QString& sql);

    // Replaces this database's whole content with a consistent copy of the database at sourcePath
    // (SQLite's online backup), read while other connections may go on writing it; the copy is on
    // disk when this returns true. Only for a connection opened with Journal::RollbackExclusive.
    bool copyFrom(const QString& sourcePath);

    QString lastError() const { return m_lastError; }

    // Called now and then while a statement runs, about every `steps` steps of SQLite's engine, so
    // that a window can repaint during a long read. Empty to stop; ends with the connection.
    void setProgress(std::function<void()> progress, int steps = 50000);

private:
    // The statement for text, prepared once and kept: a run of inserts parses its SQL once.
    sqlite3_stmt* prepared(const QByteArray& text);
    void forgetStatements();
    static constexpr int kCachedStatements = 64;
    QHash<QByteArray, sqlite3_stmt*> m_statements;

    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_handle;
    sqlite3* m_db = nullptr;
    QString m_lastError;
    std::function<void()> m_progress;
    // The file as found at opening: its path and its identity (device and inode).
    QString m_path;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    // The same for the write-ahead log and its index, as found after opening (0 when none).
    struct Identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    static Identity identity(const QString& path);
    Identity m_wal;
    Identity m_shm;
};
