// SPDX-License-Identifier: GPL-3.0-or-later
//
// PlotSeries on a chart, a frame, three option buttons and a selector, without a window: the
// frame takes the button's caption, the chart one row per frame of the chosen quantity, marked
// at the selector's position; with no frames nothing changes.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineSeries>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTest>
#include <memory>

#include "FieldReadings.h"
#include "QuantityDescriptor.h"
#include "RecordStore.h"
#include "browser/RecordSelector.h"
#include "chart/PlotSeries.h"
#include "chart/TelemetryChartView.h"

// Runs Module1::PlotSeries on real controls and reads the outcome back from the frame's title and
// the chart's series. init() builds the controls and fills three store slots with values that tell
// quantity and slot apart. A test then sets the frame counts, plots through Controls() and
// compares what Points() returns. The store is global, so cleanup() resets it along with the
// controls.
class PlotSeriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QGroupBox> frame_;
    // Owned by frame_ as its Qt parent: it dangles once cleanup() resets frame_, until the next
    // init().
    TelemetryChartView* chart_ = nullptr;
    std::unique_ptr<QButtonGroup> options_;
    std::unique_ptr<RecordSelector> selector_;

    Module1::ChartControls Controls() const { return {*chart_, *frame_, *options_, *selector_}; }

    // Series 0 is the line, 1 to 3 hold flagged rows (within, above and below the y range) and 4
    // the selector's mark. QXYSeries is the base of both line and scatter series, so one cast
    // serves all five.
    QList<QPointF> Points(int series) const {
        return qobject_cast<QXYSeries*>(chart_->chart()->series().at(series))->points();
    }

  private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init() {
        frame_ = std::make_unique<QGroupBox>();
        chart_ = new TelemetryChartView(frame_.get());
        options_ = std::make_unique<QButtonGroup>();
        for (const QuantityDescriptor& quantity : Quantities) {
            // The button's id in the group is the quantity's number; the frame owns the button,
            // the group does not.
            options_->addButton(new QRadioButton(quantity.caption.toString(), frame_.get()),
                                quantity.quantity);
        }
        selector_ = std::make_unique<RecordSelector>();
        for (int slot = 1; slot <= 3; ++slot) {
            // Slot 2 holds 12, 22 and 32 for quantities 1, 2 and 3, so a mixed-up row or quantity
            // shows in the value.
            for (int q = 1; q <= Module1::QuantityCount; ++q)
                Module1::Records(slot).Value(q) = 10.0 * q + slot;
        }
    }

    void cleanup() {
        options_.reset();
        frame_.reset();
        selector_.reset();
        Module1::ResetStore();
    }

    void noFramesChangeNothing() {
        // The slots still hold init()'s values; only the count says there are no frames.
        Module1::RecordCount = 0;
        Module1::PlotSeries(Controls(), Module1::QuantityVoltage);
        QVERIFY(frame_->title().isEmpty());
        QCOMPARE(chart_->RowCount(), 0);
        QVERIFY(Points(0).isEmpty());
    }

    void plotsTheQuantityOfEveryFrame_data() {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("caption");
        QTest::newRow("RSSI") << 1 << "RSSI:";
        QTest::newRow("battery current") << 2 << "Battery Current:";
        QTest::newRow("battery voltage") << 3 << "Battery Voltage:";
    }

    void plotsTheQuantityOfEveryFrame() {
        QFETCH(int, quantity);
        QFETCH(QString, caption);
        Module1::RecordCount = 3;
        Module1::FramesFound = 3;
        // Raised before setValue(), so that 2 lies within the selector's range.
        selector_->SetMaximumKeepingMinimum(3);
        selector_->setValue(2);
        Module1::PlotSeries(Controls(), static_cast<std::int16_t>(quantity));
        QCOMPARE(frame_->title(), caption);
        QCOMPARE(chart_->RowCount(), 3);
        // For quantity 2 the points are (1, 21), (2, 22) and (3, 23).
        const QList<QPointF> expected{
            {1, 10.0 * quantity + 1}, {2, 10.0 * quantity + 2}, {3, 10.0 * quantity + 3}};
        QCOMPARE(Points(0), expected);
        QCOMPARE(Points(4), QList<QPointF>{expected[1]});  // the mark, at the selector
        QVERIFY(Points(1).isEmpty());                      // no row flagged
    }

    // A row is flagged when the field of the quantity plotted did not read whole; its tooltip
    // says how it was read.
    void flagsTheRowsOfUnreadableFields() {
        Module1::RecordCount = 3;
        Module1::FramesFound = 3;
        Module1::FieldReading garbled;
        garbled.received = {u'B', u'Z'};
        garbled.length = 2;
        garbled.readsWhole = false;
        garbled.byte = 11;
        // Only the voltage reading of frame 2 changes; its stored value stays 32, which is why the
        // tooltip below gives 32.00 V beside "read as 11".
        Module1::FieldReadings(2).Field(Module1::QuantityVoltage) = garbled;
        chart_->resize(600, 300);
        frame_->resize(620, 320);
        // Shown so that the chart is laid out before points are mapped to pixels.
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));

        Module1::PlotSeries(Controls(), Module1::QuantityVoltage);
        QCOMPARE(Points(0), (QList<QPointF>{{1, 31}, {3, 33}}));
        // Joined, so the check holds whichever of the three series took the row.
        const QList<QPointF> flagged = Points(1) + Points(2) + Points(3);
        QCOMPARE(flagged.size(), 1);
        QCOMPARE(flagged[0].x(), 2.0);
        // ToolTipAt() takes a viewport position, so the point goes from chart values through chart
        // and scene coordinates to the view.
        const QPointF at = chart_->chart()->mapToPosition(flagged[0], chart_->chart()->series()[0]);
        QCOMPARE(chart_->ToolTipAt(chart_->mapFromScene(chart_->chart()->mapToScene(at))),
                 QStringLiteral(R"(#2: 32.00 V, field "BZ" unreadable, read as 11)"));

        // The other quantities of that frame read whole.
        Module1::PlotSeries(Controls(), Module1::QuantityCurrent);
        // Row 2 is back on the line: flags belong to the quantity plotted, and those of the
        // voltage plot are gone.
        QCOMPARE(Points(0).size(), 3);
        QVERIFY((Points(1) + Points(2) + Points(3)).isEmpty());
    }
};

QTEST_MAIN(PlotSeriesTest)
#include "PlotSeriesTest.moc"
