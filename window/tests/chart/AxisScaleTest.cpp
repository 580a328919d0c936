// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart's axis arithmetic on its own: label steps by row count, and y ranges on round ticks
// that hold the values with a margin.
#include <QTest>
#include <limits>

#include "chart/AxisScale.h"

// Checks two pure functions against tables of expected results; no state passes between rows.
class AxisScaleTest : public QObject {
    Q_OBJECT

  private slots:
    // Steps run 1, 2, 5, 10, 20 and so on, and the rows sit on both sides of each change: 40 rows
    // fit 20 labels at step 2, 41 need step 5. For 32767 rows, 32767 / 20 is 1638.35, so the next
    // step up is 2000. No rows still gives 1, never 0.
    void labelStep_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("step");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("20, all named") << 20 << 1;
        QTest::newRow("21") << 21 << 2;
        QTest::newRow("40") << 40 << 2;
        QTest::newRow("41") << 41 << 5;
        QTest::newRow("100, the store") << 100 << 5;
        QTest::newRow("101") << 101 << 10;
        QTest::newRow("201") << 201 << 20;
        QTest::newRow("16-bit maximum") << 32767 << 2000;
    }

    void labelStep() {
        QFETCH(int, rows);
        QFETCH(int, step);
        QCOMPARE(AxisScale::LabelStep(rows), step);
        // Ties the table to the label limit itself, so changing MaxAxisLabels alone can make rows
        // fail here.
        QVERIFY(rows <= step * AxisScale::MaxAxisLabels);
    }

    // The ticks include both ends, so 120 to 160 with 5 ticks means steps of 10.
    void niceRange_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("ticks");
        constexpr double huge = std::numeric_limits<double>::max();
        QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 1.0 << 5;
        QTest::newRow("one RSSI") << 138.0 << 138.0 << 120.0 << 160.0 << 5;
        QTest::newRow("one voltage") << 14.1176470588235 << 14.1176470588235 << 12.0 << 16.0 << 5;
        QTest::newRow("RSSI byte range") << 0.0 << 255.0 << 0.0 << 300.0 << 4;
        QTest::newRow("low RSSI") << 2.0 << 40.0 << 0.0 << 60.0 << 4;
        QTest::newRow("voltage from an empty field") << 0.0 << 14.1176470588235 << 0.0 << 20.0 << 5;
        // The margin does not push the axis below zero when no value is negative.
        QTest::newRow("one small voltage")
            << 0.0784313725490196 << 0.0784313725490196 << 0.0 << 1.5 << 4;
        QTest::newRow("current below zero")
            << -39.2156862745097 << 4117.64705882353 << -2000.0 << 6000.0 << 5;
        // A value lying on a tick still gets a whole step of room, here 10000 at each end.
        QTest::newRow("current full scale") << -10000.0 << 10000.0 << -20000.0 << 20000.0 << 5;
        QTest::newRow("half steps") << -0.5 << 0.5 << -1.0 << 1.0 << 5;
        // The span high - low overflows to infinity here, and the expected result is a plain -1 to
        // 1.
        QTest::newRow("ends of double") << -huge << huge << -1.0 << 1.0 << 5;
    }

    void niceRange() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, ticks);
        const AxisScale::NiceRange range = AxisScale::NiceRangeOf(low, high);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0 must be met
        // exactly.
        QCOMPARE(range.min, min);
        QCOMPARE(range.max, max);
        QCOMPARE(range.ticks, ticks);
    }
};

QTEST_APPLESS_MAIN(AxisScaleTest)
#include "AxisScaleTest.moc"
