/*
 * Returns an invalid date without reading when Zel_FindFile finds no file.
 */
#include "CameraDate.h"

#include "platform/CameraTime.h"
#include "platform/FindFile.h"

QDate F_CameraDate(const QString& path)
{
    const QString found = Zel_FindFile(path);
    return found.isEmpty() ? QDate() : Zel_CameraTime(found).date();
}
