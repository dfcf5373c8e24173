#pragma once

#include <QRect>
#include <QSize>

// Where a picture of natural size `natural` goes inside a box of size `box` (the box's own
// coordinates). With `enlarge`, or when the picture is larger than the box in either direction,
// it is scaled by min(box w / w, box h / h) keeping its proportions: full box width and centred
// vertically when the box is relatively taller, else full height and centred horizontally.
// Otherwise it keeps its natural size, centred both ways. An empty natural size (a picture that
// could not be loaded) gives an empty rectangle; a negative box counts as zero.
QRect Zel_FitInBox(const QSize& natural, const QSize& box, bool enlarge);
