// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusStyle.h"

#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

}  // namespace

// Without a base style given, the proxy makes its own instance of the style the application
// runs with (the -style option or the desktop's), leaving the application's style object alone.
FocusStyle::FocusStyle() = default;

double FocusStyle::Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusStyle::FocusColour(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    return Contrast(highlight, palette.color(QPalette::Window)) >= 3.0
               ? highlight
               : palette.color(QPalette::WindowText);
}

void FocusStyle::DrawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(FocusColour(palette), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    // The frame round an option button's caption.
    if (element == PE_FrameFocusRect) {
        DrawFocusFrame(painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    // A push button: the frame inside its edge, over the style's own faint one.
    if (element == CE_PushButton && (option->state & State_HasFocus))
        DrawFocusFrame(painter, option->rect.adjusted(1, 1, -1, -1), option->palette);
}
