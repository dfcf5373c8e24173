#pragma once

// Variables the screens share. Every screen is modal, so the opener sets them, waits for the
// opened screen to close and reads the results back; nothing here needs a lock.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

using Int16 = std::int16_t;

// Settings mirrors of the 初期値DB rows.
inline Int16 G_EditX = 0;
inline Int16 G_EditY = 0;
inline Int16 G_EditZoom = 0;
inline Int16 G_PlayX = 0;
inline Int16 G_PlayY = 0;
inline Int16 G_PlayZoom = 0;
inline Int16 G_PlaySpeed = 0;
inline Int16 G_PlayRepert = 0;
inline Int16 G_PlayAll = 0;
inline Int16 G_PlayComent = 0;
inline Int16 G_PlayHosoku = 0;
inline Int16 G_Lock = 0;
// The lock state chosen on the lock screen, applied only after the right password.
inline Int16 G_LockNew = 0;

// Who opened a register: 1 only while it is open from an album input screen.
inline Int16 G_FromInput = 0;
inline Int16 G_FromInputGroup = 0;
inline Int16 G_FromInputWhat = 0;

inline constexpr int kMaxPersons = 50;

// The batch's common values.
inline QVector<Int16> G_CommonPersons = QVector<Int16>(kMaxPersons, 0);
inline Int16 G_CommonPersonCount = 0;
inline QString G_CommonTitle;
inline QString G_CommonYY;
inline QString G_CommonMM;
inline QString G_CommonDD;
inline Int16 G_CurrentWhat = 0;
inline Int16 G_KeepGroup = 0;
inline Int16 G_KeepSort = 0;

// Per photo of the batch; G_PhotoPersons holds kMaxPersons + 1 places per photo.
inline QVector<Int16> G_PhotoPersons;
inline QVector<Int16> G_PhotoPersonCount;
inline QVector<Int16> G_PhotoWhat;
inline QStringList G_PhotoYY;
inline QStringList G_PhotoMM;
inline QStringList G_PhotoDD;
inline QStringList G_PhotoTitle;
inline Int16 G_PhotoIndex = 0;
inline QString G_PhotoFolder;
inline QString G_PhotoName;
inline QStringList G_PhotoFile;
inline Int16 G_PhotoCount = 0;

// One photo of the play list, copied from a 管理DB row.
struct PlayItem {
    Int16 year = 0;
    Int16 month = 0;
    Int16 day = 0;
    Int16 what = 0;
    Int16 serial = 0;
    QString fileType;
    QString title;
    QString persons;
};

inline QVector<PlayItem> G_PlayList;
inline Int16 G_ShowTitle = 0;
inline Int16 G_ShowHosoku = 0;
inline Int16 G_ViewIndex = 0;
inline QString G_PreviewTitle;
inline QString G_ViewHosoku;

// Puts every shared variable back to its start value (tests call it between cases).
void S_ResetSharedState();

// Sizes the per-photo arrays anew for a batch of n photos; nothing of an earlier batch survives.
void S_SizePhotoArrays(int n);
// Empties the per-photo arrays when the screen that owns the batch closes.
void S_ClearPhotoArrays();
