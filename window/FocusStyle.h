// SPDX-License-Identifier: GPL-3.0-or-later
//
// A keyboard focus that shows under any colour scheme, on top of the application's style: the
// control that has the focus gets a frame in the palette's highlight colour, or in its text
// colour where the highlight stands out too little from the window (at least 3:1 either way).
// Everything else is the application style's own. The option buttons and "CLS" use it; the
// record selector's style builds on it.
#pragma once

#include <QProxyStyle>

class FocusStyle : public QProxyStyle {
    Q_OBJECT

  public:
    FocusStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    static QColor FocusColour(const QPalette& palette);

    // WCAG 2 contrast ratio of two colours, 1 to 21.
    static double Contrast(const QColor& a, const QColor& b);

  protected:
    // Draws the focus frame just inside `rect`.
    static void DrawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette);
};
