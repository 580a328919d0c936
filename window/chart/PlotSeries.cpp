// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/PlotSeries.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLocale>

#include "Form1.h"
#include "RecordStore.h"
#include "browser/NumberText.h"
#include "browser/RecordSelector.h"
#include "chart/TelemetryChart.h"

namespace Module1 {

void PlotSeries(Form1& form, std::int16_t quantity) {
    if (RecordCount <= 0)
        return;

    form.Frame1->setTitle(form.OptionGroup->button(quantity)->text());

    TelemetryChart& chart = *form.MSChart1;
    chart.setQuantity(quantity);
    const std::int16_t rows = RecordCount;
    chart.setRowCount(rows);
    const QLocale locale;  // one look-up of the user's locale for the whole plot
    for (std::int16_t i = 1; i <= rows; ++i) {
        chart.setRow(i);
        chart.setColumn(1);
        chart.setData(NumberText::General(Records(i).Value(quantity), locale));
        chart.setRowLabel(QString::number(i));
    }
    chart.setFramesFound(FramesFound);
    chart.setMarkedRow(form.HScroll1->value());
    chart.flush();
}

}  // namespace Module1
