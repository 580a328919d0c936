// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiveTime.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "FieldReadings.h"
#include "RecordStore.h"

namespace {

// The block format's properties that hold the time.
constexpr int KindProperty = QTextFormat::UserProperty + 0x4b30;
constexpr int SecondsProperty = KindProperty + 1;
constexpr int RecordingProperty = KindProperty + 2;

// The seconds are milliseconds divided by 1000, which a double often holds only nearly; rounding
// brings the same millisecond back, where cutting off could land one below.
QDateTime Utc(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)),
                                          Qt::UTC);
}

// "1:23" or "1:02:03" for whole seconds into a recording.
QString Elapsed(qint64 seconds) {
    // 3723 seconds give 1, 62 % 60 = 2 and 3, so "1:02:03"; 83 seconds give no hours and "1:23",
    // the leading part never padded.
    const qint64 hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(two(minutes), two(rest))
                     : QStringLiteral("%1:%2").arg(minutes).arg(two(rest));
}

}  // namespace

ReceiveTime ReceiveTime::Clock(qint64 msecsSinceEpoch) {
    ReceiveTime time;
    time.kind_ = Kind::Clock;
    time.seconds_ = static_cast<double>(msecsSinceEpoch) / 1000.0;
    return time;
}

ReceiveTime ReceiveTime::IntoRecording(double seconds, int recording) {
    ReceiveTime time;
    // NaN, infinite or negative seconds yield a time of kind None, so the texts below never split
    // a negative number into digits.
    if (std::isfinite(seconds) && seconds >= 0.0) {
        time.kind_ = Kind::Recording;
        time.seconds_ = seconds;
        time.recording_ = recording;
    }
    return time;
}

// Reads back what Format wrote. A block without the properties, or an invalid block, gives kind 0,
// which is None; an unknown kind counts as None too.
ReceiveTime ReceiveTime::Of(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    const int kind = format.intProperty(KindProperty);
    ReceiveTime time;
    if (kind == static_cast<int>(Kind::Clock) || kind == static_cast<int>(Kind::Recording)) {
        time.kind_ = static_cast<Kind>(kind);
        time.seconds_ = format.doubleProperty(SecondsProperty);
        // Format leaves this property out for a clock time; it then reads as 0, the member's
        // default, so a time read back equals the one written.
        time.recording_ = format.intProperty(RecordingProperty);
    }
    return time;
}

ReceiveTime ReceiveTime::OfFrame(const QTextDocument& pasteBox, int slot) {
    // Slots count from 1, and the slot is checked before FrameLines is asked for it. An empty
    // store refuses every slot.
    if (slot < 1 || slot > Module1::RecordCount)
        return {};
    const Module1::LinePlace& place = Module1::FrameLines(slot);
    // A start beyond the document's end finds an invalid block, and so no time.
    return Of(pasteBox.findBlock(static_cast<int>(place.start)));
}

QTextBlockFormat ReceiveTime::Format() const {
    QTextBlockFormat format;
    if (kind_ != Kind::None) {
        format.setProperty(KindProperty, static_cast<int>(kind_));
        format.setProperty(SecondsProperty, seconds_);
        if (kind_ == Kind::Recording)
            format.setProperty(RecordingProperty, recording_);
    }
    return format;
}

// Replaces the whole block format, not just the time's properties. A block without a time is left
// untouched, so no needless edit lands in the undo history.
void ReceiveTime::Forget(QTextCursor& cursor) {
    if (Of(cursor.block()).kind() != Kind::None)
        cursor.setBlockFormat(QTextBlockFormat());
}

QString ReceiveTime::Text(const QLocale& locale) const {
    switch (kind_) {
        case Kind::Clock: {
            const QDateTime at = Utc(seconds_);
            // Only the date follows the locale; the time of day keeps its fixed 24-hour pattern.
            return QStringLiteral("received %1 %2 UTC")
                .arg(locale.toString(at.date(), QLocale::ShortFormat),
                     at.time().toString(QStringLiteral("HH:mm:ss")));
        }
        case Kind::Recording: {
            // Cut to whole tenths once, then split, so the parts agree: 83.96 gives 839, hence
            // "1:23" and 9. Rounding the tenth by itself could give 10.
            const auto tenths = static_cast<qint64>(std::floor(seconds_ * 10.0));
            return QStringLiteral("received %1%2%3 into the recording")
                .arg(Elapsed(tenths / 10), locale.decimalPoint())
                .arg(tenths % 10);
        }
        case Kind::None:
            break;
    }
    return {};
}

// Takes no locale: the digits, their order and the decimal point stay the same for every user.
QString ReceiveTime::Cell() const {
    switch (kind_) {
        case Kind::Clock:
            return Utc(seconds_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case Kind::Recording: {
            const auto tenths = static_cast<qint64>(std::floor(seconds_ * 10.0));
            const qint64 seconds = tenths / 10;
            // Unlike Elapsed, hours are written even when 0 and minutes are padded: 83.46 seconds
            // give 834 tenths and "+0:01:23.4".
            return QStringLiteral("+%1:%2:%3.%4")
                .arg(seconds / 3600)
                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                .arg(tenths % 10);
        }
        case Kind::None:
            break;
    }
    return {};
}

QString ReceiveTime::AxisLabel() const {
    switch (kind_) {
        case Kind::Clock:
            return Utc(seconds_).time().toString(QStringLiteral("HH:mm:ss"));
        case Kind::Recording:
            // Rounded down like the other texts, so 83.9 seconds are labelled "1:23", the same
            // second that Text shows.
            return Elapsed(static_cast<qint64>(std::floor(seconds_)));
        case Kind::None:
            break;
    }
    return {};
}
