#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

// The one source of "today" and "now"; tests pin it so date rules are repeatable.
QDateTime Zel_Now();
QDate Zel_Today();

// Tests only: fixes the clock at the given moment; std::nullopt returns to the system clock.
void Zel_SetClock(std::optional<QDateTime> fixed);
