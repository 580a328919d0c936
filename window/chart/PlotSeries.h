// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart view's plotting routine: one quantity of every decoded frame.
#pragma once

#include <cstdint>

class Form1;

namespace Module1 {

// Plots quantity 1 (RSSI), 2 (battery current) or 3 (battery voltage) of slots 1 .. RecordCount
// in the window's chart, one row per frame labelled with its number, and captions the chart's
// frame with the quantity's option button. With no frames it changes nothing.
void PlotSeries(Form1& form, std::int16_t quantity);

}  // namespace Module1
