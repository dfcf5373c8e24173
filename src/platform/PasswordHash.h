#pragma once

#include <QString>

// A salted yescrypt hash ("$y$…") of the password; empty when the system cannot make one.
QString Zel_HashPassword(const QString& password);
// True when the password matches the stored hash exactly (case and blanks count).
bool Zel_VerifyPassword(const QString& password, const QString& hash);
