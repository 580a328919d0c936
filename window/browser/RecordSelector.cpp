// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/RecordSelector.h"

#include <QKeyEvent>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>

#include "browser/RecordSelectorStyle.h"

RecordSelector::RecordSelector(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(1, 1);
    setValue(1);
    setSingleStep(1);
    setPageStep(1);
    // A thumb drag changes the position once, when the thumb is released.
    setTracking(false);
    // A Tab stop, moved with the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    // A thumb that shows where it stands, and a frame while the bar has the focus.
    auto* look = new RecordSelectorStyle;
    look->setParent(this);
    setStyle(look);

    // While the thumb is dragged the position changes only on release; meanwhile a tooltip by
    // the thumb names the position it would land on.
    connect(this, &QAbstractSlider::sliderMoved, this, &RecordSelector::ShowLandingPosition);
    connect(this, &QAbstractSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

QRect RecordSelector::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void RecordSelector::ShowLandingPosition(int position) {
    const QRect thumb = ThumbRect();
    const QPoint above(thumb.center().x(), thumb.top() - 2 * thumb.height());
    QToolTip::showText(mapToGlobal(above), QStringLiteral("#%1").arg(position), this);
}

void RecordSelector::SetMaximumKeepingMinimum(int maximum) {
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
