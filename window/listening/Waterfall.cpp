// SPDX-License-Identifier: GPL-3.0-or-later
#include "Waterfall.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "DecodeWorker.h"

namespace {

// Dark blue through cyan and yellow to white: legible on its own dark ground.
QRgb Shade(double x) {
    // Keeps every channel within 0 to 255 for powers below the floor or beyond the range. The
    // three ramps meet at their borders: at 0.33 both sides give half green and three quarters
    // blue, at 0.66 both give pure yellow.
    x = std::clamp(x, 0.0, 1.0);
    const auto channel = [](double v) { return static_cast<int>(std::lround(255.0 * v)); };
    if (x < 0.33)
        return qRgb(0, channel(x / 0.33 * 0.5), channel(0.25 + x / 0.33 * 0.5));
    if (x < 0.66)
        return qRgb(channel((x - 0.33) / 0.33), channel(0.5 + (x - 0.33) / 0.33 * 0.5),
                    channel(0.75 * (1.0 - (x - 0.33) / 0.33)));
    return qRgb(255, 255, channel((x - 0.66) / 0.34));
}

// Shown from the noise floor to this many dB above it.
constexpr double RangeDb = 30.0;

}  // namespace

Waterfall::Waterfall(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Waterfall"));
    setAccessibleName(QStringLiteral("Waterfall of 300 to 1500 Hz over the last half minute"));
    setToolTip(
        QStringLiteral("300 to 1500 Hz over the last half minute; the mark is the tone "
                       "followed"));
    Clear();
}

// A single dark row stands in until the first column tells how many bins there are; it also gives
// paintEvent a valid image from the start.
void Waterfall::Clear() {
    image_ = QImage(Columns, 1, QImage::Format_RGB32);
    image_.fill(Shade(0.0));
    toneHz_ = 0.0;
    update();
}

void Waterfall::AddColumn(const QList<float>& decibels) {
    if (decibels.isEmpty())
        return;
    const auto bins = static_cast<int>(decibels.size());
    // A different number of bins starts a new dark image, dropping the columns drawn so far.
    if (image_.height() != bins) {
        image_ = QImage(Columns, bins, QImage::Format_RGB32);
        image_.fill(Shade(0.0));
    }
    // Scrolls left by one column.
    for (int y = 0; y < bins; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::move(row + 1, row + Columns, row);
    }
    // The noise floor: the column's lower fifth.
    std::vector<float> sorted(decibels.begin(), decibels.end());
    // Only the element at index bins / 5 needs its sorted place, so a full sort is spared. With
    // 100 bins that is index 20; with fewer than five it is the minimum.
    std::nth_element(sorted.begin(), sorted.begin() + bins / 5, sorted.end());
    const double floor = sorted[static_cast<std::size_t>(bins / 5)];
    for (int i = 0; i < bins; ++i) {
        // Image rows count downwards, so bin 0, the lowest frequency, goes to the bottom row.
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(bins - 1 - i));
        // With a floor of -80 dB, a bin at -65 dB gives 15 / 30 = 0.5, the middle of the scale.
        row[Columns - 1] = Shade((decibels[i] - floor) / RangeDb);
    }
    update();
}

void Waterfall::SetTone(double hz) {
    toneHz_ = hz;
    update();
}

double Waterfall::HzAt(int y) const {
    // Measures at the pixel's centre, from the top down. In a widget 72 pixels high, y = 0 gives a
    // share of about 0.993, just under the highest frequency. The max avoids dividing by a zero
    // height.
    const double share = 1.0 - (y + 0.5) / std::max(1, height());
    return DecodeWorker::LowestHz + share * (DecodeWorker::HighestHz - DecodeWorker::LowestHz);
}

void Waterfall::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), image_);
    // Also covers 0, meaning no tone: the image is then drawn without wedges.
    if (toneHz_ < DecodeWorker::LowestHz || toneHz_ > DecodeWorker::HighestHz)
        return;
    const double share =
        (toneHz_ - DecodeWorker::LowestHz) / (DecodeWorker::HighestHz - DecodeWorker::LowestHz);
    const int y = static_cast<int>(std::lround((1.0 - share) * (height() - 1)));
    // A red wedge at each edge, pointing at the trace, with a white edge for contrast.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(230, 40, 40));
    const QPolygonF left({QPointF(0, y - 4), QPointF(7, y), QPointF(0, y + 4)});
    const QPolygonF right(
        {QPointF(width(), y - 4), QPointF(width() - 7, y), QPointF(width(), y + 4)});
    painter.drawPolygon(left);
    painter.drawPolygon(right);
}

// Only reports the click; the wedges move when SetTone is called.
void Waterfall::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit Clicked(HzAt(event->position().toPoint().y()));
    else if (event->button() == Qt::RightButton)
        emit Clicked(0.0);
}
