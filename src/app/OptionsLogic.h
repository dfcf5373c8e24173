#pragma once

#include <optional>

// How the settings mirrors map onto the options screen's controls and back.

// Option1(0) "繰り返しを行う" for 0, Option1(1) "繰り返しを行わない" for anything else.
constexpr int F_RepertOption(int playRepert)
{
    return playRepert != 0 ? 1 : 0;
}
// Option2(0) "順次", (1) "段", (2) "一括"; an unknown mode shows as 一括.
constexpr int F_AllOption(int playAll)
{
    return playAll == 0 ? 0 : playAll == 1 ? 1 : 2;
}

// The position a control of range lo..hi takes for a stored value; none when the value lies
// outside, and the control then stays where it was.
constexpr std::optional<int> F_ControlPosition(int value, int lo, int hi)
{
    if (value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}

inline constexpr int kGridMin = 1;
inline constexpr int kGridMax = 6;
inline constexpr int kSpeedMin = 1000;
inline constexpr int kSpeedMax = 10000;
inline constexpr int kSpeedStep = 500;

// The step nearest to a speed, within the slider's range.
constexpr int F_SpeedStep(int speed)
{
    const int step = (speed - kSpeedMin + kSpeedStep / 2) / kSpeedStep;
    const int landed = kSpeedMin + step * kSpeedStep;
    return landed < kSpeedMin ? kSpeedMin : landed > kSpeedMax ? kSpeedMax : landed;
}
