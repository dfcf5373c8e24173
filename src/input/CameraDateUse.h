#pragma once

// Whether the date a camera wrote into a photo may fill the photo's date boxes.

#include "master/Calendar.h"
#include "store/CameraDate.h"
#include "store/PhotoMark.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

enum class CameraDateUse {
    None,       // the file carries no date
    Usable,     // within the era table and not after today
    Future,     // after today: a camera clock set wrong
    BeforeEras, // before the first era the album knows
};

CameraDateUse F_CameraDateUse(const QDate& taken, const EraList& eras, const QDate& today);

// What a tile says: "撮影 1988/05/03", with the reason it is not used where it is not
// ("撮影 2999/01/01（未来の日付）"); empty when there is no date.
QString F_CameraDateText(const QDate& taken, CameraDateUse use);

// What one use of the camera dates did on the creation screen.
struct CameraDatesUsed {
    int used = 0;    // photos that now carry their camera's date as their own
    int refused = 0; // photos whose camera date is in the future or before the eras: left as they were
};

// Gives every photo marked for copy or move whose file in `folder` has a usable camera date that
// date as its own (G_PhotoYY/MM/DD); the others keep what they have, the common date included.
CameraDatesUsed S_UseCameraDates(const QVector<PhotoMark>& marks, const QString& folder,
                                 const QStringList& files, const EraList& eras, const QDate& today);
