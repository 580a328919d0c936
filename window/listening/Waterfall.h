// SPDX-License-Identifier: GPL-3.0-or-later
//
// A small waterfall of the CW band: time runs left to right over the last half minute, frequency
// upwards from 300 to 1500 Hz, brighter where there is more power. The tone the decoder listens
// to is marked by a wedge at each edge. A click on a trace makes the decoder follow it; a right
// click, the strongest trace again. Its colours are its own, the same under any colour scheme.
#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class Waterfall : public QWidget {
    Q_OBJECT

  public:
    // Columns kept: half a minute at one column per tenth of a second.
    static constexpr int Columns = 300;

    explicit Waterfall(QWidget* parent = nullptr);

    // A new column at the right, lowest frequency first, in dB.
    void AddColumn(const QList<float>& decibels);
    // The tone followed, in Hz; 0 for none.
    void SetTone(double hz);
    void Clear();

    // The frequency at a height of the widget.
    double HzAt(int y) const;

  signals:
    // A click on the waterfall: the frequency under it; 0 for a right click (the strongest
    // trace again).
    void Clicked(double hz);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage image_;
    double toneHz_ = 0.0;
};
