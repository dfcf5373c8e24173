#pragma once

#include <QString>

// The marks of one tile. Creation: Mark "0" copy, "1" move, "2" nothing; editing: "0" change,
// "1" delete, "2" nothing. Fav "1" favourite, "0" not. Done: registered since the folder was loaded.
struct PhotoMark {
    QString Mark = QStringLiteral("2"); // "0" 複写/変更, "1" 移動/削除, "2" 解除
    QString Fav = QStringLiteral("0");  // "1" お気に入り
    bool Done = false;                  // registered since the folder was loaded (creation only)
};

inline const QString kMarkFirst = QStringLiteral("0");
inline const QString kMarkSecond = QStringLiteral("1");
inline const QString kMarkNone = QStringLiteral("2");
