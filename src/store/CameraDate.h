#pragma once

#include <QDate>
#include <QString>

// The camera's date of the picture file at `path` (any letter case of its name, header only);
// invalid when it has none.
QDate F_CameraDate(const QString& path);
