// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tooltip of a frame line in the paste box: resting the mouse on a line that the decoder
// takes as a frame shows the frame's slot and decoded values, "#7: RSSI 138, -39.22 mA,
// 14.12 V", with a line for each field that did not read whole ("Battery voltage field "BZ"
// unreadable, read as 11"). A frame beyond the store's last slot shows its number and that it is
// not stored. A frame group that does not count (a near miss: after a garbled start, or after
// the line's frame) says why: `not counted: a frame line starts with S1; this one starts with
// "XORVANTEL"`. Other lines show no tooltip.
//
// Frames are counted from the start of the whole text, as the decoder counts them; a stored
// frame's values and field readings are read from the store, which holds the latest decode of
// this text (the window decodes on every change).
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <string_view>

class QPlainTextEdit;
class QPoint;
class QTextDocument;

class FrameToolTip : public QObject {
    Q_OBJECT

  public:
    // Shows the tooltip on the box's frame lines; the filter lives as long as the box.
    static FrameToolTip* Install(QPlainTextEdit* box);

    // The tooltip of the line that holds the document position, or an empty text for a line
    // that is not a frame.
    static QString TextAt(const QTextDocument& document, int position);

    // Why a frame group of a line under a position of it does not count, or an empty text where
    // the position has no near miss (see FrameGroups.h): over a group that does not begin the
    // line, or anywhere on a line that is no frame but holds a group.
    static QString NearMissText(std::u16string_view line, std::size_t at, bool lineIsFrame);

    // The tooltip at a point of the box's viewport; empty off the text and on other lines.
    static QString TextAtPoint(const QPlainTextEdit& box, const QPoint& viewportPoint);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit FrameToolTip(QPlainTextEdit* box);

    QPlainTextEdit* box_;
};
