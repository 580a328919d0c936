// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart view's plotting routine: one quantity of every decoded frame.
#pragma once

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QScrollBar;
class TelemetryChartView;

namespace Module1 {

// What a plot touches.
struct ChartControls {
    TelemetryChartView& chart;    // MSChart1
    QGroupBox& frame;             // Frame1, captioned with the plotted quantity
    const QButtonGroup& options;  // Option1 .. Option3 by quantity id: their captions
    const QScrollBar& selector;   // HScroll1: the chart marks the row at its position
};

// Plots quantity 1 (RSSI), 2 (battery current) or 3 (battery voltage) of slots 1 .. RecordCount
// in the chart, one row per frame labelled with its number, and captions the chart's frame with
// the quantity's option button; the rows whose field did not read whole are flagged. With no
// frames it changes nothing.
void PlotSeries(const ChartControls& controls, std::int16_t quantity);

}  // namespace Module1
