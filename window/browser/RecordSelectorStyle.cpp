// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/RecordSelectorStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

// The shortest thumb, in pixels: wide enough to grab, narrow enough to show where it stands.
constexpr int ThumbMinimum = 10;

// Paints the scroll bar in layers: the underlying style draws the whole control, an enabled bar
// gets its thumb painted over in ThumbColour, and the focus frame comes last. The thumb's place is
// asked of the style itself, so the paint follows its geometry. Mix weighs the two colours by
// channel, a share of 1 giving the first and 0 the second.
QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

}  // namespace

RecordSelectorStyle::RecordSelectorStyle() = default;

// Black text on a white window gives 0.3 in each channel, white on black 0.7.
QColor RecordSelectorStyle::ThumbColour(const QPalette& palette) {
    // The text colour, softened a little towards the window colour: dark on a light scheme,
    // light on a dark one.
    return Mix(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.7);
}

int RecordSelectorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (metric == PM_ScrollBarSliderMin)
        return ThumbMinimum;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void RecordSelectorStyle::drawComplexControl(ComplexControl control,
                                             const QStyleOptionComplex* option, QPainter* painter,
                                             const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A disabled bar keeps the thumb as the underlying style drew it.
    if (bar->state & State_Enabled) {
        // The inset trims a thumb of 40 by 16 pixels to 38 by 12.
        const QRectF thumb = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                                 .adjusted(1, 2, -1, -2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ThumbColour(bar->palette));
        painter->drawRoundedRect(thumb, 2, 2);
    }
    // Restored first, so that the focus frame does not start with the thumb's pen and brush.
    painter->restore();
    if (bar->state & State_HasFocus)
        DrawFocusFrame(painter, bar->rect, bar->palette);
}
