/*
 * Turns a ConditionSet into a where text over 管理DB, runs it, and builds the play list from the
 * rows. S_Pickup first checks the set with F_Chk, then queries with F_WhereText's text. The だれ
 * conditions other than the age range cannot be written as where text, so PersonFilter applies
 * them to each row's ka_nameid, and the kept rows are then sorted in the program by OrderKey. The
 * result goes to the globals G_PlayList and G_PhotoCount, with a blank F_NewPlayItem appended
 * after the last photo and not counted.
 */
#include "Pickup.h"

#include "master/Calendar.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// The value a list item starts from: copyRow overwrites only the fields it can read, and S_Pickup
// appends one of these after the photos. Persons "00000" is the id list's terminator, so
// PersonFilter reads it as nobody shown.
PlayItem F_NewPlayItem()
{
    PlayItem item;
    item.title = u" "_s;
    item.persons = u"00000"_s;
    return item;
}

namespace {

// Every date condition compares these zero-padded texts with zero-padded numbers, so text order
// matches number order: 200312 sorts before 200401.
const QString kYearMonth = u"Format(Ka_yy,'0000') & Format(Ka_mm,'00')"_s;
const QString kYear = u"Format(Ka_yy,'0000')"_s;
const QString kMonth = u"Format(Ka_mm,'00')"_s;

// The box's rounded value, clamped to eight digits either side so that the cast to int cannot
// overflow.
int whole(const QString& box)
{
    return static_cast<int>(std::clamp<qint64>(F_BoxRounded(box), -99999999, 99999999));
}
QString y4(const QString& box)
{
    return F_ZeroPad(whole(box), 4);
}
QString m2(const QString& box)
{
    return F_ZeroPad(whole(box), 2);
}

// Appends "AND" + fragment, or starts the text with the fragment.
void andAppend(QString& where, const QString& fragment)
{
    where += where.isEmpty() ? fragment : u" AND "_s + fragment;
}

// Writes the いつ fragment into w, which must be empty on entry, because the start fragments assign
// rather than append. With only an end box given, andAppend starts the text with it. Nothing is
// written when neither box is given.
void whenText(const ConditionSet& set, int thisYear, QString& w)
{
    switch (set.Option1) {
    case WhenMode::YearMonth:
        if (F_BoxGiven(set.T_ym_y_st)) {
            // Year and month are joined into one number: start year 2003 and month 4 give
            // >=200304.
            w = kYearMonth + u" >="_s + y4(set.T_ym_y_st) + m2(set.T_ym_m_st);
        }
        if (F_BoxGiven(set.T_ym_y_ed)) {
            andAppend(w, kYearMonth + u" <="_s + y4(set.T_ym_y_ed) + m2(set.T_ym_m_ed));
        }
        break;
    case WhenMode::Year:
        if (F_BoxGiven(set.T_y_y_st)) {
            w = kYear + u" >="_s + y4(set.T_y_y_st);
        }
        if (F_BoxGiven(set.T_y_y_ed)) {
            andAppend(w, kYear + u" <="_s + y4(set.T_y_y_ed));
        }
        break;
    case WhenMode::Month: {
        // Both boxes empty pass the checks; like the other modes, that asks for no month at all
        // rather than for month "00", which no photo has.
        if (!F_BoxGiven(set.T_m_m_st) && !F_BoxGiven(set.T_m_m_ed)) {
            break;
        }
        const QString start = m2(set.T_m_m_st);
        const QString end = m2(set.T_m_m_ed);
        // The two-digit texts compare as the months do. Start 11 and end 02 take the OR form,
        // matching November to December and January to February, a range over the turn of the
        // year.
        if (start <= end) {
            w = kMonth + u" >="_s + start + u" AND "_s + kMonth + u" <="_s + end;
        } else {
            w = u"( "_s + kMonth + u" >="_s + start + u" OR "_s + kMonth + u" <="_s + end + u")"_s;
        }
        break;
    }
    case WhenMode::About:
        if (F_BoxGiven(set.T_year_st)) {
            // Each box is a number of years before this year: with this year 2010, a start box of
            // 3 gives >=2007 and an end box of 1 gives <=2009.
            w = kYear + u" >="_s + QString::number(thisYear - whole(set.T_year_st));
        }
        if (F_BoxGiven(set.T_year_ed)) {
            andAppend(w, kYear + u" <="_s + QString::number(thisYear - whole(set.T_year_ed)));
        }
        break;
    case WhenMode::Season: {
        struct Season {
            const char16_t* first;
            const char16_t* continuation;
        };
        static const Season seasons[] = {
            {u" Format(Ka_mm,'00') >=03AND Format(Ka_mm,'00') <=05", u""},
            {u"Format(Ka_mm,'00') >=06AND Format(Ka_mm,'00') <=08",
             u" OR ( Format(Ka_mm,'00') >=06AND Format(Ka_mm,'00') <=08 )"},
            {u"Format(Ka_mm,'00') >=09AND Format(Ka_mm,'00') <=11",
             u" OR ( Format(Ka_mm,'00') >=09AND Format(Ka_mm,'00') <=11 )"},
            {u"Format(Ka_mm,'00') >=12OR Format(Ka_mm,'00') <=02",
             u" OR ( Format(Ka_mm,'00') >=12OR Format(Ka_mm,'00') <=02 )"},
        };
        // No season ticked writes nothing, as empty boxes do in the other modes.
        if (std::none_of(set.T_siki_i.begin(), set.T_siki_i.end(), [](bool b) { return b; })) {
            break;
        }
        w = u"( "_s;
        bool first = true;
        // The first ticked season is written bare and each later one as an OR in its own
        // parentheses, all inside the outer pair: summer and winter give ( summer OR ( winter ) ).
        for (int s = 0; s < 4; ++s) {
            if (set.T_siki_i[s]) {
                w += QString::fromUtf16(first ? seasons[s].first : seasons[s].continuation);
                first = false;
            }
        }
        w += u" ) "_s;
        break;
    }
    }
}

} // namespace

// Joins the fragments with AND in a fixed order: いつ first, because whenText assigns; then なに as an
// OR list in parentheses; then the age range for 名前年齢指定; then お気に入り. 名前指定 and 性別指定 add nothing
// here, since PersonFilter handles them.
QString F_WhereText(const ConditionSet& set, const QDate& today, const std::optional<AgePersonRow>& person)
{
    QString w;
    if (set.T_When) {
        whenText(set, today.year(), w);
    }
    if (set.T_Where && set.DokoSaki.Count() > 0) {
        w += w.isEmpty() ? u"( "_s : u" AND ( "_s;
        const auto& entries = set.DokoSaki.entries;
        // Each id is followed by OR except the last, which closes the parenthesis: ids 3 and 7
        // give ( ka_baid =3OR ka_baid =7).
        for (qsizetype i = 0; i < entries.size(); ++i) {
            w += u"ka_baid ="_s + QString::number(entries[i].id) +
                 (i + 1 < entries.size() ? u"OR "_s : u")"_s);
        }
    }
    // Without the person's row nothing is added; a missing birth year or month counts as 0.
    if (set.T_Who && set.Option2 == WhoMode::NameAge && person) {
        const qint64 birthYear = person->na_yy.value_or(0);
        const QString month = F_ZeroPad(person->na_mm.value_or(0), 2);
        if (F_BoxGiven(set.T_name_Age_st)) {
            // The range runs from the birth month in the start age's year to the birth month one
            // year after the end age: born 1990 in month 04, ages 3 to 5 give >=199304 and
            // <=199604.
            andAppend(w,
                      kYearMonth + u" >="_s + QString::number(birthYear + whole(set.T_name_Age_st)) + month);
        }
        if (F_BoxGiven(set.T_name_Age_ed)) {
            andAppend(w, kYearMonth + u" <="_s + QString::number(birthYear + whole(set.T_name_Age_ed) + 1) +
                             month);
        }
    }
    if (set.T_okiniiri) {
        andAppend(w, u"ka_ok = '1'"_s);
    }
    return w;
}

// The where text and kPickupOrder that S_Pickup's unfiltered query uses, written as one statement;
// an empty where text leaves out WHERE.
QString F_PickupStatement(const QString& whereText)
{
    return u"SELECT * FROM 管理DB"_s + (whereText.isEmpty() ? QString() : u" WHERE "_s + whereText) +
           u" ORDER BY "_s + QString::fromUtf16(kPickupOrder);
}

// Stays Kind::All, passing every photo, when だれ is off or 名前指定 has no names chosen. 名前指定 takes
// every chosen id, with O_Or choosing any rather than all; 名前年齢指定 checks the one person; 性別指定
// takes sex 0 when T_Sex_Man is set, else 1.
PersonFilter::PersonFilter(const ConditionSet& set, QHash<int, int> sexes) : m_sexes(std::move(sexes))
{
    if (!set.T_Who) {
        return;
    }
    switch (set.Option2) {
    case WhoMode::Name:
        if (set.NameSaki.Count() > 0) {
            m_kind = set.O_Or ? Kind::AnyOf : Kind::AllOf;
            for (const ListRow& e : set.NameSaki.entries) {
                m_ids << e.id;
            }
        }
        break;
    case WhoMode::NameAge:
        m_kind = Kind::AnyOf;
        m_ids << set.C_name_Age;
        break;
    case WhoMode::Sex:
        m_kind = Kind::Sex;
        m_sex = set.T_Sex_Man ? 0 : 1;
        break;
    }
}

bool PersonFilter::Accepts(QStringView persons) const
{
    if (m_kind == Kind::All) {
        return true;
    }
    // The ids as F_IdListIds reads them, without a list made for every photo.
    std::array<int, kMaxChosen> shown{};
    std::size_t count = 0;
    // Reads five characters per person and stops at a group that is not all digits, at 00000, at a
    // group cut short by the end, or after kMaxChosen ids: "000120003400000" gives 12 and 34.
    for (qsizetype k = 0; count < shown.size() && (k + 1) * 5 <= persons.size(); ++k) {
        int id = 0;
        bool digits = true;
        for (qsizetype i = k * 5; i < k * 5 + 5 && digits; ++i) {
            const char16_t c = persons[i].unicode();
            digits = c >= u'0' && c <= u'9';
            // id takes a meaningless value when a character is not a digit, but digits is then
            // false, so the loop ends and the id is never stored.
            id = id * 10 + (c - u'0');
        }
        if (!digits || id == 0) {
            break;
        }
        shown[count++] = id;
    }
    const auto begin = shown.begin();
    const auto end = shown.begin() + count;
    const auto showsId = [&](int id) { return std::find(begin, end, id) != end; };
    switch (m_kind) {
    case Kind::All:
        return true;
    case Kind::AllOf:
        // AllOf needs every chosen id among those shown, AnyOf at least one.
        return std::all_of(m_ids.begin(), m_ids.end(), showsId);
    case Kind::AnyOf:
        return std::any_of(m_ids.begin(), m_ids.end(), showsId);
    case Kind::Sex:
        // A person without a row or a sex is passed over.
        return std::any_of(begin, end, [&](int id) {
            const auto found = m_sexes.constFind(id);
            return found != m_sexes.cend() && *found == m_sex;
        });
    }
    // Reached only for a kind value outside the enum.
    return false;
}

QString F_PickupMessage(const PickupResult& result)
{
    switch (result.status) {
    case PickupStatus::Invalid:
        // An Invalid result without a failure gives empty text, as Found does.
        return result.failure ? result.failure->message : QString();
    case PickupStatus::DatabaseError:
        return QString::fromUtf16(kPickupErrorMessage);
    case PickupStatus::NoData:
        return QString::fromUtf16(kNoDataMessage);
    case PickupStatus::Found:
        break;
    }
    return QString();
}

namespace {

// Every person's sex in one read; persons whose sex is empty are left out.
bool readSexes(Zel_DBAccess& db, QHash<int, int>& sexes)
{
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"na_id,na_sex"_s, u"名前DB"_s, QString(), QString())) {
        return false;
    }
    sexes.reserve(rec.RecordCount());
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int32_t id = 0;
        std::int32_t sex = 0;
        // A row whose id or sex cannot be read as a number is left out, so that person never
        // matches in 性別指定.
        if (rec.Get(u"na_id", id) && rec.Get(u"na_sex", sex)) {
            sexes.insert(id, sex);
        }
    }
    return true;
}

// A photo's place in the pickup order (kPickupOrder): a field that cannot be read as a number comes
// first, as SQLite puts an empty one.
struct OrderKey {
    // Ka_yy, Ka_mm, Ka_dd, ka_baid and ka_syaid in kPickupOrder's order; the comparison goes field
    // by field, and ka_keisiki decides only a full tie.
    std::array<std::int32_t, 5> numbers{};
    QString type;
    bool operator<(const OrderKey& other) const
    {
        return numbers != other.numbers ? numbers < other.numbers : type < other.type;
    }
};

// The photo fields' positions in the result, looked up once for all its rows.
struct PhotoFields {
    explicit PhotoFields(const Zel_Recordset& rec)
        : yy(rec.FieldIndex(u"Ka_yy")), mm(rec.FieldIndex(u"Ka_mm")), dd(rec.FieldIndex(u"Ka_dd")),
          what(rec.FieldIndex(u"ka_baid")), serial(rec.FieldIndex(u"ka_syaid")),
          type(rec.FieldIndex(u"ka_keisiki")), title(rec.FieldIndex(u"ka_taitol")),
          persons(rec.FieldIndex(u"ka_nameid")), turn(rec.FieldIndex(u"ka_kaiten"))
    {
    }
    int yy, mm, dd, what, serial, type, title, persons, turn;
};

// The whole row; a field that cannot be read keeps the record's start value. With key, the row's place
// in the pickup order too, from the same reads.
PlayItem copyRow(const Zel_Recordset& rec, const PhotoFields& f, OrderKey* key = nullptr)
{
    PlayItem item = F_NewPlayItem();
    // numbers and into are paired by position, both in kPickupOrder's order; reordering one
    // without the other would copy fields into the wrong members.
    const int numbers[] = {f.yy, f.mm, f.dd, f.what, f.serial};
    Int16* const into[] = {&item.year, &item.month, &item.day, &item.what, &item.serial};
    for (std::size_t n = 0; n < std::size(numbers); ++n) {
        std::int32_t value = 0;
        const bool read = rec.GetAt(numbers[n], value);
        // As a 16-bit read: a value out of its range is not read.
        if (read && value >= std::numeric_limits<Int16>::min() &&
            value <= std::numeric_limits<Int16>::max()) {
            *into[n] = Int16(value);
        }
        if (key) {
            // The key keeps the full value read even when the item cannot take it, and INT32_MIN
            // when nothing was read so that row sorts first: a Ka_yy of 70000 leaves item.year at
            // its start value but still sorts after 2000.
            key->numbers[n] = read ? value : std::numeric_limits<std::int32_t>::min();
        }
    }
    rec.GetAt(f.type, item.fileType);
    rec.GetAt(f.title, item.title);
    rec.GetAt(f.persons, item.persons);
    rec.GetAt(f.turn, item.turn);
    if (key) {
        key->type = item.fileType;
    }
    return item;
}

} // namespace

PickupResult S_Pickup(Zel_DBAccess& db, const ConditionSet& set)
{
    PickupResult result;
    const QDate today = Zel_Today();
    std::optional<AgePersonRow> person;
    if (set.T_Who && set.Option2 == WhoMode::NameAge) {
        // The person's row is read once and shared by the check and the where text, so both see
        // the same birth date.
        person = F_ReadAgePerson(db, set.C_name_Age);
    }
    result.failure = F_Chk(set, today, person);
    if (result.failure) {
        result.status = PickupStatus::Invalid;
        // A failed check clears the count but leaves G_PlayList alone.
        G_PhotoCount = 0;
        return result;
    }
    result.whereText = F_WhereText(set, today, person);

    G_PhotoCount = 0;
    // Where persons choose the photos, most rows of a large album are read only to be passed over:
    // the rows come in the table's order and only the photos kept are put in the pickup order, instead
    // of the database ordering every row.
    const bool filtering = set.T_Who;
    Zel_Recordset rec;
    // Unfiltered pickups let the database order the rows; filtered ones pass no order and are
    // sorted below.
    if (!db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, result.whereText,
                        filtering ? QString() : QString::fromUtf16(kPickupOrder))) {
        result.status = PickupStatus::DatabaseError;
        return result;
    }
    if (rec.RecordCount() == 0) {
        result.status = PickupStatus::NoData;
        return result;
    }

    QHash<int, int> sexes;
    // The sex table is read only for 性別指定; a failed read fails the whole pickup instead of letting
    // nobody through.
    if (set.T_Who && set.Option2 == WhoMode::Sex && !readSexes(db, sexes)) {
        result.status = PickupStatus::DatabaseError;
        return result;
    }
    const PersonFilter filter(set, std::move(sexes));
    QVector<PlayItem> accepted;
    // One place more than the rows, for the blank item appended at the end.
    accepted.reserve(rec.RecordCount() + 1);
    std::vector<std::pair<OrderKey, qsizetype>> order;
    const PhotoFields fields(rec);
    QString persons;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        if (filtering) {
            persons.clear();
            rec.GetAt(fields.persons, persons);
            if (!filter.Accepts(persons)) {
                continue;
            }
        }
        if (filtering) {
            // copyRow writes the key straight into order's last element, and the index records
            // where the item sits in accepted.
            order.emplace_back(OrderKey(), accepted.size());
            accepted << copyRow(rec, fields, &order.back().first);
        } else {
            accepted << copyRow(rec, fields);
        }
    }
    if (filtering) {
        // Stable: photos alike in every field keep the table's order.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QVector<PlayItem> sorted;
        sorted.reserve(accepted.size() + 1);
        for (const auto& [key, index] : order) {
            // Each index appears in order exactly once, so each item is moved out of accepted
            // once.
            sorted << std::move(accepted[index]);
        }
        accepted = std::move(sorted);
    }
    if (!set.O_Sort_123) {
        // Reversing after the sort gives descending order; ties then come out in reverse table
        // order.
        std::reverse(accepted.begin(), accepted.end());
    }
    // The count is taken before the blank item is appended, so it counts photos only. If the
    // filter kept no row, G_PlayList becomes just the blank item and the status is NoData.
    G_PhotoCount = static_cast<int>(accepted.size());
    accepted << F_NewPlayItem();
    G_PlayList = std::move(accepted);

    // Age order only for 名前指定 with T_Age on and at least one photo; S_AgeOrder works from the
    // chosen names, not from the photos.
    if (G_PhotoCount > 0 && set.T_Who && set.Option2 == WhoMode::Name && set.T_Age) {
        const AgeGrid grid = S_AgeOrder(set.NameSaki);
        result.ageOrdered = true;
        result.ageColumns = grid.columns;
        result.ageRows = grid.pageRows;
    }
    result.count = G_PhotoCount;
    result.status = G_PhotoCount > 0 ? PickupStatus::Found : PickupStatus::NoData;
    return result;
}
