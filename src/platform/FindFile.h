#pragma once

#include <QString>

// The path as given when it exists, else the entry of its folder whose name differs only in case;
// empty when neither exists. Stored photo names may differ in case from the names derived from records.
QString Zel_FindFile(const QString& path);
