#pragma once

#include <array>

// The menu's buttons: index, caption and position in twips.
struct MenuButtonSpec {
    int index;
    const char16_t* caption;
    int left;
    int top;
};

inline constexpr int kMenuButtonSlots = 16;
inline constexpr int kMenuButtonWidth = 2340;
inline constexpr int kMenuButtonHeight = 500;
inline constexpr int kMenuClientWidth = 8505;
inline constexpr int kMenuClientHeight = 5445;
inline constexpr int kMenuButtonsBottom = 4575 + kMenuButtonHeight;

inline constexpr std::array<MenuButtonSpec, 16> kMenuButtons = {{
    {0, u"グループ", 360, 1200},
    {1, u"だれ", 360, 1875},
    {2, u"なに", 360, 2550},
    {3, u"元号", 360, 3225},
    {4, u"印刷設定", 360, 3900},
    {5, u"アルバム作成", 3060, 1200},
    {6, u"アルバム抽出", 3060, 1875},
    {7, u"アルバムプレイ", 3060, 2550},
    {8, u"スクリーンセーバ", 3060, 3225},
    {9, u"アルバム修正", 3060, 3900},
    {13, u"顔の名前", 3060, 4575},
    {10, u"アルバムオプション", 5760, 1200},
    {11, u"ヘルプ", 5760, 1875},
    {12, u"バージョン", 5760, 2550},
    {14, u"ロック", 5760, 3240},
    {15, u"終了", 5760, 3900},
}};

// Buttons that change data: disabled while the access lock is on.
inline constexpr std::array<int, 8> kLockSet = {0, 1, 2, 3, 4, 5, 9, 13};

constexpr bool F_InLockSet(int index)
{
    for (int k : kLockSet) {
        if (k == index) {
            return true;
        }
    }
    return false;
}

// The button that takes the focus when the menu appears or after the lock is applied.
constexpr int F_FirstFocusButton(bool locked)
{
    return locked ? 6 : 0;
}

inline constexpr int kButtonExtract = 6;
inline constexpr int kButtonFaces = 13;
inline constexpr int kButtonOptions = 10;
inline constexpr int kButtonPrinter = 4;
inline constexpr int kButtonHelp = 11;
inline constexpr int kButtonVersion = 12;
inline constexpr int kButtonLock = 14;
inline constexpr int kButtonExit = 15;
