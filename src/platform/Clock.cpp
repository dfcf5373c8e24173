/*
 * A pinned moment, while set, replaces the system clock for both Zel_Now and Zel_Today.
 */
#include "Clock.h"

namespace {
std::optional<QDateTime> g_fixed;
}

QDateTime Zel_Now()
{
    return g_fixed ? *g_fixed : QDateTime::currentDateTime();
}

QDate Zel_Today()
{
    return Zel_Now().date();
}

void Zel_SetClock(std::optional<QDateTime> fixed)
{
    g_fixed = std::move(fixed);
}
