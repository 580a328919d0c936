// SPDX-License-Identifier: GPL-3.0-or-later
//
// The telemetry chart driven through its five grid operations, as the plotting routine drives
// it, and checked on what Qt Charts holds and draws.
#include <QAction>
#include <QCategoryAxis>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "NumberText.h"
#include "Pixels.h"
#include "chart/TelemetryChartView.h"

namespace {

// One plot as the plotting routine makes it: the row count, then per row the current row,
// column 1, the value as general number text and the label i.
void Plot(TelemetryChartView& chart, const QList<double>& values, bool flush = true) {
    chart.SetRowCount(static_cast<std::int16_t>(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        chart.SetRow(static_cast<std::int16_t>(i + 1));
        chart.SetColumn(1);
        chart.SetData(NumberText::General(values[i]));
        chart.SetRowLabel(QString::number(i + 1));
    }
    if (flush)
        chart.Flush();
}

QList<double> Ramp(int rows, double start = 100.0, double step = 1.5) {
    QList<double> values;
    for (int i = 0; i < rows; ++i)
        values.append(start + step * i);
    return values;
}

QLineSeries* Line(TelemetryChartView& chart) {
    return qobject_cast<QLineSeries*>(chart.chart()->series().at(0));
}

// The selector's mark, drawn last, over every point.
QScatterSeries* Mark(TelemetryChartView& chart) {
    return qobject_cast<QScatterSeries*>(chart.chart()->series().at(4));
}

QList<double> SeriesValues(TelemetryChartView& chart) {
    QList<double> values;
    const QList<QPointF> points = Line(chart)->points();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i].x() != static_cast<double>(i + 1))
            return {};  // points out of frame order
        values.append(points[i].y());
    }
    return values;
}

// The texts the bottom axis draws after a real repaint.
QStringList DrawnFrameLabels(TelemetryChartView& chart) {
    // What the event loop does before a paint: the axes' layout and deferred deletions.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    chart.grab();
    const auto* axis = chart.chart()->axes(Qt::Horizontal).at(0);
    QStringList texts;
    for (QGraphicsItem* item : chart.scene()->items(Qt::AscendingOrder)) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().trimmed().isEmpty() &&
            text->toPlainText() != axis->titleText() &&
            text->sceneBoundingRect().top() > chart.chart()->plotArea().bottom())
            texts.append(text->toPlainText());
    }
    texts.sort();
    return texts;
}

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Viewport position of the plotted point of this row.
QPoint PointOfRow(TelemetryChartView& chart, int row) {
    const QPointF point = Line(chart)->at(row - 1);
    const QPointF inChart = chart.chart()->mapToPosition(point, Line(chart));
    return chart.mapFromScene(chart.chart()->mapToScene(inChart));
}

// The series of the flagged rows: within the y range, above it and below it.
QScatterSeries* Flagged(TelemetryChartView& chart, int which) {
    return qobject_cast<QScatterSeries*>(chart.chart()->series().at(1 + which));
}

// Viewport position of a point given in the chart's values.
QPoint PointAt(TelemetryChartView& chart, QPointF value) {
    const QPointF inChart = chart.chart()->mapToPosition(value, Line(chart));
    return chart.mapFromScene(chart.chart()->mapToScene(inChart));
}

QValueAxis* YAxis(TelemetryChartView& chart) {
    return qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).at(0));
}

// How many pixels of a square around a point are near a colour.
int PixelsNear(const QImage& image, QPoint centre, int reach, QColor colour) {
    int count = 0;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                60)
                ++count;
        }
    }
    return count;
}

const QColor Crimson(0xc0, 0x00, 0x30);     // the ring of a flagged point
const QColor LineBlue(0x1f, 0x5f, 0xa8);    // the line and its points
const QColor MarkOrange(0xb8, 0x4f, 0x00);  // the selector's mark

// The texts the value axis draws left of the plot.
QStringList DrawnValueLabels(TelemetryChartView& chart) {
    QCoreApplication::processEvents();
    chart.grab();
    const auto* axis = chart.chart()->axes(Qt::Vertical).at(0);
    QStringList texts;
    for (QGraphicsItem* item : chart.scene()->items(Qt::AscendingOrder)) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().trimmed().isEmpty() &&
            text->toPlainText() != axis->titleText() &&
            text->sceneBoundingRect().right() < chart.chart()->plotArea().left())
            texts.append(text->toPlainText());
    }
    return texts;
}

}  // namespace

class TelemetryChartViewTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TelemetryChartView> chart_;

  private slots:
    void init() {
        chart_ = std::make_unique<TelemetryChartView>();
        chart_->setToolTip(QStringLiteral("graphical value"));
        chart_->resize(745, 273);
        chart_->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
    }
    void cleanup() {
        chart_.reset();
        QLocale::setDefault(QLocale::c());
    }

    void startsWithEmptyAxes() {
        QVERIFY(Line(*chart_)->points().isEmpty());
        QVERIFY(Mark(*chart_)->points().isEmpty());
        QCOMPARE(DrawnFrameLabels(*chart_), QStringList());
    }

    void rowsReachTheSeries_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("12 RSSI rows")
            << QList<double>{138, 140, 141, 139, 90, 255, 0, 12, 138, 138, 150, 151};
        QTest::newRow("battery current") << QList<double>{-39.2156862745097, 0, 12.5, -10000};
        QTest::newRow("one voltage") << QList<double>{14.1176470588235};
        QTest::newRow("100 rows") << Ramp(100, 11.0, 0.03125);
    }
    void rowsReachTheSeries() {
        QFETCH(QList<double>, values);
        Plot(*chart_, values);
        QCOMPARE(int{chart_->RowCount()}, int(values.size()));
        QCOMPARE(SeriesValues(*chart_), values);

        // Every value lies inside the y range, with room above and below; values that cannot
        // be negative get no room below 0.
        const auto* y = qobject_cast<QValueAxis*>(chart_->chart()->axes(Qt::Vertical).at(0));
        const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
        QVERIFY(y->min() < *low || (*low == 0.0 && y->min() == 0.0));
        QVERIFY(*low < 0.0 || y->min() >= 0.0);
        QVERIFY(y->max() > *high);
    }

    // The labels drawn under the plot, also after a longer plot (a category axis may keep
    // drawing the labels of an earlier plot).
    void frameLabelsFollowTheRows_data() {
        QTest::addColumn<QList<int>>("plots");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("12") << QList<int>{12} << QStringList{"1", "2", "3", "4",  "5",  "6",
                                                             "7", "8", "9", "10", "11", "12"};
        QTest::newRow("12 after 20")
            << QList<int>{20, 12}
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        QTest::newRow("3 after 100 after 5") << QList<int>{5, 100, 3} << QStringList{"1", "2", "3"};
        // Even steps: no "1" crowding the first step.
        QTest::newRow("every 5th of 100")
            << QList<int>{100}
            << QStringList{"5",  "10", "15", "20", "25", "30", "35", "40", "45", "50",
                           "55", "60", "65", "70", "75", "80", "85", "90", "95", "100"};
        QTest::newRow("every 2nd of 30")
            << QList<int>{30} << QStringList{"2",  "4",  "6",  "8",  "10", "12", "14", "16",
                                             "18", "20", "22", "24", "26", "28", "30"};
    }
    void frameLabelsFollowTheRows() {
        QFETCH(QList<int>, plots);
        QFETCH(QStringList, labels);
        for (const int rows : plots) {
            Plot(*chart_, Ramp(rows));
            chart_->grab();
        }
        QCOMPARE(SeriesValues(*chart_), Ramp(plots.last()));
        QCOMPARE(DrawnFrameLabels(*chart_), Sorted(labels));

        // Half a frame of room on either side: the first and last points stand clear of the
        // plot's edges.
        const QRectF area = chart_->chart()->plotArea();
        const qreal halfFrame = area.width() / plots.last() / 2;
        const QPointF first = chart_->chart()->mapToPosition(Line(*chart_)->at(0), Line(*chart_));
        const QPointF last =
            chart_->chart()->mapToPosition(Line(*chart_)->at(plots.last() - 1), Line(*chart_));
        QVERIFY2(
            first.x() - area.left() >= halfFrame - 1 && area.right() - last.x() >= halfFrame - 1,
            qPrintable(QStringLiteral("%1 | %2 .. %3 | %4")
                           .arg(area.left())
                           .arg(first.x())
                           .arg(last.x())
                           .arg(area.right())));
    }

    void writesOutsideTheGridGoNowhere_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("row 0") << 0 << 1;
        QTest::newRow("row -1") << -1 << 1;
        QTest::newRow("row past the count") << 4 << 1;
        QTest::newRow("row far past the count") << 32767 << 1;
        QTest::newRow("column 2") << 2 << 2;
        QTest::newRow("column 0") << 2 << 0;
    }
    void writesOutsideTheGridGoNowhere() {
        QFETCH(int, row);
        QFETCH(int, column);
        const QList<double> values{1, 2, 3};
        Plot(*chart_, values);
        chart_->SetRow(static_cast<std::int16_t>(row));
        chart_->SetColumn(static_cast<std::int16_t>(column));
        chart_->SetData(QStringLiteral("99"));
        chart_->Flush();
        QCOMPARE(int{chart_->RowCount()}, 3);
        QCOMPARE(SeriesValues(*chart_), values);
    }

    // Texts that read as no finite number plot as 0; extreme values keep the y axis usable.
    void oddValueTexts_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("unreadable") << QStringList{"", "abc", "1.2.3"} << QList<double>{0, 0, 0};
        QTest::newRow("not finite")
            << QStringList{"nan", "inf", "-inf", "2"} << QList<double>{0, 0, 0, 2};
        QTest::newRow("double range ends") << QStringList{"1e308", "-1.7e308", "4.9e-324"}
                                           << QList<double>{1e308, -1.7e308, 4.9e-324};
    }
    void oddValueTexts() {
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, values);
        chart_->SetRowCount(static_cast<std::int16_t>(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            chart_->SetRow(static_cast<std::int16_t>(i + 1));
            chart_->SetColumn(1);
            chart_->SetData(texts[i]);
        }
        chart_->Flush();
        QCOMPARE(SeriesValues(*chart_), values);
        const auto* y = qobject_cast<QValueAxis*>(chart_->chart()->axes(Qt::Vertical).at(0));
        QVERIFY(std::isfinite(y->min()) && std::isfinite(y->max()) && y->min() < y->max());
        QVERIFY(y->tickCount() >= 2 && y->tickCount() <= 12);
        chart_->grab();
    }

    // Without Flush() the rows reach the chart once control is back in the event loop.
    void unflushedRowsArriveFromTheEventLoop() {
        Plot(*chart_, Ramp(12), false);
        QVERIFY(Line(*chart_)->points().isEmpty());
        QTRY_COMPARE(SeriesValues(*chart_), Ramp(12));
    }

    void decimalCommaRoundTrip() {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(NumberText::General(14.1176470588235), QStringLiteral("14,1176470588235"));
        chart_->SetQuantity(3);
        Plot(*chart_, {14.1176470588235, -0.5});
        QCOMPARE(SeriesValues(*chart_), (QList<double>{14.1176470588235, -0.5}));
        QCOMPARE(chart_->ToolTipAt(PointOfRow(*chart_, 1)), QStringLiteral("#1: 14,12 V"));
    }

    void toolTips_data() {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("RSSI") << 1 << 138.0 << "#5: 138";
        QTest::newRow("current") << 2 << -39.2156862745097 << "#5: -39.22 mA";
        QTest::newRow("voltage") << 3 << 14.1176470588235 << "#5: 14.12 V";
    }
    void toolTips() {
        QFETCH(int, quantity);
        QFETCH(double, value);
        QFETCH(QString, expected);
        chart_->SetQuantity(quantity);
        QList<double> values{value - 3, value + 2, value - 1, value + 4, value, value + 1};
        Plot(*chart_, values);
        chart_->grab();

        const QPoint onPoint = PointOfRow(*chart_, 5);
        QCOMPARE(chart_->ToolTipAt(onPoint), expected);
        QCOMPARE(chart_->ToolTipAt(onPoint + QPoint(3, -2)), expected);
        QCOMPARE(chart_->ToolTipAt(QPoint(2, 2)), QStringLiteral("graphical value"));
        const QPoint between = (PointOfRow(*chart_, 5) + PointOfRow(*chart_, 6)) / 2;
        QCOMPARE(chart_->ToolTipAt(between + QPoint(0, 30)), QStringLiteral("graphical value"));

        // The tooltip the mouse resting on the view gets.
        for (const auto& [at, text] :
             {std::pair{onPoint, expected},
              std::pair{QPoint(2, 2), QStringLiteral("graphical value")}}) {
            QHelpEvent rest(QEvent::ToolTip, at, chart_->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(chart_->viewport(), &rest);
            QCOMPARE(QToolTip::text(), text);
        }
    }

    void markFollowsTheSelector() {
        Plot(*chart_, Ramp(5));
        chart_->SetMarkedRow(3);
        QCOMPARE(Mark(*chart_)->points(), (QList<QPointF>{{3, Ramp(5)[2]}}));
        chart_->SetMarkedRow(5);
        QCOMPARE(Mark(*chart_)->points(), (QList<QPointF>{{5, Ramp(5)[4]}}));

        for (const int outside : {0, 6, -1}) {
            chart_->SetMarkedRow(outside);
            QCOMPARE(Mark(*chart_)->points(), QList<QPointF>());
        }

        // A mark kept across plots moves with the new rows' values, and goes where the rows end.
        chart_->SetMarkedRow(4);
        Plot(*chart_, Ramp(8, 3.0, 0.25));
        QCOMPARE(Mark(*chart_)->points(), (QList<QPointF>{{4, 3.75}}));
        Plot(*chart_, Ramp(3));
        QCOMPARE(Mark(*chart_)->points(), QList<QPointF>());
    }

    // The mark is drawn over every other point: a ring round a point read whole, and round a
    // flagged one, hollow or at the edge, whose look shows through it.
    void markOverEveryPoint() {
        chart_->SetQuantity(3);
        Plot(*chart_, {13.2, 13.5, 0.86, 14.0, 14.4, 13.9}, false);
        chart_->SetUnreadable({{},
                               {},
                               QStringLiteral("field \"BZ\" unreadable, read as 11"),
                               {},
                               {},
                               QStringLiteral("field \"E\" unreadable, read as 14")});
        chart_->Flush();
        const QPointF below = Flagged(*chart_, 2)->points().value(0);
        for (const auto& [row, at] : {std::pair{4, QPointF(4, 14.0)},
                                      std::pair{6, QPointF(6, 13.9)}, std::pair{3, below}}) {
            chart_->SetMarkedRow(row);
            QCoreApplication::processEvents();
            const QImage image = chart_->grab().toImage();
            const QPoint centre = PointAt(*chart_, at);
            QVERIFY2(PixelsNear(image, centre, 11, MarkOrange) >= 20,
                     qPrintable(QString::number(row)));
            if (row == 4)
                QVERIFY(PixelsNear(image, centre, 1, LineBlue) >= 5);
            else
                QVERIFY2(PixelsNear(image, centre, 6, Crimson) >= 10,
                         qPrintable(QString::number(row)));
            if (row == 6)
                QCOMPARE(PixelsNear(image, centre, 1, Qt::white), 9);  // still hollow
        }
    }

    // RSSI is a whole count: its axis has whole ticks and labels without decimals; the battery
    // values keep theirs.
    void wholeNumberLabelsForACount() {
        chart_->SetQuantity(1);
        Plot(*chart_, {10.0, 11.0, 10.0, 11.0});
        QStringList labels = DrawnValueLabels(*chart_);
        QVERIFY(labels.size() >= 2);
        for (const QString& label : labels)
            QVERIFY2(!label.contains(u'.'), qPrintable(labels.join(u' ')));
        chart_->SetQuantity(3);
        Plot(*chart_, {13.2, 13.5, 14.0});
        labels = DrawnValueLabels(*chart_);
        QVERIFY2(labels.size() >= 2 && labels.first().contains(u'.'),
                 qPrintable(labels.join(u' ')));
    }

    // Under a dark scheme the chart is a dark panel with light labels, and its line, mark,
    // flagged points and note stand out from it at least 4.5:1.
    void followsADarkPalette() {
        chart_->setPalette(DarkPalette());
        chart_->SetQuantity(3);
        chart_->SetFramesFound(137);
        Plot(*chart_, {13.2, 13.5, 13.0, 14.0, 14.4, 13.9}, false);
        chart_->SetUnreadable({{}, {}, QStringLiteral("field \"E\" unreadable, read as 14")});
        chart_->Flush();
        chart_->SetMarkedRow(5);
        QCoreApplication::processEvents();
        const QImage image = chart_->grab().toImage();
        const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
        QVERIFY2(background.lightness() < 80, qPrintable(background.name()));
        const auto inkAround = [&](QPointF value, int reach) {
            const QPoint at = PointAt(*chart_, value);
            return StrongestInk(image, QRect(at - QPoint(reach, reach), at + QPoint(reach, reach)),
                                background);
        };
        const auto check = [&](const char* what, QColor ink) {
            QVERIFY2(Contrast(ink, background) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2 on %3")
                                    .arg(QLatin1String(what), ink.name(), background.name())));
        };
        check("line", inkAround({1.5, 13.35}, 1));
        check("flagged point", inkAround({3, 13.0}, 6));
        check("mark", inkAround({5, 14.4}, 10));
        const QRectF area = chart_->chart()->plotArea();
        const QPoint leftAxis =
            chart_->mapFromScene(chart_->chart()->mapToScene(area.bottomLeft()));
        check("value labels",
              StrongestInk(image, QRect(0, 0, leftAxis.x() - 4, leftAxis.y()), background));
        // The note, "first 6 of 137 frames", stands in its band above the plot.
        const auto* note = chart_->findChild<QWidget*>(QStringLiteral("ChartNote"));
        QVERIFY(note);
        const QRect noteArea = note->geometry();
        const QPoint plotTop = chart_->mapFromScene(chart_->chart()->mapToScene(area.topLeft()));
        QVERIFY2(noteArea.bottom() < plotTop.y(),
                 qPrintable(QStringLiteral("%1 %2").arg(noteArea.bottom()).arg(plotTop.y())));
        check("note", StrongestInk(image, noteArea, background));
    }

    // The picture for a report names the quantity and unit above the chart as drawn.
    void pictureNamesTheQuantity() {
        chart_->SetQuantity(3);
        Plot(*chart_, {13.2, 13.5, 14.0});
        QCOMPARE(chart_->PictureTitle(), QStringLiteral("Battery voltage (V)"));
        QCoreApplication::processEvents();
        const QImage picture = chart_->Picture();
        const QImage drawn = chart_->grab().toImage();
        const qreal ratio = drawn.devicePixelRatio();
        const int band = picture.height() - drawn.height();
        QCOMPARE(picture.width(), drawn.width());
        QVERIFY(band >= 12 * ratio);
        // The band holds the title's ink; below it, the chart pixel for pixel.
        QVERIFY(StrongestInk(picture, QRect(0, 0, picture.width(), band), Qt::white) != Qt::white);
        QCOMPARE(picture.copy(0, band, drawn.width(), drawn.height())
                     .convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
    }

    // On the time axis, the rows stand where they were received: a gap of lost frames shows as
    // a gap in the drawn line, the labels name round times of day, and the mark, the tooltips and
    // clicks follow the points. Rows without a time keep the frame numbers.
    void timeAxisShowsGaps() {
        const qint64 start =
            QDateTime(QDate(2026, 12, 13), QTime(10, 51, 0), Qt::UTC).toMSecsSinceEpoch();
        const QList<int> seconds = {0, 10, 20, 80};
        QList<ReceiveTime> times;
        for (const int at : seconds)
            times.append(ReceiveTime::Clock(start + at * 1000));
        chart_->resize(640, 300);
        chart_->SetQuantity(3);
        Plot(*chart_, {13.0, 13.0, 13.0, 13.0}, false);
        chart_->SetRowTimes(times);
        chart_->Flush();
        QVERIFY(chart_->TimeAxisAction()->isEnabled());
        QVERIFY(!chart_->TimeOnXAxis());  // the frame numbers until the operator chooses
        chart_->TimeAxisAction()->setChecked(true);
        QVERIFY(chart_->TimeOnXAxis());
        chart_->SetMarkedRow(4);
        QCOMPARE(DrawnFrameLabels(*chart_),
                 (QStringList{QStringLiteral("10:51:00"), QStringLiteral("10:51:15"),
                              QStringLiteral("10:51:30"), QStringLiteral("10:51:45"),
                              QStringLiteral("10:52:00"), QStringLiteral("10:52:15")}));
        QCOMPARE(chart_->chart()->axes(Qt::Horizontal).at(0)->titleText(),
                 QStringLiteral("received (UTC)"));

        // Drawn: the line's ink along the plot's row of the value, at each point and between
        // the first three, and none in the middle of the gap of 60 s.
        const QImage image = chart_->grab().toImage();
        QList<QPoint> drawn;
        for (int row = 1; row <= 4; ++row)
            drawn.append(PointAt(*chart_, QPointF(seconds[row - 1], 13.0)));
        for (const QPoint& at : drawn)
            QVERIFY(PixelsNear(image, at, 2, LineBlue) >= 5);
        const int step = drawn[1].x() - drawn[0].x();
        QVERIFY2(std::abs((drawn[3].x() - drawn[2].x()) - 6 * step) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(step).arg(drawn[3].x() - drawn[2].x())));
        QVERIFY(PixelsNear(image, (drawn[2] + drawn[3]) / 2, 2, LineBlue) >= 5);  // the line
        QCOMPARE(PixelsNear(image, (drawn[2] + drawn[3]) / 2 + QPoint(0, 30), 2, LineBlue), 0);
        QVERIFY(PixelsNear(image, drawn[3], 11, MarkOrange) >= 20);
        QCOMPARE(chart_->ToolTipAt(drawn[3]), QStringLiteral("#4: 13.00 V"));

        // Rows into two recordings: no time axis, whatever the choice; nor with a row without a
        // time.
        const QList<ReceiveTime> clock = times;
        times = {ReceiveTime::IntoRecording(1.0, 1), ReceiveTime::IntoRecording(2.0, 1),
                 ReceiveTime::IntoRecording(1.5, 2), ReceiveTime::IntoRecording(3.0, 2)};
        chart_->SetRowTimes(times);
        chart_->Flush();
        QVERIFY(!chart_->TimeAxisAction()->isEnabled());
        QVERIFY(!chart_->TimeOnXAxis());
        times = clock;
        times[2] = ReceiveTime();
        chart_->SetRowTimes(times);
        chart_->Flush();
        QVERIFY(!chart_->TimeAxisAction()->isEnabled());
        QVERIFY(!chart_->TimeOnXAxis());
        QCOMPARE(DrawnFrameLabels(*chart_),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4")}));
        QCOMPARE(Line(*chart_)->at(3).x(), 4.0);
    }

    void noteOnFramesBeyondTheRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<QString>("note");
        QTest::newRow("137 frames") << 100 << qint64{137} << "first 100 of 137 frames";
        QTest::newRow("100 frames") << 100 << qint64{100} << "";
        QTest::newRow("12 frames") << 12 << qint64{12} << "";
    }
    void noteOnFramesBeyondTheRows() {
        QFETCH(int, rows);
        QFETCH(qint64, frames);
        QFETCH(QString, note);
        chart_->SetFramesFound(137);
        Plot(*chart_, Ramp(100));  // an earlier plot of a long text
        chart_->SetFramesFound(frames);
        Plot(*chart_, Ramp(rows));
        QCOMPARE(chart_->Note(), note);
    }

    // Battery voltages around 13-14 V with two flagged rows: one read as 0.86 V ("BZ"), far
    // below the others, one inside their range.
    void unreadableRows() {
        chart_->SetQuantity(3);
        const QList<double> values{13.2, 13.5, 0.86, 14.0, 14.4, 13.9};
        Plot(*chart_, values, false);
        chart_->SetUnreadable({{},
                               {},
                               QStringLiteral("field \"BZ\" unreadable, read as 11"),
                               {},
                               {},
                               QStringLiteral("field \"E\" unreadable, read as 14")});
        chart_->Flush();

        // The line joins the rows read whole; the y range is theirs.
        QCOMPARE(Line(*chart_)->points(),
                 (QList<QPointF>{{1, 13.2}, {2, 13.5}, {4, 14.0}, {5, 14.4}}));
        const QValueAxis* y = YAxis(*chart_);
        QVERIFY2(y->min() > 10.0 && y->min() < 13.2 && y->max() > 14.4 && y->max() < 16.0,
                 qPrintable(QStringLiteral("%1..%2").arg(y->min()).arg(y->max())));
        // Row 6 hollow at its value; row 3 at the bottom edge, inside the plot.
        QCOMPARE(Flagged(*chart_, 0)->points(), (QList<QPointF>{{6, 13.9}}));
        QVERIFY(Flagged(*chart_, 1)->points().isEmpty());
        const QList<QPointF> below = Flagged(*chart_, 2)->points();
        QCOMPARE(below.size(), 1);
        QCOMPARE(below[0].x(), 3.0);
        QVERIFY(below[0].y() > y->min() && below[0].y() < y->min() + 0.1 * (y->max() - y->min()));

        QCOMPARE(chart_->ToolTipAt(PointAt(*chart_, {6, 13.9})),
                 QStringLiteral("#6: 13.90 V, field \"E\" unreadable, read as 14"));
        QCOMPARE(
            chart_->ToolTipAt(PointAt(*chart_, below[0])),
            QStringLiteral("#3: 0.86 V, field \"BZ\" unreadable, read as 11; below the plotted "
                           "range"));
        QCOMPARE(chart_->ToolTipAt(PointAt(*chart_, {4, 14.0})), QStringLiteral("#4: 14.00 V"));

        // On screen: a flagged point is a crimson ring around a white middle, where a point read
        // whole is filled with the line's blue; the row beyond the range shows a crimson
        // triangle by the bottom edge.
        QCoreApplication::processEvents();
        const QImage image = chart_->grab().toImage();
        const QPoint hollow = PointAt(*chart_, {6, 13.9});
        QCOMPARE(PixelsNear(image, hollow, 1, Qt::white), 9);
        QVERIFY(PixelsNear(image, hollow, 7, Crimson) >= 12);
        QVERIFY(PixelsNear(image, PointAt(*chart_, {4, 14.0}), 1, LineBlue) >= 5);
        QCOMPARE(PixelsNear(image, PointAt(*chart_, {4, 14.0}), 7, Crimson), 0);
        const QPoint edge = PointAt(*chart_, below[0]);
        QVERIFY(PixelsNear(image, edge, 7, Crimson) >= 10);
        const int bottom = chart_->mapFromScene(chart_->chart()->plotArea().bottomLeft()).y();
        // The whole triangle inside the plot, close to its bottom edge.
        QVERIFY2(edge.y() + 7 <= bottom && edge.y() >= bottom - 14,
                 qPrintable(QStringLiteral("%1 above %2").arg(edge.y()).arg(bottom)));

        // The flag and the range are the plot's: a new plot without flags draws every row.
        Plot(*chart_, values);
        QCOMPARE(SeriesValues(*chart_), values);
        for (int which = 0; which < 3; ++which)
            QVERIFY(Flagged(*chart_, which)->points().isEmpty());
        QVERIFY(YAxis(*chart_)->min() < 0.86);
    }

    // Where every row is flagged, the range is theirs and nothing is drawn at an edge.
    void everyRowUnreadable() {
        Plot(*chart_, {0.0, 255.0}, false);
        chart_->SetUnreadable({QStringLiteral("field missing, unreadable, read as 0"),
                               QStringLiteral("field \"FF\" unreadable, read as 255")});
        chart_->SetUnreadable({QStringLiteral("field missing, unreadable, read as 0"),
                               QStringLiteral("field \"FG\" unreadable, read as 15")});
        chart_->Flush();
        QVERIFY(YAxis(*chart_)->min() <= 0.0 && YAxis(*chart_)->max() >= 255.0);
        QCOMPARE(Flagged(*chart_, 0)->points(), (QList<QPointF>{{1, 0.0}, {2, 255.0}}));
        QVERIFY(Line(*chart_)->points().isEmpty());  // no line joins two flagged points
        QCOMPARE(chart_->ToolTipAt(PointAt(*chart_, {2, 255.0})),
                 QStringLiteral("#2: 255, field \"FG\" unreadable, read as 15"));
    }

    // After a text without frames the last plot stays, subdued, with a note; the next plot is
    // drawn as usual. Before any plot there is nothing to subdue.
    void lastPlotOfAnEarlierText() {
        chart_->SetEarlierText(true);
        QCOMPARE(chart_->Note(), QString());
        chart_->SetEarlierText(false);

        chart_->SetFramesFound(137);
        Plot(*chart_, Ramp(100));
        const auto inks = [this] {
            QCoreApplication::processEvents();
            const QImage image = chart_->grab().toImage();
            const QPoint point = PointOfRow(*chart_, chart_->RowCount() / 2);
            return std::pair{PixelsNear(image, point, 2, LineBlue),
                             PixelsNear(image, point, 2, QColor(0xa5, 0xbf, 0xdc))};
        };
        QVERIFY(inks().first >= 5);

        chart_->SetEarlierText(true);
        QCOMPARE(chart_->Note(), QStringLiteral("last plot: no frames in the text now"));
        QCOMPARE(SeriesValues(*chart_), Ramp(100));
        const auto [blue, subdued] = inks();
        QCOMPARE(blue, 0);
        QVERIFY(subdued >= 5);

        chart_->SetEarlierText(false);
        chart_->SetFramesFound(12);
        Plot(*chart_, Ramp(12));
        QCOMPARE(chart_->Note(), QString());
        QVERIFY(inks().first >= 5);
    }
};

QTEST_MAIN(TelemetryChartViewTest)
#include "TelemetryChartViewTest.moc"
