/*
 * Resizes, empties and resets the variables held in Shared.
 */
#include "Zel_ConstDef.h"

void S_SizePhotoArrays(int n)
{
    // Three photos give 153 person places, 51 for each photo.
    G_PhotoPersons = QVector<Int16>((kMaxPersons + 1) * n, 0);
    G_PhotoPersonCount = QVector<Int16>(n, 0);
    G_PhotoWhat = QVector<Int16>(n, 0);
    G_PhotoYY = QStringList(n);
    G_PhotoMM = QStringList(n);
    G_PhotoDD = QStringList(n);
    G_PhotoTitle = QStringList(n);
    G_PhotoTurn = QVector<Int16>(n, 0);
}

void S_ClearPhotoArrays()
{
    S_SizePhotoArrays(0);
}

void S_ResetSharedState()
{
    Shared = SharedState{};
}
