// SPDX-License-Identifier: GPL-3.0-or-later
//
// When a line of the paste box was received, kept beside the text rather than in it: lines that
// the CW decoder writes (from the live receiver or a recording) carry the time in their block's
// format, so a frame line stays a frame line, typing and the decode never see it, and the box's
// undo brings it back with the text. Text typed, pasted or opened from a log has no time.
//
// A live line's time is the clock's (UTC); a recording's, the seconds from its start (when the
// recording began is not known).
#pragma once

#include <QLocale>
#include <QString>

class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QTextDocument;

class ReceiveTime {
  public:
    enum class Kind { None, Clock, Recording };

    ReceiveTime() = default;
    static ReceiveTime Clock(qint64 msecsSinceEpoch);
    // Seconds into a recording; `recording` tells one recording opened from another.
    static ReceiveTime IntoRecording(double seconds, int recording = 0);

    // The time of a block, and of the line of the stored frame in this slot (1..RecordCount).
    static ReceiveTime Of(const QTextBlock& block);
    static ReceiveTime OfFrame(const QTextDocument& pasteBox, int slot);

    // A block format that carries this time (none: carries no time).
    QTextBlockFormat Format() const;
    // Takes the time off the cursor's block, so that what is typed into the box emptied
    // (wholly deleted) does not carry the time of the text that was there.
    static void Forget(QTextCursor& cursor);

    Kind kind() const { return kind_; }
    bool operator==(const ReceiveTime&) const = default;

    // Seconds on one scale for each kind: since the epoch, or from the recording's start.
    double Seconds() const { return seconds_; }
    // Whether two times stand on one time axis: both by the clock, or both into one recording.
    bool SameScale(const ReceiveTime& other) const {
        return kind_ == other.kind_ && (kind_ != Kind::Recording || recording_ == other.recording_);
    }

    // "received 13.12.26 10:51:02 UTC", "received 1:23,4 into the recording", empty for none.
    QString Text(const QLocale& locale = QLocale()) const;
    // For a table cell: "2026-12-13 10:51:02" (UTC), "+0:01:23.4" into the recording, or empty.
    QString Cell() const;
    // An axis label: "10:51:02" (UTC) or "1:23" into the recording.
    QString AxisLabel() const;

  private:
    Kind kind_ = Kind::None;
    double seconds_ = 0.0;
    int recording_ = 0;
};
