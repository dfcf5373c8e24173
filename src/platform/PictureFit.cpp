/*
 * Places a picture inside a box: it is kept at natural size and centred, or scaled to fit with its
 * proportions kept.
 */
#include "PictureFit.h"

#include <algorithm>
#include <cmath>

QRect Zel_FitInBox(const QSize& natural, const QSize& box, bool enlarge)
{
    const int bw = std::max(0, box.width());
    const int bh = std::max(0, box.height());
    const int w = natural.width();
    const int h = natural.height();
    if (w <= 0 || h <= 0) {
        return {};
    }
    if (!enlarge && w <= bw && h <= bh) {
        return {(bw - w) / 2, (bh - h) / 2, w, h};
    }
    const double sx = double(bw) / w;
    const double sy = double(bh) / h;
    // For example, 400x200 in a 100x100 box gives sx 0.25 and sy 0.5, so the width limits: height
    // 50, rect (0, 25, 100, 50).
    if (sy > sx) {
        const int height = int(std::lround(h * sx));
        return {0, (bh - height) / 2, bw, height};
    }
    const int width = int(std::lround(w * sy));
    return {(bw - width) / 2, 0, width, bh};
}
