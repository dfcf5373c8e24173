#pragma once

// Condition sets saved by name in 条件DB, shared by the three condition screens. Every value,
// the name included, goes into the statements as a bound value.

#include "ConditionSet.h"

#include <QString>
#include <QVector>

// What the name column holds; the name box takes no more.
inline constexpr int kSetNameMaxLength = 50;

inline constexpr const char16_t* kSetNameEmptyMessage = u"登録名を入力して下さい。";
inline constexpr const char16_t* kSetNameTakenMessage = u"同一登録名があるため、登録できません。";
inline constexpr const char16_t* kSetNameLongMessage = u"登録名は50文字以内で入力して下さい。";
inline constexpr const char16_t* kSetScanFailedMessage = u"登録済みの条件を読み込めませんでした。";
inline constexpr const char16_t* kSetInsertFailedMessage = u"登録できませんでした。";
inline constexpr const char16_t* kSetUpdateFailedMessage = u"変更できませんでした。";
inline constexpr const char16_t* kSetDeleteFailedMessage = u"削除できませんでした。";
inline constexpr const char16_t* kSetReadFailedMessage = u"登録済みの条件を読み込めませんでした。";

struct SavedSetName {
    Int16 id = 0;
    QString name;
};

// The saved sets in name order. False when the read fails.
bool S_SetList(Zel_DBAccess& db, QVector<SavedSetName>& sets);

// Reads set id into set and name. The selections come back as ids not named yet (the next list
// refill names them); C_gp and C_Sort keep what set held. False when the read fails or there is
// no such set; set is then left as it was.
bool S_SetLoad(Zel_DBAccess& db, Int16 id, ConditionSet& set, QString& name);

// The id list text of a selection: each id with 5 digits, then "00000".
QString F_IdListText(const ChosenList& chosen);

// Whether name (already trimmed) may be saved, as set exceptId or as a new set (exceptId 0).
// On success newId is the id a new set gets. The message to show otherwise; a failed scan stops the
// save, since then neither the name nor the id can be known to be free.
struct SetNameCheck {
    QString message; // empty: the name may be saved
    Int16 newId = 0;
};
SetNameCheck F_CheckSetName(Zel_DBAccess& db, const QString& name, Int16 exceptId);

// Writes; each is false when the statement fails (nothing then changed).
bool F_InsertSet(Zel_DBAccess& db, Int16 id, const QString& name, const ConditionSet& set);
bool F_UpdateSet(Zel_DBAccess& db, Int16 id, const QString& name, const ConditionSet& set);
bool F_DeleteSet(Zel_DBAccess& db, Int16 id);
