// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TelemetryChartView.h"

#include <QAction>
#include <QCategoryAxis>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "NumberText.h"
#include "QuantityDescriptor.h"
#include "chart/AxisScale.h"
#include "chart/ChartNote.h"

namespace {

// The chart's margin above the plot, without a note.
constexpr int PlotTop = 6;

// How near, in pixels, the mouse must rest to a point for the point's tooltip.
constexpr qreal PointReach = 8.0;

// The locale the value axis writes its numbers in: as the readouts write them (NumberText),
// ASCII digits, "-" and no group separators, with the user's decimal separator. Qt Charts takes
// a whole locale, so a decimal comma comes from a locale whose numbers are otherwise the C
// locale's (German); any other separator from the user's own locale.
QLocale AxisLocale(const QLocale& user) {
    const QString separator = user.decimalPoint();
    QLocale axis = separator == QStringLiteral(".")   ? QLocale::c()
                   : separator == QStringLiteral(",") ? QLocale(QLocale::German, QLocale::Germany)
                                                      : user;
    axis.setNumberOptions(QLocale::OmitGroupSeparator);
    return axis;
}

// The chart's colours on a light and on a dark palette: the background and its text follow the
// palette's base and text; the line, the selector's mark, the flagged points and the note each
// stand at least 4.5:1 against the background (a dark background takes lighter inks).
struct Colours {
    QColor background;
    QColor text;
    QColor grid;
    QColor line;
    QColor mark;
    QColor flagged;  // neither the line's nor the mark's
    QColor note;
};

Colours ColoursFor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    if (base.lightness() >= 128) {
        return {Qt::white,
                QColor(0x20, 0x20, 0x20),
                QColor(0xd8, 0xd8, 0xd8),
                QColor(0x1f, 0x5f, 0xa8),
                QColor(0xb8, 0x4f, 0x00),
                QColor(0xc0, 0x00, 0x30),
                QColor(0x8a, 0x3b, 0x00)};
    }
    const QColor text = palette.color(QPalette::Text).lightness() >= 128
                            ? palette.color(QPalette::Text)
                            : QColor(0xe6, 0xe6, 0xe6);
    return {base,
            text,
            QColor::fromHsl(base.hslHue(), base.hslSaturation(), base.lightness() + 40),
            QColor(0x7c, 0xb4, 0xf2),
            QColor(0xff, 0xa3, 0x3a),
            QColor(0xff, 0x6e, 0x8a),
            QColor(0xf0, 0xb0, 0x70)};
}

// The look of the last plot of an earlier text: each colour faded towards the background.
QColor Subdued(const QColor& colour, const QColor& background) {
    const auto fade = [](int c, int b) { return c + (b - c) * 3 / 5; };
    return QColor(fade(colour.red(), background.red()), fade(colour.green(), background.green()),
                  fade(colour.blue(), background.blue()));
}

// How far inside the y range's edge a flagged value beyond it is drawn, as a part of the range:
// far enough for the whole triangle to stand inside the plot.
constexpr double EdgeInset = 0.045;

enum class MarkerShape { Circle, Up, Down, Ring };

// A marker drawn at eight times the size it is shown at. The flagged rows' are hollow: the
// background inside, so the line does not run through them, with a ring in the colour. The
// selector's mark is a ring alone, drawn over every other marker, so that the point it marks,
// hollow or not, shows through it.
QImage Marker(MarkerShape shape, const QColor& colour, const QColor& inside) {
    constexpr int Scale = 8;
    constexpr int Size = 12 * Scale;
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool ring = shape == MarkerShape::Ring;
    painter.setPen(QPen(colour, (ring ? 1.6 : 2.2) * Scale));
    painter.setBrush(ring ? QBrush(Qt::NoBrush) : QBrush(inside));
    const double in = (ring ? 0.9 : 1.2) * Scale;  // half the ring, inside the image
    const QRectF box(in, in, Size - 2 * in, Size - 2 * in);
    if (shape == MarkerShape::Circle || ring) {
        painter.drawEllipse(box);
    } else {
        const bool up = shape == MarkerShape::Up;
        painter.drawPolygon(QPolygonF({QPointF(box.center().x(), up ? box.top() : box.bottom()),
                                       QPointF(box.right(), up ? box.bottom() : box.top()),
                                       QPointF(box.left(), up ? box.bottom() : box.top())}));
    }
    return image;
}

}  // namespace

// The chart is handed to the base class: a chart view made without one makes its own, and gives
// it up without deleting it when it gets another.
TelemetryChartView::TelemetryChartView(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* plot = chart();
    plot->legend()->hide();
    // The chart draws no background of its own: the viewport's fill (PushColours) is the only
    // fill of a paint.
    plot->setBackgroundVisible(false);
    viewport()->setAutoFillBackground(true);
    plot->setMargins(QMargins(2, PlotTop, 10, 2));
    plot->layout()->setContentsMargins(0, 0, 0, 0);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // A new plot changes items all over the scene; repainted as the many small rectangles they
    // cover, every grid line and point would be clipped to that region pixel by pixel (a plot
    // of 100 new points took 20 million instructions). One rectangle round them costs a fraction.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);

    line_ = new QLineSeries(plot);
    line_->setPointsVisible(true);
    line_->setMarkerSize(7);

    for (QScatterSeries** flagged : {&unreadable_, &above_, &below_}) {
        *flagged = new QScatterSeries(plot);
        (*flagged)->setMarkerSize(15);
    }
    // Series are drawn in the order they were added: the mark last, on top of every point.
    mark_ = new QScatterSeries(plot);
    mark_->setMarkerSize(21);

    yAxis_ = new QValueAxis(plot);
    yAxis_->setRange(0, 1);
    decimalLabels_ = yAxis_->labelFormat();
    // The value axis writes its numbers in the locale set on the chart (SetRowCount).
    plot->setLocalizeNumbers(true);
    plot->setLocale(AxisLocale(QLocale()));

    plot->addSeries(line_);
    plot->addAxis(yAxis_, Qt::AlignLeft);
    for (QXYSeries* flagged : {unreadable_, above_, below_})
        plot->addSeries(flagged);
    plot->addSeries(mark_);
    for (QXYSeries* series : AllSeries())
        series->attachAxis(yAxis_);
    ReplaceXAxis({}, {}, QStringLiteral("frame"));

    // The note is a widget of its own in a band above the plot, which opens while it shows: a
    // new count in it ("first 100 of 2345 frames", at every frame a long pass adds) repaints the
    // note alone, never the plot under it.
    note_ = new ChartNote(viewport());
    note_->setObjectName(QStringLiteral("ChartNote"));
    note_->hide();
    note_->installEventFilter(this);  // a new size (a new font) keeps it at the plot's corner
    PushColours();
    connect(plot, &QChart::plotAreaChanged, this, [this] { PlaceNote(); });

    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &TelemetryChartView::Flush);

    timeAxis_ = new QAction(QStringLiteral("Time on the x axis"), this);
    timeAxis_->setObjectName(QStringLiteral("MenuChartTimeAxis"));
    timeAxis_->setCheckable(true);
    timeAxis_->setEnabled(false);
    connect(timeAxis_, &QAction::toggled, this, &TelemetryChartView::Flush);
}

void TelemetryChartView::SetRowCount(std::int16_t rows) {
    locale_ = QLocale();
    const QLocale axisLocale = AxisLocale(locale_);
    if (chart()->locale() != axisLocale)
        chart()->setLocale(axisLocale);
    rows_.resize(std::max<int>(rows, 0));
    for (Row& row : rows_) {
        row.unreadable.clear();
        row.received = {};
    }
    Schedule();
}

void TelemetryChartView::SetRow(std::int16_t row) {
    currentRow_ = row;
}

void TelemetryChartView::SetColumn(std::int16_t column) {
    currentColumn_ = column;
}

void TelemetryChartView::SetData(const QString& text) {
    if (currentColumn_ != 1 || currentRow_ < 1 || currentRow_ > rows_.size())
        return;
    const double value = NumberText::Read(text, locale_);
    rows_[currentRow_ - 1].value =
        std::isfinite(value) ? value : 0.0;  // "inf", "nan": as unreadable
    Schedule();
}

void TelemetryChartView::SetRowLabel(const QString& label) {
    if (currentRow_ < 1 || currentRow_ > rows_.size())
        return;
    rows_[currentRow_ - 1].label = label;
    Schedule();
}

void TelemetryChartView::SetQuantity(int quantity) {
    quantity_ = quantity;
    Schedule();
}

void TelemetryChartView::SetMarkedRow(int row) {
    markedRow_ = row;
    if (!pending_.isActive())
        PushMark();
}

void TelemetryChartView::SetUnreadable(const QStringList& notes) {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i].unreadable = i < notes.size() ? notes[i] : QString();
    Schedule();
}

void TelemetryChartView::SetRowTimes(const QList<ReceiveTime>& times) {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i].received = i < times.size() ? times[i] : ReceiveTime();
    timeAxis_->setEnabled(TimesUsable(rows_));
    Schedule();
}

bool TelemetryChartView::TimesUsable(const QList<Row>& rows) const {
    if (rows.isEmpty())
        return false;
    const ReceiveTime& first = rows.front().received;
    return first.kind() != ReceiveTime::Kind::None &&
           std::all_of(rows.cbegin(), rows.cend(),
                       [&first](const Row& row) { return row.received.SameScale(first); });
}

bool TelemetryChartView::TimeOnXAxis() const {
    return plottedTimes_;
}

void TelemetryChartView::SetEarlierText(bool earlier) {
    if (earlier == earlier_)
        return;
    earlier_ = earlier;
    PushColours();
    if (!pending_.isActive())
        PushNote();
}

void TelemetryChartView::PushColours() {
    const Colours colours = ColoursFor(palette());
    const QColor& background = colours.background;
    const auto look = [&](const QColor& colour) {
        return earlier_ ? Subdued(colour, background) : colour;
    };
    QPalette fill = viewport()->palette();
    fill.setColor(QPalette::Base, background);
    fill.setColor(QPalette::Window, background);
    viewport()->setPalette(fill);
    setBackgroundBrush(background);
    line_->setPen(QPen(look(colours.line), 2));
    line_->setColor(look(colours.line));
    mark_->setLightMarker(Marker(MarkerShape::Ring, look(colours.mark), background));
    const QColor flagged = look(colours.flagged);
    unreadable_->setLightMarker(Marker(MarkerShape::Circle, flagged, background));
    above_->setLightMarker(Marker(MarkerShape::Up, flagged, background));
    below_->setLightMarker(Marker(MarkerShape::Down, flagged, background));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(yAxis_), static_cast<QAbstractAxis*>(xAxis_)}) {
        if (axis == nullptr)
            continue;
        axis->setLabelsColor(colours.text);
        axis->setTitleBrush(colours.text);
        axis->setLinePenColor(colours.grid);
        axis->setGridLineColor(colours.grid);
    }
    if (note_) {
        QPalette notePalette = note_->palette();
        notePalette.setColor(QPalette::Window, background);
        notePalette.setColor(QPalette::WindowText, colours.note);
        note_->setPalette(notePalette);
    }
}

bool TelemetryChartView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == note_ && event->type() == QEvent::Resize)
        PlaceNote();
    return QChartView::eventFilter(watched, event);
}

void TelemetryChartView::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        PushColours();
}

void TelemetryChartView::SetFramesFound(qint64 frames) {
    framesFound_ = frames;
    if (!pending_.isActive())
        PushNote();
}

void TelemetryChartView::Schedule() {
    if (!pending_.isActive())
        pending_.start();
}

void TelemetryChartView::Flush() {
    pending_.stop();
    // The same rows of the same quantity again (a keystroke that changed no frame) leave the
    // series and axes as they are: replacing them would only redraw the same picture.
    const auto sameRow = [](const Row& a, const Row& b) {
        return a.value == b.value && a.label == b.label && a.unreadable == b.unreadable &&
               a.received == b.received;
    };
    const bool times = timeAxis_->isChecked() && TimesUsable(rows_);
    if (quantity_ != plottedQuantity_ || times != plottedTimes_ ||
        !std::equal(rows_.begin(), rows_.end(), plotted_.begin(), plotted_.end(), sameRow)) {
        plotted_ = rows_;
        plottedQuantity_ = quantity_;
        plottedTimes_ = times;
        if (times) {
            timeOrigin_ = plotted_.front().received.Seconds();
            for (const Row& row : plotted_)
                timeOrigin_ = std::min(timeOrigin_, row.received.Seconds());
        }
        PushLabels();
        PushValues();
    }
    PushMark();
    PushNote();
}

void TelemetryChartView::PushValues() {
    // The y range spans the rows read whole; only where every row is flagged, all of them.
    const bool anyWhole = std::any_of(plotted_.cbegin(), plotted_.cend(),
                                      [](const Row& row) { return row.unreadable.isEmpty(); });
    QList<QPointF> points;
    points.reserve(plotted_.size());
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (qsizetype i = 0; i < plotted_.size(); ++i) {
        const double value = plotted_[i].value;
        const bool whole = plotted_[i].unreadable.isEmpty();
        if (anyWhole && !whole)
            continue;  // no real reading: the line passes it by, the range leaves it out
        if (whole)     // the line joins real readings only, never two flagged points
            points.append(QPointF(X(static_cast<int>(i)), value));
        low = first ? value : std::min(low, value);
        high = first ? value : std::max(high, value);
        first = false;
    }
    line_->replace(points);
    const qreal markerSize = plotted_.size() > 40 ? 5 : 7;
    if (line_->markerSize() != markerSize)
        line_->setMarkerSize(markerSize);

    const QString title = DescriptorOf(plottedQuantity_).AxisTitle();
    if (yAxis_->titleText() != title)
        yAxis_->setTitleText(title);

    if (plotted_.isEmpty())
        return;  // the axes keep their last range

    // Every range or tick change lays the axis out anew, which costs more than the new points:
    // change only what differs.
    // Half a frame's room at each end; on a time axis, a thirtieth of the span (a second at
    // least).
    qreal xMin = 0.5, xMax = static_cast<qreal>(plotted_.size()) + 0.5;
    if (plottedTimes_) {
        qreal last = 0.0;
        for (int i = 0; i < static_cast<int>(plotted_.size()); ++i)
            last = std::max(last, X(i));
        const qreal room = std::max(1.0, last / 30.0);
        xMin = -room;
        xMax = last + room;
    }
    if (xAxis_->min() != xMin || xAxis_->max() != xMax)
        xAxis_->setRange(xMin, xMax);
    // A whole count (RSSI) gets whole ticks and labels without decimals.
    const bool whole = !DescriptorOf(plottedQuantity_).fixedTwo;
    const AxisScale::NiceRange y = AxisScale::NiceRangeOf(low, high, whole);
    if (yAxis_->min() != y.min || yAxis_->max() != y.max)
        yAxis_->setRange(y.min, y.max);
    if (yAxis_->tickCount() != y.ticks)
        yAxis_->setTickCount(y.ticks);
    const QString format = whole ? QStringLiteral("%.0f") : decimalLabels_;
    if (yAxis_->labelFormat() != format)
        yAxis_->setLabelFormat(format);
    edgeLow_ = y.min + (y.max - y.min) * EdgeInset;
    edgeHigh_ = y.max - (y.max - y.min) * EdgeInset;

    QList<QPointF> within;
    QList<QPointF> above;
    QList<QPointF> below;
    for (int i = 0; i < static_cast<int>(plotted_.size()); ++i) {
        if (plotted_[i].unreadable.isEmpty())
            continue;
        const QPointF at(X(i), DrawnValue(i));
        const Beyond beyond = BeyondOf(i);
        (beyond == Beyond::Above ? above : beyond == Beyond::Below ? below : within).append(at);
    }
    const qreal flaggedSize = plotted_.size() > 40 ? 11 : 15;
    for (const auto& [series, at] :
         {std::pair{unreadable_, &within}, std::pair{above_, &above}, std::pair{below_, &below}}) {
        if (series->points() != *at)
            series->replace(*at);
        if (series->markerSize() != flaggedSize)
            series->setMarkerSize(flaggedSize);
    }
    // The mark's ring stands round the largest marker.
    if (mark_->markerSize() != flaggedSize + 6)
        mark_->setMarkerSize(flaggedSize + 6);
}

TelemetryChartView::Beyond TelemetryChartView::BeyondOf(int index) const {
    const Row& row = plotted_[index];
    if (row.unreadable.isEmpty())
        return Beyond::None;
    if (row.value > yAxis_->max())
        return Beyond::Above;
    if (row.value < yAxis_->min())
        return Beyond::Below;
    return Beyond::None;
}

double TelemetryChartView::X(int index) const {
    return plottedTimes_ ? plotted_[index].received.Seconds() - timeOrigin_
                         : static_cast<double>(index + 1);
}

double TelemetryChartView::DrawnValue(int index) const {
    switch (BeyondOf(index)) {
        case Beyond::Above:
            return edgeHigh_;
        case Beyond::Below:
            return edgeLow_;
        case Beyond::None:
            break;
    }
    return plotted_[index].value;
}

void TelemetryChartView::PushLabels() {
    if (plottedTimes_) {
        PushTimeLabels();
        return;
    }
    const int rows = static_cast<int>(plotted_.size());
    const int step = AxisScale::LabelStep(rows);
    QStringList labels;
    QList<double> positions;
    // Even steps: every step-th row, the first row only where every row is named.
    for (int row = 1; row <= rows; ++row) {
        if (row % step == 0) {
            const QString label = RowLabel(row - 1);
            if (labels.contains(label))
                continue;  // the axis holds each label once
            labels.append(label);
            positions.append(row);
        }
    }
    if (labels != shownLabels_ || positions != shownLabelPositions_ ||
        xTitle_ != QStringLiteral("frame"))
        ReplaceXAxis(labels, positions, QStringLiteral("frame"));
}

void TelemetryChartView::PushTimeLabels() {
    // Labels at round times (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1, 2, 3, 6, 12 h
    // apart), at most six of them over the rows' span.
    double last = 0.0;
    for (int i = 0; i < static_cast<int>(plotted_.size()); ++i)
        last = std::max(last, X(i));
    double step = 43200.0;
    for (const double candidate : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0,
                                   900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0}) {
        if (last / candidate <= 6.0) {
            step = candidate;
            break;
        }
    }
    const ReceiveTime::Kind kind = plotted_.front().received.kind();
    QStringList labels;
    QList<double> positions;
    for (double at = std::ceil(timeOrigin_ / step) * step; at <= timeOrigin_ + last + 1e-9;
         at += step) {
        const ReceiveTime time = kind == ReceiveTime::Kind::Clock
                                     ? ReceiveTime::Clock(static_cast<qint64>(at * 1000.0))
                                     : ReceiveTime::IntoRecording(at);
        labels.append(time.AxisLabel());
        positions.append(at - timeOrigin_);
    }
    const QString title = kind == ReceiveTime::Kind::Clock ? QStringLiteral("received (UTC)")
                                                           : QStringLiteral("into the recording");
    if (labels != shownLabels_ || positions != shownLabelPositions_ || xTitle_ != title)
        ReplaceXAxis(labels, positions, title);
}

// Qt Charts 6.4 keeps drawing the labels of categories removed from a category axis, so new
// labels come on a new axis.
void TelemetryChartView::ReplaceXAxis(const QStringList& labels, const QList<double>& positions,
                                      const QString& title) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(0);
    for (qsizetype i = 0; i < labels.size(); ++i)
        axis->append(labels[i], positions[i]);
    if (labels.isEmpty())
        axis->append(QStringLiteral(" "), 1);  // an axis without categories is not laid out
    axis->setTitleText(title);
    const Colours colours = ColoursFor(palette());
    axis->setLabelsColor(colours.text);
    axis->setTitleBrush(colours.text);
    axis->setLinePenColor(colours.grid);
    axis->setGridLineColor(colours.grid);
    if (xAxis_) {
        axis->setRange(xAxis_->min(), xAxis_->max());
        chart()->removeAxis(xAxis_);  // also detaches it from the series
        delete xAxis_;
    } else {
        axis->setRange(0, 1);
    }
    xAxis_ = axis;
    chart()->addAxis(xAxis_, Qt::AlignBottom);
    for (QXYSeries* series : AllSeries())
        series->attachAxis(xAxis_);
    shownLabels_ = labels;
    shownLabelPositions_ = positions;
    xTitle_ = title;
}

void TelemetryChartView::PushMark() {
    if (markedRow_ >= 1 && markedRow_ <= plotted_.size()) {
        const QPointF at(X(markedRow_ - 1), DrawnValue(markedRow_ - 1));
        if (mark_->count() != 1 || mark_->at(0) != at)  // a mark in place needs no redraw
            mark_->replace({at});
    } else if (mark_->count() > 0) {
        mark_->clear();
    }
}

void TelemetryChartView::PushNote() {
    const qsizetype rows = plotted_.size();
    if (rows > 0 && (earlier_ || framesFound_ > rows)) {
        // In pieces, so that a new count draws the count alone.
        const QStringList text =
            earlier_ ? QStringList{QStringLiteral("last plot: no frames in the text now")}
                     : QStringList{QStringLiteral("first %1 of ").arg(QLocale().toString(rows)),
                                   QLocale().toString(framesFound_), QStringLiteral(" frames")};
        note_->SetText(text);  // a new size places it again (eventFilter)
        if (note_->isHidden()) {
            // The band above the plot opens for it.
            const QMargins margins = chart()->margins();
            chart()->setMargins(QMargins(margins.left(), PlotTop + note_->sizeHint().height(),
                                         margins.right(), margins.bottom()));
            note_->show();
            PlaceNote();
        }
    } else if (!note_->isHidden()) {
        note_->hide();
        const QMargins margins = chart()->margins();
        chart()->setMargins(QMargins(margins.left(), PlotTop, margins.right(), margins.bottom()));
    }
}

void TelemetryChartView::PlaceNote() {
    const QRectF area = chart()->plotArea();
    const QPoint topRight = mapFromScene(chart()->mapToScene(area.topRight()));
    note_->move(topRight.x() - note_->width(), std::max(0, topRight.y() - note_->height() - 2));
}

std::array<QXYSeries*, 5> TelemetryChartView::AllSeries() const {
    return {line_, mark_, unreadable_, above_, below_};
}

QString TelemetryChartView::PictureTitle() const {
    return DescriptorOf(plottedQuantity_).AxisTitle();
}

QImage TelemetryChartView::Picture() {
    Flush();
    const QPixmap drawn = grab();  // at the device pixel ratio of the chart's screen
    const qreal ratio = drawn.devicePixelRatio();
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int band = QFontMetrics(titleFont).height() + 8;
    const Colours colours = ColoursFor(palette());
    QImage image(QSize(width(), height() + band) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(colours.background);
    QPainter painter(&image);
    painter.setFont(titleFont);
    painter.setPen(colours.text);
    painter.drawText(QRect(0, 0, width(), band), Qt::AlignCenter, PictureTitle());
    painter.drawPixmap(QPoint(0, band), drawn);
    return image;
}

QString TelemetryChartView::Note() const {
    return note_->isHidden() ? QString() : note_->Text();
}

QString TelemetryChartView::RowLabel(int index) const {
    const QString& label = plotted_[index].label;
    return label.isEmpty() ? QString::number(index + 1) : label;
}

int TelemetryChartView::PointAt(QPoint viewportPos) const {
    const QPointF at = chart()->mapFromScene(mapToScene(viewportPos));
    int nearest = -1;
    qreal nearestDistance = PointReach;
    for (qsizetype i = 0; i < plotted_.size(); ++i) {
        const QPointF point = chart()->mapToPosition(
            QPointF(X(static_cast<int>(i)), DrawnValue(static_cast<int>(i))), line_);
        const qreal distance = QLineF(at, point).length();
        if (distance <= nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

QString TelemetryChartView::ToolTipAt(QPoint viewportPos) const {
    const int index = PointAt(viewportPos);
    if (index < 0)
        return toolTip();
    QString text = QStringLiteral("#%1: %2").arg(
        RowLabel(index), DescriptorOf(plottedQuantity_).ValueText(plotted_[index].value));
    const Row& row = plotted_[index];
    if (!row.unreadable.isEmpty()) {
        text += QStringLiteral(", ") + row.unreadable;
        const Beyond beyond = BeyondOf(index);
        if (beyond != Beyond::None) {
            text += beyond == Beyond::Above ? QStringLiteral("; above the plotted range")
                                            : QStringLiteral("; below the plotted range");
        }
    }
    return text;
}

bool TelemetryChartView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int index = PointAt(mouse->position().toPoint());
            if (index >= 0)
                emit PointClicked(index + 1);
        }
    }
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, viewport());
    }
    return true;
}
