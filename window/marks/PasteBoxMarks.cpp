// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/PasteBoxMarks.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "BeaconLine.h"
#include "Utf16View.h"
#include "marks/BlockLines.h"

namespace {

// True when every character strictly between the two positions is a blank.
bool OnlyBlanksBetween(std::u16string_view line, std::size_t from, std::size_t to) {
    for (std::size_t p = from + 1; p < to; ++p) {
        if (line[p] != u' ')
            return false;
    }
    return true;
}

}  // namespace

PasteBoxMarks::LineMarks PasteBoxMarks::MarksOf(std::u16string_view line) {
    LineMarks result;
    const Module1::LineHead head = Module1::ReadLineHead(line);
    if (!head.IsFrame())
        return result;

    bool missingField = false;
    for (int quantity = 1; quantity <= 3; ++quantity) {
        if (head.Field(quantity).empty())
            missingField = true;
    }
    for (std::size_t i = 0; i < head.length; ++i) {
        Mark mark = Mark::Tag;
        if (i >= 2) {
            const int quantity = static_cast<int>(i / 2);
            mark = head.FieldReadsWhole(quantity) ? Mark::Field : Mark::Suspect;
        }
        result.marks[i] = CharMark{head.origin[i], mark};
    }
    result.count = head.length;
    if (missingField)
        result.marks[result.count - 1].mark = Mark::Suspect;
    return result;
}

QColor PasteBoxMarks::FrameColour() {
    return QColor(0, 92, 153);
}

QColor PasteBoxMarks::SuspectColour() {
    return QColor(192, 0, 0);
}

PasteBoxMarks::PasteBoxMarks(QPlainTextEdit* box) : QObject(box), box_(box) {
    frameFormat_.setForeground(FrameColour());
    suspectFormat_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    suspectFormat_.setUnderlineColor(SuspectColour());

    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &PasteBoxMarks::Refresh);
    connect(box->document(), &QTextDocument::contentsChange, this, [this] { ++changes_; });
    // Every edit, scroll and resize repaints the box; a repaint with nothing new costs two
    // position look-ups.
    const auto schedule = [this] {
        if (!pending_.isActive())
            pending_.start();
    };
    connect(box, &QPlainTextEdit::textChanged, this, schedule);
    connect(box, &QPlainTextEdit::updateRequest, this, schedule);
}

void PasteBoxMarks::Refresh() {
    const QTextBlock first = box_->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last =
        box_->cursorForPosition(QPoint(0, std::max(0, box_->viewport()->height() - 1))).block();
    const Marked now{changes_, first.blockNumber(), last.blockNumber()};
    if (now == marked_)
        return;
    marked_ = now;
    MarkLines(first, last);
}

void PasteBoxMarks::MarkLines(const QTextBlock& first, const QTextBlock& last) {
    QList<QTextEdit::ExtraSelection> selections;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int blockStart = block.position();
        BlockLines::ForEach(Utf16View(text), [&](std::u16string_view line, std::size_t offset) {
            const LineMarks marks = MarksOf(line);
            const auto lineStart = static_cast<std::size_t>(blockStart) + offset;
            const auto select = [&](std::size_t from, std::size_t to,
                                    const QTextCharFormat& format) {
                QTextEdit::ExtraSelection selection;
                selection.cursor = QTextCursor(box_->document());
                selection.cursor.setPosition(static_cast<int>(lineStart + from));
                selection.cursor.setPosition(static_cast<int>(lineStart + to + 1),
                                             QTextCursor::KeepAnchor);
                selection.format = format;
                selections.append(selection);
            };
            // The colour: one selection per run of marked characters, whatever their mark. A
            // run goes on over blanks between its characters (a colour on a blank does not
            // show) and ends only at an unmarked character, so two runs never meet.
            std::size_t i = 0;
            while (i < marks.count) {
                std::size_t end = i + 1;
                while (end < marks.count && OnlyBlanksBetween(line, marks.marks[end - 1].position,
                                                              marks.marks[end].position))
                    ++end;
                select(marks.marks[i].position, marks.marks[end - 1].position, frameFormat_);
                i = end;
            }
            // The underlines: one selection per run of suspect characters within one field, so
            // that the wavy line never joins two fields.
            i = 0;
            while (i < marks.count) {
                if (marks.marks[i].mark != Mark::Suspect) {
                    ++i;
                    continue;
                }
                std::size_t end = i + 1;
                while (end < marks.count && marks.marks[end].mark == Mark::Suspect &&
                       end / 2 == i / 2 &&
                       OnlyBlanksBetween(line, marks.marks[end - 1].position,
                                         marks.marks[end].position))
                    ++end;
                select(marks.marks[i].position, marks.marks[end - 1].position, suspectFormat_);
                i = end;
            }
        });
        if (block == last)
            break;
    }
    box_->setExtraSelections(selections);
}
