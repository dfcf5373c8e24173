#include "Zel_DBAccess.h"

#include "Dialect.h"
#include "Zel_Chk.h"

#include "platform/SqliteDb.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

struct Zel_Recordset::Data {
    SqliteRows rows;
    QVector<FieldKind> kinds;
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
    if (!HasRow()) {
        return false;
    }
    const int c = m_data->column(name);
    if (c < 0) {
        return false;
    }
    QVariant v = m_data->rows.values[static_cast<size_t>(m_row) * m_data->rows.columns.size() + c];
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
    QVariant v;
    if (!Field(name, v) || v.isNull()) {
        return false;
    }
    out = v.typeId() == QMetaType::QDate ? v.toDate().toString(u"yyyy/MM/dd"_s) : v.toString();
    return true;
}

bool Zel_Recordset::Get(QStringView name, QDate& out) const
{
    QVariant v;
    if (!Field(name, v) || v.typeId() != QMetaType::QDate || !v.toDate().isValid()) {
        return false;
    }
    out = v.toDate();
    return true;
}

namespace {
std::function<void()>& lostNotice()
{
    static std::function<void()> notice;
    return notice;
}
} // namespace

Zel_DBAccess::Zel_DBAccess() = default;

Zel_DBAccess::~Zel_DBAccess()
{
    S_FaitalError();
}

bool Zel_DBAccess::F_MDBOpen(const QString& szMdbName)
{
    auto db = std::make_unique<SqliteDb>();
    if (!db->open(szMdbName)) {
        m_db.reset();
        return false;
    }
    m_db = std::move(db);
    m_inTransaction = false;
    m_lost = false;
    return true;
}

void Zel_DBAccess::SetLostNotice(std::function<void()> notice)
{
    lostNotice() = std::move(notice);
}

bool Zel_DBAccess::stillThere()
{
    if (m_lost) {
        return false;
    }
    if (m_db->sameFile()) {
        return true;
    }
    m_lost = true;
    if (lostNotice()) {
        lostNotice()();
    }
    return false;
}

bool Zel_DBAccess::IsOpen() const
{
    return m_db && m_db->isOpen();
}

bool Zel_DBAccess::run(const QString& sql, const QVariantList& binds)
{
    return IsOpen() && stillThere() && m_db->exec(sql, binds);
}

bool Zel_DBAccess::F_MDBSelect(Zel_Recordset& rec, const QString& szSelect, const QString& szFrom,
                               const QString& szWhere, const QString& szOrder, const QVariantList& binds)
{
    if (!IsOpen() || !stillThere()) {
        return false;
    }
    auto st = Zel_TranslateSelect(szSelect, szFrom, szWhere, szOrder, binds);
    if (!st) {
        return false;
    }
    auto data = std::make_shared<Zel_Recordset::Data>();
    if (!m_db->query(st->sql, st->binds, data->rows)) {
        return false;
    }
    for (const QString& column : std::as_const(data->rows.columns)) {
        const FieldDef* f = st->table->field(column);
        data->kinds << (f ? f->kind : FieldKind::Text);
    }
    rec.m_data = std::move(data);
    rec.MoveFirst();
    return true;
}

bool Zel_DBAccess::F_MDBInsert(const QString& szFrom, const QString& szFields, const QString& szValues,
                               const QVariantList& binds)
{
    auto st = Zel_TranslateInsert(szFrom, szFields, szValues, binds);
    return st && run(st->sql, st->binds);
}

bool Zel_DBAccess::F_MDBUpdate(const QString& szFrom, const QString& szSet, const QString& szWhere,
                               const QVariantList& binds)
{
    auto st = Zel_TranslateUpdate(szFrom, szSet, szWhere, binds);
    return st && run(st->sql, st->binds);
}

bool Zel_DBAccess::F_MDBDelete(const QString& szFrom, const QString& szWhere, const QVariantList& binds)
{
    auto st = Zel_TranslateDelete(szFrom, szWhere, binds);
    return st && run(st->sql, st->binds);
}

bool Zel_DBAccess::F_MDBClose()
{
    if (!IsOpen()) {
        return false;
    }
    if (m_inTransaction) {
        F_MDBRollback();
    }
    m_db.reset();
    return true;
}

bool Zel_DBAccess::F_MDBBeginTrans()
{
    // IMMEDIATE takes the write lock at once, so a second connection cannot slip in between.
    if (m_inTransaction || !run(u"BEGIN IMMEDIATE"_s, {})) {
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool Zel_DBAccess::F_MDBCommit()
{
    if (!m_inTransaction) {
        return false;
    }
    if (!run(u"COMMIT"_s, {})) {
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool Zel_DBAccess::F_MDBRollback()
{
    if (!m_inTransaction) {
        return false;
    }
    m_inTransaction = false;
    // Undoing needs no check of the file: nothing of it can be lost.
    return IsOpen() && m_db->exec(u"ROLLBACK"_s, {});
}

void Zel_DBAccess::S_FaitalError()
{
    F_MDBRollback();
    m_db.reset();
}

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
    m_active = false;
    if (m_db.F_MDBCommit()) {
        return true;
    }
    m_db.F_MDBRollback();
    return false;
}

void S_DBOpen(Zel_DBAccess& db)
{
    db.F_MDBOpen(QString::fromUtf16(kAlbumDatabase));
}

void S_DBClose(Zel_DBAccess& db)
{
    db.F_MDBClose();
}
