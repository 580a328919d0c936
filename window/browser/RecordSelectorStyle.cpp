// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/RecordSelectorStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace {

// The shortest thumb, in pixels: wide enough to grab, narrow enough to show where it stands.
constexpr int ThumbMinimum = 10;

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

}  // namespace

// Without a base style given, the proxy makes its own instance of the style the application
// runs with (the -style option or the desktop's), leaving the application's style object alone.
RecordSelectorStyle::RecordSelectorStyle() = default;

QColor RecordSelectorStyle::ThumbColour(const QPalette& palette) {
    // The text colour, softened a little towards the window colour: dark on a light scheme,
    // light on a dark one.
    return Mix(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.7);
}

QColor RecordSelectorStyle::FocusColour(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    return Contrast(highlight, palette.color(QPalette::Window)) >= 3.0
               ? highlight
               : palette.color(QPalette::WindowText);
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
    if (bar->state & State_Enabled) {
        const QRectF thumb = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                                 .adjusted(1, 2, -1, -2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ThumbColour(bar->palette));
        painter->drawRoundedRect(thumb, 2, 2);
    }
    if (bar->state & State_HasFocus) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(FocusColour(bar->palette), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(bar->rect).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
