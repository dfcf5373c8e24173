#pragma once

// Variables the screens share. Every screen is modal, so the opener sets them, waits for the
// opened screen to close and reads the results back; nothing here needs a lock.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

using Int16 = std::int16_t;

inline constexpr int kMaxPersons = 50;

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
    int turn = 0; // ka_kaiten: quarter turns clockwise on top of the file's own orientation
};

// Every variable the screens share lives in this one struct, so one assignment resets them all
// and a new variable can never survive from one test to the next.
struct SharedState {
    // Settings mirrors of the 初期値DB rows.
    Int16 G_EditX = 0;
    Int16 G_EditY = 0;
    Int16 G_EditZoom = 0;
    Int16 G_PlayX = 0;
    Int16 G_PlayY = 0;
    Int16 G_PlayZoom = 0;
    Int16 G_PlaySpeed = 0;
    Int16 G_PlayRepert = 0;
    Int16 G_PlayAll = 0;
    Int16 G_PlayComent = 0;
    Int16 G_PlayHosoku = 0;
    Int16 G_Lock = 0;
    // The lock state chosen on the lock screen, applied only after the right password.
    Int16 G_LockNew = 0;

    // Who opened a register: 1 only while it is open from an album input screen.
    Int16 G_FromInput = 0;
    Int16 G_FromInputGroup = 0;
    Int16 G_FromInputWhat = 0;

    // The batch's common values.
    QVector<Int16> G_CommonPersons = QVector<Int16>(kMaxPersons, 0);
    Int16 G_CommonPersonCount = 0;
    QString G_CommonTitle;
    QString G_CommonYY;
    QString G_CommonMM;
    QString G_CommonDD;
    Int16 G_CurrentWhat = 0;
    Int16 G_KeepGroup = 0;
    Int16 G_KeepSort = 0;

    // Per photo of the batch; G_PhotoPersons holds kMaxPersons + 1 places per photo.
    QVector<Int16> G_PhotoPersons;
    QVector<Int16> G_PhotoPersonCount;
    QVector<Int16> G_PhotoWhat;
    QStringList G_PhotoYY;
    QStringList G_PhotoMM;
    QStringList G_PhotoDD;
    QStringList G_PhotoTitle;
    QVector<Int16> G_PhotoTurn; // quarter turns clockwise, as ka_kaiten
    int G_PhotoIndex = 0;
    QString G_PhotoFolder;
    QString G_PhotoName;
    QStringList G_PhotoFile;
    int G_PhotoCount = 0;

    QVector<PlayItem> G_PlayList;
    Int16 G_ShowTitle = 0;
    Int16 G_ShowHosoku = 0;
    int G_ViewIndex = 0;
    int G_ViewPhoto = 0; // the single view's photo: 1-based in G_PlayList, 0 for none
    QString G_PreviewTitle;
    QString G_ViewHosoku;

    // The editing screen's date boxes and new what (C_Ba1, 0 for none), for its preview.
    QString G_EditScreenYY;
    QString G_EditScreenMM;
    QString G_EditScreenDD;
    Int16 G_EditNewWhat = 0;
};

inline SharedState Shared;

// The screens use the variables by their own names.
inline Int16& G_EditX = Shared.G_EditX;
inline Int16& G_EditY = Shared.G_EditY;
inline Int16& G_EditZoom = Shared.G_EditZoom;
inline Int16& G_PlayX = Shared.G_PlayX;
inline Int16& G_PlayY = Shared.G_PlayY;
inline Int16& G_PlayZoom = Shared.G_PlayZoom;
inline Int16& G_PlaySpeed = Shared.G_PlaySpeed;
inline Int16& G_PlayRepert = Shared.G_PlayRepert;
inline Int16& G_PlayAll = Shared.G_PlayAll;
inline Int16& G_PlayComent = Shared.G_PlayComent;
inline Int16& G_PlayHosoku = Shared.G_PlayHosoku;
inline Int16& G_Lock = Shared.G_Lock;
inline Int16& G_LockNew = Shared.G_LockNew;
inline Int16& G_FromInput = Shared.G_FromInput;
inline Int16& G_FromInputGroup = Shared.G_FromInputGroup;
inline Int16& G_FromInputWhat = Shared.G_FromInputWhat;
inline QVector<Int16>& G_CommonPersons = Shared.G_CommonPersons;
inline Int16& G_CommonPersonCount = Shared.G_CommonPersonCount;
inline QString& G_CommonTitle = Shared.G_CommonTitle;
inline QString& G_CommonYY = Shared.G_CommonYY;
inline QString& G_CommonMM = Shared.G_CommonMM;
inline QString& G_CommonDD = Shared.G_CommonDD;
inline Int16& G_CurrentWhat = Shared.G_CurrentWhat;
inline Int16& G_KeepGroup = Shared.G_KeepGroup;
inline Int16& G_KeepSort = Shared.G_KeepSort;
inline QVector<Int16>& G_PhotoPersons = Shared.G_PhotoPersons;
inline QVector<Int16>& G_PhotoPersonCount = Shared.G_PhotoPersonCount;
inline QVector<Int16>& G_PhotoWhat = Shared.G_PhotoWhat;
inline QStringList& G_PhotoYY = Shared.G_PhotoYY;
inline QStringList& G_PhotoMM = Shared.G_PhotoMM;
inline QStringList& G_PhotoDD = Shared.G_PhotoDD;
inline QStringList& G_PhotoTitle = Shared.G_PhotoTitle;
inline QVector<Int16>& G_PhotoTurn = Shared.G_PhotoTurn;
inline int& G_PhotoIndex = Shared.G_PhotoIndex;
inline QString& G_PhotoFolder = Shared.G_PhotoFolder;
inline QString& G_PhotoName = Shared.G_PhotoName;
inline QStringList& G_PhotoFile = Shared.G_PhotoFile;
inline int& G_PhotoCount = Shared.G_PhotoCount;
inline QVector<PlayItem>& G_PlayList = Shared.G_PlayList;
inline Int16& G_ShowTitle = Shared.G_ShowTitle;
inline Int16& G_ShowHosoku = Shared.G_ShowHosoku;
inline int& G_ViewIndex = Shared.G_ViewIndex;
inline int& G_ViewPhoto = Shared.G_ViewPhoto;
inline QString& G_PreviewTitle = Shared.G_PreviewTitle;
inline QString& G_ViewHosoku = Shared.G_ViewHosoku;
inline QString& G_EditScreenYY = Shared.G_EditScreenYY;
inline QString& G_EditScreenMM = Shared.G_EditScreenMM;
inline QString& G_EditScreenDD = Shared.G_EditScreenDD;
inline Int16& G_EditNewWhat = Shared.G_EditNewWhat;

// Puts every shared variable back to its start value (tests call it between cases).
void S_ResetSharedState();

// Sizes the per-photo arrays anew for a batch of n photos; nothing of an earlier batch survives.
void S_SizePhotoArrays(int n);
// Empties the per-photo arrays when the screen that owns the batch closes.
void S_ClearPhotoArrays();
