// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart's axis arithmetic, free of Qt: which rows the x axis names, and a y range on round
// ticks around the values plotted.
#pragma once

namespace AxisScale {

// The x axis names at most this many rows.
inline constexpr int MaxAxisLabels = 20;

// Every how many rows the x axis names one: 1, 2, 5, 10, 20, 50, ... rows apart, the smallest
// step that names at most MaxAxisLabels of `rows` rows.
int LabelStep(int rows);

// A y range around low .. high with a margin, on round ticks 1, 2, 2.5 or 5 times a power of ten
// apart, about five of them; -1 .. 1 in 5 ticks where the values lie near the ends of the double
// range. Where no value is negative (RSSI, voltage) the range does not go below 0: the margin
// below stops there. For a whole count (`whole`) the ticks are whole numbers at least 1 apart,
// 1, 2 or 5 times a power of ten.
struct NiceRange {
    double min;
    double max;
    int ticks;
};

NiceRange NiceRangeOf(double low, double high, bool whole = false);

}  // namespace AxisScale
