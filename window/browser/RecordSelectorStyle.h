// SPDX-License-Identifier: GPL-3.0-or-later
//
// The look of the record selector on top of the application's style: a thumb no wider than its
// share of the track (at least a fingertip's worth), drawn in a colour that stands out from the
// track, and a frame round the whole bar while it has the keyboard focus. Everything else
// (arrows, track, geometry of the parts) is the application style's own.
#pragma once

#include "FocusStyle.h"

class RecordSelectorStyle : public FocusStyle {
    Q_OBJECT

  public:
    RecordSelectorStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // The thumb's colour for a palette, at least 3:1 against the window colour around the bar;
    // the focus frame's is FocusStyle's.
    static QColor ThumbColour(const QPalette& palette);
};
