#pragma once

// The pickup: a condition set becomes one where text over 管理DB, a filter in the program for the
// persons shown, the display order and optionally the age order; the result goes to G_PlayList.

#include "AgeOrder.h"
#include "ConditionCheck.h"
#include "ConditionSet.h"

#include <QDate>
#include <QString>

#include <optional>

inline constexpr const char16_t* kPickupOrder = u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki";
inline constexpr const char16_t* kNoDataMessage =
    u"条件に合うデータはありません。　再度条件を入力して下さい。";
inline constexpr const char16_t* kPickupErrorMessage =
    u"アルバムのデータを読み込めませんでした。　もう一度ﾋﾟｯｸｱｯﾌﾟして下さい。";

// A play-list record before anything is copied into it: no title, nobody shown.
PlayItem F_NewPlayItem();

// The where text of the いつ, なに, 名前年齢指定 and お気に入り conditions; empty for none. person is
// the C_name_Age row that F_Chk accepted (used only with 名前年齢指定).
QString F_WhereText(const ConditionSet& set, const QDate& today, const std::optional<AgePersonRow>& person);

// The statement the pickup runs, as it reads in the album's dialect.
QString F_PickupStatement(const QString& whereText);

// Whether a photo showing these persons passes the だれ filter. sexes maps na_id to na_sex and is
// read only for 性別指定.
class PersonFilter {
public:
    PersonFilter(const ConditionSet& set, QHash<int, int> sexes);
    // persons: the photo's ka_nameid, five digits per person.
    bool Accepts(QStringView persons) const;

private:
    enum class Kind { All, AllOf, AnyOf, Sex } m_kind = Kind::All;
    QVector<int> m_ids;
    int m_sex = 0;
    QHash<int, int> m_sexes;
};

enum class PickupStatus {
    Invalid,       // a check failed: show failure->message
    DatabaseError, // a read failed: show kPickupErrorMessage
    NoData,        // nothing matched: show kNoDataMessage
    Found,
};

struct PickupResult {
    PickupStatus status = PickupStatus::NoData;
    std::optional<ChkFailure> failure;
    QString whereText;
    int count = 0; // G_PhotoCount, the caption of L_Cnt
    // Set when the photos were arranged by age: the play shows this grid instead of the settings'.
    bool ageOrdered = false;
    int ageColumns = 0;
    int ageRows = 0;
};

// The message to show for a result; empty when photos were found.
QString F_PickupMessage(const PickupResult& result);

// Validates, queries, filters, orders and arranges; writes G_PlayList and G_PhotoCount. A query
// that finds no row leaves G_PlayList as it was; G_PhotoCount is 0 unless photos were found.
PickupResult S_Pickup(Zel_DBAccess& db, const ConditionSet& set);
