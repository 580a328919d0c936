// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/FrameToolTip.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <cstdint>

#include "BeaconLine.h"
#include "FieldNote.h"
#include "FieldReadings.h"
#include "FrameGroups.h"
#include "QuantityDescriptor.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "Utf16View.h"
#include "index/FrameIndex.h"

QString FrameToolTip::NearMissText(std::u16string_view line, std::size_t at, bool lineIsFrame) {
    // The group under the position; on a line that is no frame, anywhere off a group, its
    // first group.
    FrameGroups::Group shown;
    bool any = false;
    FrameGroups::ForEach(line, [&](const FrameGroups::Group& group) {
        if (group.BeginsLine())
            return true;
        if (at >= group.start && at < group.end) {
            shown = group;
            any = true;
            return false;
        }
        if (!any && !lineIsFrame) {
            shown = group;
            any = true;
        }
        return group.start <= at;
    });
    if (!any)
        return {};
    if (shown.kind == FrameGroups::Kind::GarbledTag) {
        // Nothing to repair: that the tag was S1 cannot be known.
        return QStringLiteral("not counted: the tag reads \"%1\", a frame starts with S1")
            .arg(QString(reinterpret_cast<const QChar*>(shown.tagRead.data()), 2));
    }
    // A frame line's near miss quotes the frame before it, which is longer than a garble.
    const QString quoted =
        FromUtf16View(FrameGroups::QuotedStart(line, shown, lineIsFrame ? 24 : 12));
    if (lineIsFrame) {
        return QStringLiteral(
                   "not counted: a line holds one frame, the one it starts with; this group "
                   "comes after \"%1\"\n(context menu: \"Put each frame on its own line\")")
            .arg(quoted);
    }
    return QStringLiteral(
               "not counted: a frame line starts with S1; this one starts with \"%1\"\n"
               "(context menu: \"Remove the garbled start of this line\")")
        .arg(quoted);
}

FrameToolTip* FrameToolTip::Install(QPlainTextEdit* box) {
    return new FrameToolTip(box);
}

FrameToolTip::FrameToolTip(QPlainTextEdit* box) : QObject(box), box_(box) {
    box->viewport()->installEventFilter(this);
}

QString FrameToolTip::TextAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {};
    const QString blockText = block.text();

    // The line of the block that holds the position, and the frames on lines before it.
    const auto inBlock = static_cast<std::size_t>(position - block.position());
    std::int64_t framesBefore = 0;
    bool found = false;
    bool isFrame = false;
    QString nearMissTip;
    Module1::ForEachDisplayedLine(Utf16View(blockText),
                                  [&](std::u16string_view line, std::size_t offset) {
                                      if (found)
                                          return;
                                      const bool frame = Module1::ReadLineHead(line).IsFrame();
                                      if (inBlock <= offset + line.size()) {
                                          found = true;
                                          isFrame = frame;
                                          nearMissTip = NearMissText(line, inBlock - offset, frame);
                                      } else if (frame) {
                                          ++framesBefore;
                                      }
                                  });
    if (!nearMissTip.isEmpty())
        return nearMissTip;
    if (!isFrame)
        return {};

    framesBefore += FrameIndex::Of(document).FramesBefore(block);
    const std::int64_t frame = framesBefore + 1;
    // When the line was received, where the decoder wrote it: "received 13.12.26 10:51:02 UTC".
    const QString received = ReceiveTime::Of(block).Text();
    const QString receivedLine = received.isEmpty() ? QString() : u'\n' + received;
    if (frame > Module1::RecordSlots) {
        return QStringLiteral("frame %1, not stored (store holds %2)")
                   .arg(QLocale().toString(static_cast<qlonglong>(frame)), QLocale().toString(Module1::RecordSlots)) +
               receivedLine;
    }

    // The frame as the decoder stored it.
    const auto slot = static_cast<int>(frame);
    const Module1::BeaconRecord& record = Module1::Records(slot);
    const Module1::FrameReading& reading = Module1::FieldReadings(slot);
    // "#7: RSSI 138, -39.22 mA, 14.12 V": RSSI, a plain count, is named; the others show a unit.
    QStringList values;
    for (const QuantityDescriptor& quantity : Quantities) {
        const QString value = quantity.ValueText(record.Value(quantity.quantity));
        values.append(quantity.unit.isEmpty() ? quantity.name.toString() + u' ' + value : value);
    }
    QString tip = QStringLiteral("#%1: %2").arg(QLocale().toString(static_cast<qlonglong>(frame)),
                                                values.join(QStringLiteral(", ")));
    // A line for each field that did not read whole: "Battery voltage field "BZ" unreadable, read
    // as 11".
    for (const QuantityDescriptor& quantity : Quantities) {
        const QString note = FieldNote::Of(reading.Field(quantity.quantity));
        if (!note.isEmpty())
            tip += u'\n' + quantity.name.toString() + u' ' + note;
    }
    return tip + receivedLine;
}

QString FrameToolTip::TextAtPoint(const QPlainTextEdit& box, const QPoint& viewportPoint) {
    const QTextCursor cursor = box.cursorForPosition(viewportPoint);
    // cursorForPosition snaps to the nearest character; below the last line there is no text.
    const QRect line = box.cursorRect(cursor);
    if (viewportPoint.y() < line.top() || viewportPoint.y() > line.bottom())
        return {};
    return TextAt(*box.document(), cursor.position());
}

bool FrameToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != box_->viewport())
        return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TextAtPoint(*box_, help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, box_->viewport());
    }
    return true;
}
