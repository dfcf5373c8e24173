#pragma once

// The condition set behind the three condition screens, as one plain value: the screens bind their
// controls to its members (named after the controls) and call the list routines below to fill
// their lists. Nothing here touches a widget.

#include "db/Zel_ConstDef.h"
#include "db/Zel_DBAccess.h"

#include <QString>
#include <QVector>

#include <array>

inline constexpr qsizetype kMaxChosen = 50;

enum class WhenMode { YearMonth = 0, Year = 1, Month = 2, About = 3, Season = 4 };
enum class WhoMode { Name = 0, NameAge = 1, Sex = 2 };
enum class NameSort { BirthDate = 0, Name = 1 };

// A person without a birth date counts as born in year 0, month 0, day 0.
struct Birth {
    Int16 yy = 0;
    Int16 mm = 0;
    Int16 dd = 0;
};

// One row of a candidate list or of a choice box.
struct ListRow {
    Int16 id = 0;
    QString name;
    Birth birth; // persons only
};

// The chosen what entries or persons, in choosing order: row i of the chosen list is entries[i].
// A loaded set may carry ids whose names are not known yet (shown false); the next list refill
// names them and drops the ids that no longer exist.
struct ChosenList {
    QVector<ListRow> entries;
    bool shown = false;

    qsizetype Count() const { return entries.size(); }
    bool Contains(Int16 id) const;
    QVector<Int16> Ids() const;
    QStringList Names() const;
};

struct ConditionSet {
    // いつ
    bool T_When = false;
    WhenMode Option1 = WhenMode::YearMonth;
    QString T_ym_y_st, T_ym_m_st, T_ym_y_ed, T_ym_m_ed;
    QString T_y_y_st, T_y_y_ed;
    QString T_m_m_st, T_m_m_ed;
    QString T_year_st, T_year_ed;
    std::array<bool, 4> T_siki_i{}; // 春, 夏, 秋, 冬

    // なに
    bool T_Where = false;
    ChosenList DokoSaki;

    // だれ
    bool T_Who = false;
    WhoMode Option2 = WhoMode::Name;
    Int16 C_gp = 0; // group id of the candidate filter, 0 = "すべて"
    NameSort C_Sort = NameSort::BirthDate;
    ChosenList NameSaki;
    bool O_Or = true; // false: O_And (かつ)
    bool T_Age = false;
    Int16 C_name_Age = 0; // na_id of the person of 名前年齢指定, 0 = none
    QString T_name_Age_st, T_name_Age_ed;
    bool T_Sex_Man = true; // false: T_Sex_Woman

    bool T_okiniiri = false;
    bool O_Sort_123 = true; // false: O_Sort_321
};

// Back to the defaults, with empty selections; C_Sort keeps its choice. The screen then refills its
// lists (S_DokoList, S_GpList, S_AgeNameList, S_NameList).
void C_Clear(ConditionSet& set);

// ---- Lists --------------------------------------------------------------------------------------
// Each returns false when its read fails; the selection is then left as it was.

// The what entries not chosen, in name order. Names the chosen entries once (see ChosenList).
bool S_DokoList(Zel_DBAccess& db, ChosenList& chosen, QVector<ListRow>& candidates);

// The persons not chosen, of group C_gp (every person for 0), in C_Sort order. Keeps the birth
// dates of the chosen persons current, whatever group is shown, and names them once.
bool S_NameList(Zel_DBAccess& db, ConditionSet& set, QVector<ListRow>& candidates);

// "すべて" (id 0) and then the groups in name order.
bool S_GpList(Zel_DBAccess& db, QVector<ListRow>& groups);

// The persons in name order for C_name_Age; chooses the first (0 when there is none).
bool S_AgeNameList(Zel_DBAccess& db, ConditionSet& set, QVector<ListRow>& persons);

// ---- Choosing and removing ----------------------------------------------------------------------

// ＞: false (nothing changes) when the selection is full or already holds the entry.
bool F_AddChosen(ChosenList& chosen, const ListRow& row);
// ＞＞: adds the candidates in list order as long as there is room; returns how many were added.
qsizetype F_AddAllChosen(ChosenList& chosen, const QVector<ListRow>& candidates);
// ＜: removes row i, the later rows move up. False for a row that does not exist.
bool F_RemoveChosen(ChosenList& chosen, qsizetype row);
// ＜＜
void F_RemoveAllChosen(ChosenList& chosen);

// ---- Id lists -----------------------------------------------------------------------------------

// The ids of an id-list text: 5-digit chunks up to the first "00000", at most 50. A chunk that is
// not five digits ends the list.
QVector<int> F_IdListIds(const QString& text);
