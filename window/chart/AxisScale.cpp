// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AxisScale.h"

#include <algorithm>
#include <cmath>

namespace AxisScale {

int LabelStep(int rows) {
    int step = 1;
    for (int decade = 1;; decade *= 10) {
        for (const int factor : {1, 2, 5}) {
            step = factor * decade;
            if (rows <= step * MaxAxisLabels)
                return step;
        }
    }
}

NiceRange NiceRangeOf(double low, double high, bool whole) {
    const bool nonNegative = low >= 0.0;
    const double span = high - low;
    const double margin = span > 0.0 ? span * 0.08 : std::max(std::abs(high) * 0.1, 1.0);
    low -= margin;
    if (nonNegative)
        low = std::max(low, 0.0);  // no room below zero for values that cannot be negative
    high += margin;
    const double rough = whole ? std::max((high - low) / 4.0, 1.0) : (high - low) / 4.0;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10.0 * decade;
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (whole && factor == 2.5)
            continue;  // 2.5 times a whole decade of 1 is no whole number
        if (factor * decade >= rough) {
            step = factor * decade;
            break;
        }
    }
    const double min = std::floor(low / step) * step;
    const double max = std::ceil(high / step) * step;
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min))
        return {-1.0, 1.0, 5};  // values near the ends of the double range
    return {min, max, static_cast<int>(std::lround((max - min) / step)) + 1};
}

}  // namespace AxisScale
