// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart's cost per plot: 100 rows through the five grid operations, the push to Qt Charts
// and a repaint of the view, against a repaint alone. Runs headless (offscreen platform) unless
// QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QList>
#include <cmath>
#include <cstdint>

#include "NumberText.h"
#include "chart/TelemetryChartView.h"

namespace {

constexpr int Rows = 100;

// Two sets of battery voltages, so every plot changes every value.
QList<QString> VoltageTexts(double phase) {
    QList<QString> texts;
    for (int i = 1; i <= Rows; ++i)
        texts.append(NumberText::General(13.5 + 0.8 * std::sin(i / 7.0 + phase)));
    return texts;
}

void Plot(TelemetryChartView& chart, const QList<QString>& texts, int rows) {
    chart.SetQuantity(3);
    chart.SetRowCount(static_cast<std::int16_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        chart.SetRow(static_cast<std::int16_t>(i));
        chart.SetColumn(1);
        chart.SetData(texts[i - 1]);
        chart.SetRowLabel(QString::number(i));
    }
    chart.Flush();
}

// Counts the paints of the chart's viewport.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    std::int64_t paints = 0;
};

// What the event loop does between a plot and the screen: the axes' layout, the scene's
// update and one paint of the view (asked for here too, so that an unchanged chart paints).
void Repaint(TelemetryChartView& chart) {
    chart.viewport()->update();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct ShownChart {
    ShownChart() {
        chart.resize(745, 273);
        chart.show();
        Plot(chart, VoltageTexts(0.0), Rows);
        Repaint(chart);
        chart.viewport()->installEventFilter(&counter);
    }
    // Paints per iteration, to show that each iteration painted exactly once.
    void report(benchmark::State& state) const {
        state.counters["paints"] = benchmark::Counter(static_cast<double>(counter.paints),
                                                      benchmark::Counter::kAvgIterations);
    }
    TelemetryChartView chart;
    PaintCounter counter;
};

// Baseline: a repaint of a chart of 100 rows with nothing changed.
void BM_RepaintOnly(benchmark::State& state) {
    ShownChart shown;
    for (auto _ : state)
        Repaint(shown.chart);
    shown.report(state);
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMicrosecond);

// The five operations for 100 rows and the push, without a repaint.
void BM_Plot100NoRepaint(benchmark::State& state) {
    ShownChart shown;
    const QList<QString> sets[] = {VoltageTexts(0.0), VoltageTexts(1.0)};
    int n = 0;
    for (auto _ : state)
        Plot(shown.chart, sets[++n % 2], Rows);
    Repaint(shown.chart);
}
BENCHMARK(BM_Plot100NoRepaint)->Unit(benchmark::kMicrosecond);

// A new plot of 100 rows over 100 rows, as after each edit of the paste box or option click.
void BM_Plot100(benchmark::State& state) {
    ShownChart shown;
    const QList<QString> sets[] = {VoltageTexts(0.0), VoltageTexts(1.0)};
    int n = 0;
    for (auto _ : state) {
        Plot(shown.chart, sets[++n % 2], Rows);
        Repaint(shown.chart);
    }
    shown.report(state);
}
BENCHMARK(BM_Plot100)->Unit(benchmark::kMicrosecond);

// Battery voltage and RSSI in turn, as on option clicks: every plot brings a new y range.
void BM_Plot100NewRange(benchmark::State& state) {
    ShownChart shown;
    QList<QString> rssi;
    for (int i = 1; i <= Rows; ++i)
        rssi.append(NumberText::General(120 + (i * 37) % 60));
    const QList<QString> sets[] = {VoltageTexts(0.0), rssi};
    int n = 0;
    for (auto _ : state) {
        Plot(shown.chart, sets[++n % 2], Rows);
        Repaint(shown.chart);
    }
    shown.report(state);
}
BENCHMARK(BM_Plot100NewRange)->Unit(benchmark::kMicrosecond);

// Row counts alternating between 100 and 96, so every plot brings new frame labels (a new
// x axis).
void BM_Plot100NewLabels(benchmark::State& state) {
    ShownChart shown;
    const QList<QString> texts = VoltageTexts(0.0);
    int n = 0;
    for (auto _ : state) {
        Plot(shown.chart, texts, ++n % 2 ? Rows - 4 : Rows);
        Repaint(shown.chart);
    }
    shown.report(state);
}
BENCHMARK(BM_Plot100NewLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
