// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/RecordSelector.h"

#include <QKeyEvent>
#include <algorithm>

RecordSelector::RecordSelector(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(1, 1);
    setValue(1);
    setSingleStep(1);
    setPageStep(1);
    // A thumb drag changes the position once, when the thumb is released.
    setTracking(false);
    // A Tab stop, moved with the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
}

void RecordSelector::SetMaximum(int maximum) {
    setMaximum(std::max(maximum, minimum()));
}

void RecordSelector::keyPressEvent(QKeyEvent* event) {
    const bool mirrored = isRightToLeft();
    switch (event->key()) {
        case Qt::Key_Right:
            triggerAction(mirrored ? SliderSingleStepSub : SliderSingleStepAdd);
            break;
        case Qt::Key_Left:
            triggerAction(mirrored ? SliderSingleStepAdd : SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    event->accept();
}
