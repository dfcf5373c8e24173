/*
 * Wraps one SQLite connection for the album. The Zel_Translate functions turn clause texts into
 * SQL; selects fill a Zel_Recordset and writes report a Zel_Changes. Each statement first checks
 * that the connection is open and that its file is still the one opened, and once lost it stays
 * lost until reopened. m_began tracks our own transaction, checked against SQLite's state, which
 * may end a transaction by itself. Zel_Transaction pairs begin with commit or rollback, and
 * Zel_KeepPainting keeps windows painting during long statements.
 */
#include "Zel_DBAccess.h"

#include "Dialect.h"
#include "SchemaUpgrade.h"
#include "Zel_Chk.h"

#include "platform/SqliteDb.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Shared by copies of a recordset and never changed after the select. values lie row by row, and
// kinds holds each column's field kind.
struct Zel_Recordset::Data {
    SqliteRows rows;
    QVector<FieldKind> kinds;
    // Linear search ignoring letter case: the first matching column wins, and -1 means none.
    int column(QStringView name) const
    {
        for (int c = 0; c < rows.columns.size(); ++c) {
            if (name.compare(rows.columns[c], Qt::CaseInsensitive) == 0) {
                return c;
            }
        }
        return -1;
    }
};

Zel_Recordset::Zel_Recordset() = default;

int Zel_Recordset::RecordCount() const
{
    return m_data ? m_data->rows.rowCount() : 0;
}

void Zel_Recordset::MoveFirst()
{
    m_row = RecordCount() > 0 ? 0 : -1;
}

void Zel_Recordset::MoveNext()
{
    // Stops one past the last row, so HasRow turns false and later calls stay put; at -1, on an
    // empty set, it never moves.
    if (m_row >= 0 && m_row < RecordCount()) {
        ++m_row;
    }
}

void Zel_Recordset::MoveLast()
{
    m_row = RecordCount() - 1;
}

bool Zel_Recordset::HasRow() const
{
    return m_row >= 0 && m_row < RecordCount();
}

bool Zel_Recordset::Field(QStringView name, QVariant& value) const
{
    return HasRow() && FieldAt(m_data->column(name), value);
}

int Zel_Recordset::FieldIndex(QStringView name) const
{
    return m_data ? m_data->column(name) : -1;
}

bool Zel_Recordset::FieldAt(int c, QVariant& value) const
{
    if (!HasRow() || c < 0 || c >= m_data->rows.columns.size()) {
        return false;
    }
    // Row-major: with 3 columns, row 2 column 1 sits at 2 × 3 + 1 = 7.
    QVariant v = m_data->rows.values[static_cast<size_t>(m_row) * m_data->rows.columns.size() + c];
    // Date fields hold ISO text; text in any other form becomes an invalid QDate, which Get(QDate)
    // rejects.
    if (m_data->kinds[c] == FieldKind::Date && !v.isNull()) {
        v = QDate::fromString(v.toString(), Qt::ISODate);
    }
    value = v;
    return true;
}

bool Zel_Recordset::IsNull(QStringView name) const
{
    QVariant v;
    return Field(name, v) && v.isNull();
}

namespace {
// Text must pass F_IsNumeric, and only LongLong or Double values are accepted besides it; null and
// any other type fail. The value is rounded, halves to even, and range-checked before the cast:
// 40000 fails for int16 and leaves out untouched, while "12.5" gives 12.
template <typename Int> bool toInteger(const QVariant& v, Int& out)
{
    double value = 0;
    if (v.typeId() == QMetaType::QString) {
        if (!F_IsNumeric(v.toString())) {
            return false;
        }
        value = v.toString().trimmed().toDouble();
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) {
        value = v.toDouble();
    } else {
        return false;
    }
    value = std::nearbyint(value);
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        return false;
    }
    out = static_cast<Int>(value);
    return true;
}
} // namespace

bool Zel_Recordset::Get(QStringView name, std::int16_t& out) const
{
    QVariant v;
    return Field(name, v) && toInteger(v, out);
}

bool Zel_Recordset::Get(QStringView name, std::int32_t& out) const
{
    QVariant v;
    return Field(name, v) && toInteger(v, out);
}

bool Zel_Recordset::Get(QStringView name, QString& out) const
{
    return HasRow() && GetAt(m_data->column(name), out);
}

bool Zel_Recordset::GetAt(int field, QString& out) const
{
    QVariant v;
    // A null field fails, so the caller's string keeps its value.
    if (!FieldAt(field, v) || v.isNull()) {
        return false;
    }
    // Dates come out as a four-digit year and a two-digit month and day, separated by slashes.
    out = v.typeId() == QMetaType::QDate ? v.toDate().toString(u"yyyy/MM/dd"_s) : v.toString();
    return true;
}

bool Zel_Recordset::GetAt(int field, std::int16_t& out) const
{
    QVariant v;
    return FieldAt(field, v) && toInteger(v, out);
}

bool Zel_Recordset::GetAt(int field, std::int32_t& out) const
{
    QVariant v;
    return FieldAt(field, v) && toInteger(v, out);
}

bool Zel_Recordset::Get(QStringView name, QDate& out) const
{
    QVariant v;
    // Only fields of Date kind that hold a valid date succeed.
    if (!Field(name, v) || v.typeId() != QMetaType::QDate || !v.toDate().isValid()) {
        return false;
    }
    out = v.toDate();
    return true;
}

namespace {
std::function<void()>& lostNotice()
{
    // One notice for every connection in the program; SetLostNotice replaces it.
    static std::function<void()> notice;
    return notice;
}
} // namespace

Zel_DBAccess::Zel_DBAccess() = default;

Zel_DBAccess::~Zel_DBAccess()
{
    // Rolls back any transaction of ours (the failure when there is none is ignored), then closes.
    S_FaitalError();
}

bool Zel_DBAccess::F_MDBOpen(const QString& szMdbName)
{
    auto db = std::make_unique<SqliteDb>();
    if (!db->open(szMdbName)) {
        // A failed open also drops any connection held before, so the object ends up closed. The
        // schema is upgraded before the connection becomes m_db, and both flags start afresh.
        m_db.reset();
        return fail(db->lastError());
    }
    Zel_UpgradeSchema(*db);
    m_db = std::move(db);
    m_began = false;
    m_lost = false;
    return true;
}

void Zel_DBAccess::SetProgress(std::function<void()> progress)
{
    if (m_db) {
        m_db->setProgress(std::move(progress));
    }
}

namespace {
class CloseRefuser : public QObject {
public:
    // Installed on the application, this filter sees every object's events; a close request is
    // ignored and consumed, so no window closes while it lives.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

Zel_KeepPainting::Zel_KeepPainting() : m_closeFilter(std::make_unique<CloseRefuser>())
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(m_closeFilter.get());
    }
}

Zel_KeepPainting::Zel_KeepPainting(Zel_DBAccess& db) : Zel_KeepPainting()
{
    m_db = &db;
    m_db->SetProgress(&Zel_KeepPainting::Paint);
}

Zel_KeepPainting::~Zel_KeepPainting()
{
    if (m_db) {
        // Stops the connection from calling Paint once this object is gone.
        m_db->SetProgress({});
    }
    // Deleting the filter takes it off the application.
}

void Zel_KeepPainting::Paint()
{
    // Excluding user input keeps clicks and keys queued until the step ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Zel_DBAccess::SetLostNotice(std::function<void()> notice)
{
    lostNotice() = std::move(notice);
}

// Callers check IsOpen first, so m_db is set here. Once lost, the answer stays false until
// F_MDBOpen clears m_lost, so the notice runs once per loss.
bool Zel_DBAccess::stillThere()
{
    if (m_lost) {
        return false;
    }
    if (m_db->sameFile()) {
        return true;
    }
    m_lost = true;
    // Whatever this connection still holds must not reach the file put in place of its own.
    m_db->forsakeJournal();
    if (lostNotice()) {
        lostNotice()();
    }
    return false;
}

bool Zel_DBAccess::IsOpen() const
{
    return m_db && m_db->isOpen();
}

bool Zel_DBAccess::fail(const QString& why)
{
    m_lastError = why;
    return false;
}

bool Zel_DBAccess::transactionLost() const
{
    return m_began && IsOpen() && !m_db->inTransaction();
}

Zel_Changes Zel_DBAccess::run(const QString& sql, const QVariantList& binds)
{
    // The checks run in order: open, same file, transaction intact. Each failure returns a default
    // Zel_Changes, whose Rows() is -1 and which reads false.
    if (!IsOpen()) {
        fail(u"not open"_s);
        return {};
    }
    if (!stillThere()) {
        fail(u"the album file is gone"_s);
        return {};
    }
    // After SQLite ended the transaction by itself, each statement would commit on its own.
    if (transactionLost()) {
        fail(u"the transaction was rolled back by the database"_s);
        return {};
    }
    const std::optional<int> changed = m_db->write(sql, binds);
    if (!changed) {
        fail(m_db->lastError());
        return {};
    }
    return Zel_Changes(*changed);
}

bool Zel_DBAccess::F_MDBSelect(Zel_Recordset& rec, const QString& szSelect, const QString& szFrom,
                               const QString& szWhere, const QString& szOrder, const QVariantList& binds)
{
    if (!IsOpen()) {
        return fail(u"not open"_s);
    }
    if (!stillThere()) {
        return fail(u"the album file is gone"_s);
    }
    QString why;
    auto st = Zel_TranslateSelect(szSelect, szFrom, szWhere, szOrder, binds, &why);
    if (!st) {
        return fail(why);
    }
    // rec is assigned only after the query succeeds, so a failure leaves it as it was.
    auto data = std::make_shared<Zel_Recordset::Data>();
    if (!m_db->query(st->sql, st->binds, data->rows)) {
        return fail(m_db->lastError());
    }
    for (const QString& column : std::as_const(data->rows.columns)) {
        const FieldDef* f = st->table->field(column);
        // Columns the table definition does not know read as Text.
        data->kinds << (f ? f->kind : FieldKind::Text);
    }
    rec.m_data = std::move(data);
    rec.MoveFirst();
    return true;
}

Zel_Changes Zel_DBAccess::F_MDBInsert(const QString& szFrom, const QString& szFields, const QString& szValues,
                                      const QVariantList& binds)
{
    QString why;
    auto st = Zel_TranslateInsert(szFrom, szFields, szValues, binds, &why);
    if (!st) {
        fail(why);
        return {};
    }
    return run(st->sql, st->binds);
}

Zel_Changes Zel_DBAccess::F_MDBUpdate(const QString& szFrom, const QString& szSet, const QString& szWhere,
                                      const QVariantList& binds)
{
    QString why;
    auto st = Zel_TranslateUpdate(szFrom, szSet, szWhere, binds, &why);
    if (!st) {
        fail(why);
        return {};
    }
    return run(st->sql, st->binds);
}

Zel_Changes Zel_DBAccess::F_MDBDelete(const QString& szFrom, const QString& szWhere,
                                      const QVariantList& binds)
{
    QString why;
    auto st = Zel_TranslateDelete(szFrom, szWhere, binds, &why);
    if (!st) {
        fail(why);
        return {};
    }
    return run(st->sql, st->binds);
}

bool Zel_DBAccess::F_MDBClose()
{
    if (!IsOpen()) {
        return fail(u"not open"_s);
    }
    // A pending transaction is rolled back, and deferred commits are flushed and their settings
    // restored, before the connection is dropped.
    if (m_began) {
        F_MDBRollback();
    }
    EndDeferredCommits();
    m_db.reset();
    return true;
}

bool Zel_DBAccess::DeferCommits()
{
    // Calling it again while deferred changes nothing.
    if (m_deferredFrom) {
        return true;
    }
    if (!IsOpen() || !stillThere()) {
        return false;
    }
    SqliteRows mode;
    SqliteRows sync;
    // Only a WAL album qualifies. The current synchronous value is read so that it can be restored
    // later.
    if (!m_db->query(u"PRAGMA journal_mode"_s, {}, mode) || mode.rowCount() != 1 ||
        mode.values[0].toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0 ||
        !m_db->query(u"PRAGMA synchronous"_s, {}, sync) || sync.rowCount() != 1) {
        return false;
    }
    // No checkpoint of its own either: it would write commits out before the files they name.
    if (!m_db->exec(u"PRAGMA synchronous=NORMAL"_s) || !m_db->exec(u"PRAGMA wal_autocheckpoint=0"_s)) {
        m_db->exec(u"PRAGMA synchronous=%1"_s.arg(sync.values[0].toInt()));
        return false;
    }
    m_deferredFrom = sync.values[0].toInt();
    return true;
}

bool Zel_DBAccess::FlushCommits()
{
    // With nothing deferred, or a closed or lost connection, there is nothing to flush, and the
    // call succeeds.
    if (!m_deferredFrom || !IsOpen() || m_lost) {
        return true;
    }
    // A checkpoint flushes the log before it copies it into the file.
    SqliteRows done;
    if (!m_db->query(u"PRAGMA wal_checkpoint(PASSIVE)"_s, {}, done)) {
        return fail(m_db->lastError());
    }
    return true;
}

void Zel_DBAccess::EndDeferredCommits()
{
    if (!m_deferredFrom) {
        return;
    }
    FlushCommits();
    if (IsOpen() && !m_lost) {
        m_db->exec(u"PRAGMA synchronous=%1"_s.arg(*m_deferredFrom));
        m_db->exec(u"PRAGMA wal_autocheckpoint=1000"_s);
    }
    m_deferredFrom.reset();
}

bool Zel_DBAccess::F_MDBBeginTrans()
{
    if (!IsOpen()) {
        return fail(u"not open"_s);
    }
    if (!stillThere()) {
        return fail(u"the album file is gone"_s);
    }
    // Ask SQLite rather than trust our own flag: it may have ended a transaction by itself.
    if (m_began || m_db->inTransaction()) {
        return fail(u"a transaction is open already"_s);
    }
    // IMMEDIATE takes the write lock at once, so a second connection cannot slip in between.
    if (!m_db->exec(u"BEGIN IMMEDIATE"_s)) {
        return fail(m_db->lastError());
    }
    m_began = true;
    return true;
}

bool Zel_DBAccess::F_MDBCommit()
{
    if (!m_began || !IsOpen()) {
        return fail(u"no transaction"_s);
    }
    if (transactionLost()) {
        // The flag is cleared, since nothing is left to commit or roll back.
        m_began = false;
        return fail(u"the transaction was rolled back by the database"_s);
    }
    if (!m_db->exec(u"COMMIT"_s)) {
        fail(m_db->lastError());
        // A failed commit may leave the transaction open (busy) or have ended it.
        m_began = m_db->inTransaction();
        return false;
    }
    m_began = false;
    return true;
}

bool Zel_DBAccess::F_MDBRollback()
{
    if (!m_began) {
        return fail(u"no transaction"_s);
    }
    // Cleared before the rollback, so even a failed ROLLBACK leaves no transaction of ours
    // recorded.
    m_began = false;
    if (!IsOpen() || !m_db->inTransaction()) {
        return true; // SQLite has rolled it back already
    }
    return m_db->exec(u"ROLLBACK"_s) || fail(m_db->lastError());
}

void Zel_DBAccess::S_FaitalError()
{
    F_MDBRollback();
    m_db.reset();
}

// m_active is false when begin fails, for instance while another transaction is open; the
// destructor then leaves that outer transaction alone.
Zel_Transaction::Zel_Transaction(Zel_DBAccess& db) : m_db(db), m_active(db.F_MDBBeginTrans()) {}

Zel_Transaction::~Zel_Transaction()
{
    if (m_active) {
        m_db.F_MDBRollback();
    }
}

bool Zel_Transaction::Commit()
{
    if (!m_active) {
        return false;
    }
    // Cleared first, so the destructor never acts again; a failed commit is rolled back here
    // instead.
    m_active = false;
    if (m_db.F_MDBCommit()) {
        return true;
    }
    m_db.F_MDBRollback();
    return false;
}

void S_DBOpen(Zel_DBAccess& db)
{
    // The result is not returned: callers ask IsOpen, and LastError says why it failed.
    db.F_MDBOpen(QString::fromUtf16(kAlbumDatabase));
}

void S_DBClose(Zel_DBAccess& db)
{
    db.F_MDBClose();
}
