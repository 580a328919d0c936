// SPDX-License-Identifier: GPL-3.0-or-later
//
// The record selector: a horizontal scroll bar over the slots 1 .. count.
#pragma once

#include <QScrollBar>

class RecordSelector : public QScrollBar {
    Q_OBJECT

  public:
    explicit RecordSelector(QWidget* parent = nullptr);

    // Sets the maximum, never below the minimum of 1: a count of 0 leaves the range 1 .. 1 at
    // position 1 (a plain QScrollBar would pull the minimum and the position down to 0). Where
    // the position stood above the new maximum it moves down to it, and valueChanged is
    // emitted before this returns.
    void SetMaximumKeepingMinimum(int maximum);

  protected:
    // Right and Down step forward, Left and Up back (QScrollBar inverts its arrow keys).
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Where the thumb is drawn now (also while it is dragged), in the bar's coordinates.
    QRect ThumbRect() const;
    void ShowLandingPosition(int position);
};
