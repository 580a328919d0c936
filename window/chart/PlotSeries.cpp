// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/PlotSeries.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLocale>
#include <QScrollBar>
#include <QStringList>

#include "FieldNote.h"
#include "FieldReadings.h"
#include "NumberText.h"
#include "RecordStore.h"
#include "chart/TelemetryChartView.h"

namespace Module1 {

void PlotSeries(const ChartControls& controls, std::int16_t quantity) {
    if (RecordCount <= 0)
        return;

    controls.frame.setTitle(controls.options.button(quantity)->text());

    TelemetryChartView& chart = controls.chart;
    chart.SetQuantity(quantity);
    const std::int16_t rows = RecordCount;
    chart.SetRowCount(rows);
    const QLocale locale;  // one look-up of the user's locale for the whole plot
    for (std::int16_t i = 1; i <= rows; ++i) {
        chart.SetRow(i);
        chart.SetColumn(1);
        chart.SetData(NumberText::General(Records(i).Value(quantity), locale));
        chart.SetRowLabel(QString::number(i));
    }
    // The rows whose value comes from a field that did not read whole.
    QStringList unreadable;
    for (std::int16_t i = 1; i <= rows; ++i)
        unreadable.append(FieldNote::Of(FieldReadings(i).Field(quantity)));
    chart.SetUnreadable(unreadable);
    chart.SetFramesFound(FramesFound);
    chart.SetMarkedRow(controls.selector.value());
    chart.Flush();
}

}  // namespace Module1
