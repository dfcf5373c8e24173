#pragma once

#include "Catalogue.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class SqliteDb;
struct SqliteRows;

// The rows of one select, with a current row. Reading a field without a current row, or a value
// that does not fit the variable, fails and leaves the caller's variable as it was.
class Zel_Recordset {
public:
    Zel_Recordset();

    int RecordCount() const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    // True while a current row exists (not empty, not moved past the last row).
    bool HasRow() const;

    // The named field (any letter case) of the current row: false without a current row or field.
    bool Field(QStringView name, QVariant& value) const;
    // True when the current row's field is empty (null); false also without a current row.
    bool IsNull(QStringView name) const;

    bool Get(QStringView name, std::int16_t& out) const;
    bool Get(QStringView name, std::int32_t& out) const;
    bool Get(QStringView name, QString& out) const;
    bool Get(QStringView name, QDate& out) const;

    // A field's position (any letter case), for reading it from many rows without its name each
    // time; -1 without such a field. GetAt reads the current row's field there as Get does.
    int FieldIndex(QStringView name) const;
    bool GetAt(int field, std::int16_t& out) const;
    bool GetAt(int field, std::int32_t& out) const;
    bool GetAt(int field, QString& out) const;

    // Range-for over the rows from the first: each step makes the next row current, and the loop
    // variable is this result set itself.  for (const Zel_Recordset& row : rec) row.Get(…);
    struct RowEnd {};
    class RowIterator {
    public:
        explicit RowIterator(Zel_Recordset& rec) : m_rec(&rec) {}
        const Zel_Recordset& operator*() const { return *m_rec; }
        RowIterator& operator++()
        {
            m_rec->MoveNext();
            return *this;
        }
        bool operator!=(RowEnd) const { return m_rec->HasRow(); }

    private:
        Zel_Recordset* m_rec;
    };
    RowIterator begin()
    {
        MoveFirst();
        return RowIterator(*this);
    }
    RowEnd end() const { return {}; }

private:
    friend class Zel_DBAccess;
    struct Data;
    bool FieldAt(int field, QVariant& value) const;
    std::shared_ptr<const Data> m_data;
    int m_row = -1;
};

// What a write did: whether its statement ran, and how many rows it changed. It reads as true when
// the statement ran (whatever it changed), so a caller that only looks for failures reads it as a
// bool; a caller that means to change one row asks One(), and "changed none" is then a failure.
class Zel_Changes {
public:
    Zel_Changes() = default;
    explicit Zel_Changes(int rows) : m_rows(rows) {}
    // Implicit on purpose: every write used to return bool.
    operator bool() const { return m_rows >= 0; } // NOLINT(google-explicit-constructor)
    // Rows changed; -1 when the statement did not run.
    int Rows() const { return m_rows; }
    bool One() const { return m_rows == 1; }

private:
    int m_rows = -1;
};

// Every read and write of the album database goes through one of these. Callers pass clause texts;
// values that a user typed are passed as binds for the ? placeholders of those clauses. Every F_
// member returns false on any failure and shows nothing.
class Zel_DBAccess {
public:
    Zel_DBAccess();
    ~Zel_DBAccess();
    Zel_DBAccess(const Zel_DBAccess&) = delete;
    Zel_DBAccess& operator=(const Zel_DBAccess&) = delete;

    bool F_MDBOpen(const QString& szMdbName);
    // rec is replaced only when the select succeeds.
    bool F_MDBSelect(Zel_Recordset& rec, const QString& szSelect, const QString& szFrom,
                     const QString& szWhere, const QString& szOrder, const QVariantList& binds = {});
    Zel_Changes F_MDBInsert(const QString& szFrom, const QString& szFields, const QString& szValues,
                            const QVariantList& binds = {});
    Zel_Changes F_MDBUpdate(const QString& szFrom, const QString& szSet, const QString& szWhere,
                            const QVariantList& binds = {});
    Zel_Changes F_MDBDelete(const QString& szFrom, const QString& szWhere, const QVariantList& binds = {});
    bool F_MDBClose();
    bool F_MDBBeginTrans();
    bool F_MDBCommit();
    bool F_MDBRollback();
    // Rolls back whatever is pending and closes, ignoring every error.
    void S_FaitalError();

    bool IsOpen() const;

    // For a long run of small commits (registering photos): while deferred, a commit survives the
    // program being killed at once but reaches the disk only at the next FlushCommits, so the run
    // waits for the disk once a batch instead of once a photo. Only on a WAL album; with a rollback
    // journal every commit stays durable. Returns whether commits are deferred now.
    bool DeferCommits();
    // Makes every commit so far durable. Call it after flushing the files those commits name.
    bool FlushCommits();
    // Flushes, and every commit is durable again.
    void EndDeferredCommits();

    // Why the last member failed, for logs and tests; never shown as it is.
    QString LastError() const { return m_lastError; }
    // True once the album file this connection was opened on was found deleted or replaced; from
    // then on every member fails, so nothing is written where it would be lost.
    bool Lost() const { return m_lost; }
    // Called once per connection when it finds its file gone (the program tells the user).
    static void SetLostNotice(std::function<void()> notice);
    // Called now and then while a long statement runs; empty to stop (see Zel_KeepPainting).
    void SetProgress(std::function<void()> progress);

private:
    Zel_Changes run(const QString& sql, const QVariantList& binds);
    bool fail(const QString& why);
    // False (after the notice) when the file behind the connection is no longer the one opened.
    bool stillThere();
    // Begun by F_MDBBeginTrans and not yet ended by a commit or rollback of ours.
    bool m_began = false;
    // Begun by us, but SQLite has already rolled it back by itself.
    bool transactionLost() const;
    std::unique_ptr<SqliteDb> m_db;
    QString m_lastError;
    bool m_lost = false;
    // The synchronous setting to go back to, while commits are deferred.
    std::optional<int> m_deferredFrom;
};

// A transaction that rolls back by itself unless committed: for a change stored as delete-then-insert.
// Keep it to the statements of one change: never across a message box or a modal screen, because
// every other connection to the album waits for it (up to the busy timeout) and then fails.
class Zel_Transaction {
public:
    explicit Zel_Transaction(Zel_DBAccess& db);
    ~Zel_Transaction();
    Zel_Transaction(const Zel_Transaction&) = delete;
    Zel_Transaction& operator=(const Zel_Transaction&) = delete;

    bool Active() const { return m_active; }
    // False when the transaction never began or the commit failed (then everything is rolled back).
    bool Commit();

private:
    Zel_DBAccess& m_db;
    bool m_active;
};

// While it lives, a long step lets the program handle its pending events other than the user's
// input, so the windows repaint instead of freezing: Paint() in a loop, and by itself now and then
// inside a long statement on db. The user's clicks and keys wait; a request to close a window is
// refused meanwhile, since closing a screen closes the connection its step is using.
class Zel_KeepPainting {
public:
    Zel_KeepPainting();
    explicit Zel_KeepPainting(Zel_DBAccess& db);
    ~Zel_KeepPainting();
    Zel_KeepPainting(const Zel_KeepPainting&) = delete;
    Zel_KeepPainting& operator=(const Zel_KeepPainting&) = delete;

    static void Paint();

private:
    Zel_DBAccess* m_db = nullptr;
    std::unique_ptr<QObject> m_closeFilter;
};

// The album database of the current folder.
inline constexpr const char16_t* kAlbumDatabase = u"zel.qmd";

void S_DBOpen(Zel_DBAccess& db);
void S_DBClose(Zel_DBAccess& db);
