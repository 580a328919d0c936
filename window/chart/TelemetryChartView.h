// SPDX-License-Identifier: GPL-3.0-or-later
//
// The telemetry chart, a chart view (the widget that shows a QChart of its own): a data grid of
// rows, columns and row labels, drawn as one line with point markers over the frame numbers. It
// is driven through five operations (row count, current row, current column, data of the current
// cell as number text, label of the current row); only column 1 is drawn, other columns are
// accepted and ignored, and writes to a row outside 1 .. row count go nowhere.
//
// The five operations only fill a buffer. The buffer reaches Qt Charts in one go, either when
// Flush() is called (the plotting routine calls it after its last row) or, failing that, from a
// zero-time timer once control is back in the event loop; so a plot of N rows costs one series
// replace and one repaint, not N. The chart, its series and its axes live as long as the widget;
// the x axis labels are rebuilt only when the labels to show change.
//
// Beside the grid, for the operator: the y axis title and value style of the quantity plotted
// (SetQuantity), a mark on one row that follows the record selector (SetMarkedRow), a note when
// the text held more frames than rows (SetFramesFound), and a tooltip naming the point under the
// mouse ("#5: 14.12 V"); elsewhere the widget's own tooltip shows. A click on a point names
// its row (PointClicked).
//
// Rows whose value comes from a field that did not read whole (SetUnreadable) are no real
// readings: the line joins the other rows only, such a row shows as a hollow marker, its tooltip
// says why, and the y range is that of the other rows (where every row is flagged, the line and
// the range take them all).
// A flagged value beyond that range is drawn at the plot's top or bottom edge as a hollow
// triangle pointing out of the plot. When the latest text held no frames, the chart keeps the
// last plot but draws it subdued, with a note saying so (SetEarlierText).
//
// The x axis shows the frame numbers, or, as the operator chooses (TimeAxisAction, in the
// chart's context menu), the time each row was received (SetRowTimes), so that gaps from lost
// frames show; only where every row has a time on one scale (the clock's, or into one recording).
#pragma once

#include <QChartView>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>

#include "ReceiveTime.h"

class QAction;
class QCategoryAxis;
class ChartNote;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

class TelemetryChartView : public QChartView {
    Q_OBJECT

  public:
    explicit TelemetryChartView(QWidget* parent = nullptr);

    // The five grid operations.
    void SetRowCount(std::int16_t rows);  // also takes the locale the next data texts are in
    void SetRow(std::int16_t row);
    void SetColumn(std::int16_t column);
    void SetData(const QString& text);  // general number text in the locale of QLocale()
    void SetRowLabel(const QString& label);

    std::int16_t RowCount() const { return static_cast<std::int16_t>(rows_.size()); }

    // Pushes buffered changes to the chart now instead of from the zero-time timer.
    void Flush();

    // The quantity index of the record store (1 RSSI, 2 battery current, 3 battery voltage)
    // whose values the next rows hold: sets the y axis title and the tooltip's value style.
    void SetQuantity(int quantity);
    int Quantity() const { return quantity_; }

    // Marks the row at this position (1 .. row count); any other value shows no mark.
    void SetMarkedRow(int row);
    int MarkedRow() const { return markedRow_; }

    // The number of frames the decoded text held; above the row count the chart notes
    // "first N of M frames".
    void SetFramesFound(qint64 frames);

    // Flags the rows whose value comes from a field that did not read whole, with the note their
    // tooltip shows ("field "BZ" unreadable, read as 11"): notes[i] is row i + 1's, empty for a
    // row that read whole. Set after the rows; a new row count clears every flag.
    void SetUnreadable(const QStringList& notes);

    // When each row was received: times[i] for row i + 1. Set after the rows; a new row count
    // clears every time.
    void SetRowTimes(const QList<ReceiveTime>& times);
    // "Time on the x axis": checkable, enabled while every row has a time of one kind.
    QAction* TimeAxisAction() const { return timeAxis_; }
    // True while the x axis shows times.
    bool TimeOnXAxis() const;

    // True while the latest text held no frames: the last plot stays, subdued and noted.
    void SetEarlierText(bool earlier);

    // The chart as a picture that stands alone in a report: a title band naming the plotted
    // quantity and its unit ("Battery voltage (V)") above the chart as drawn, at the screen's
    // device pixel ratio.
    QImage Picture();

    // The title of the picture: the plotted quantity and its unit.
    QString PictureTitle() const;

    // What the tooltip shows at a position of the viewport.
    QString ToolTipAt(QPoint viewportPos) const;

    // The note's text, empty while no note is shown.
    QString Note() const;

  signals:
    // A click on the point of this row (1 .. row count).
    void PointClicked(int row);

  protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;  // a new palette: the chart's colours follow
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row {
        double value = 0.0;
        QString label;
        QString unreadable;  // the flag's note; empty for a value read whole
        ReceiveTime received;
    };

    // Where a row's point is drawn: at its value, or for a flagged value beyond the y range at
    // the edge it lies beyond.
    enum class Beyond { None, Above, Below };

    void Schedule();
    void PushValues();
    void PushLabels();
    void ReplaceXAxis(const QStringList& labels, const QList<double>& positions,
                      const QString& title);
    void PushMark();
    void PushNote();
    void PlaceNote();
    void PushColours();
    double DrawnValue(int index) const;  // of the plotted row at this 0-based index
    double X(int index) const;           // where the plotted row at this 0-based index stands
    bool TimesUsable(const QList<Row>& rows) const;
    void PushTimeLabels();
    Beyond BeyondOf(int index) const;
    int PointAt(QPoint viewportPos) const;  // 0-based index of the plotted point there, or -1
    QString RowLabel(int index) const;      // of the plotted row at this 0-based index
    std::array<QXYSeries*, 5> AllSeries() const;

    QLocale locale_;      // the locale of the data texts, as of the last row count
    QList<Row> rows_;     // the grid as the five operations left it
    QList<Row> plotted_;  // the grid as last pushed to the chart
    int plottedQuantity_ = 0;
    bool plottedTimes_ = false;  // the plotted rows stand at their times
    double timeOrigin_ = 0.0;    // the earliest plotted time, at x = 0
    int currentRow_ = 0;
    int currentColumn_ = 1;
    int quantity_ = 0;
    int markedRow_ = 0;
    qint64 framesFound_ = 0;
    bool earlier_ = false;
    double edgeLow_ = 0.0;  // where flagged values beyond the y range are drawn
    double edgeHigh_ = 0.0;

    QLineSeries* line_ = nullptr;
    QScatterSeries* mark_ = nullptr;
    QScatterSeries* unreadable_ = nullptr;  // flagged rows within the y range: hollow circles
    QScatterSeries* above_ = nullptr;       // flagged rows above it: hollow triangles at the top
    QScatterSeries* below_ = nullptr;       // and below it, at the bottom
    QCategoryAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    ChartNote* note_ = nullptr;
    QString decimalLabels_;  // the value axis's own label format, for values with decimals
    QStringList shownLabels_;
    QList<double> shownLabelPositions_;
    QString xTitle_;
    QTimer pending_;
    QAction* timeAxis_ = nullptr;
};
