// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/PasteBoxMarks.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "FrameGroups.h"
#include "Utf16View.h"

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
    // How the decoder reads the fields: also out of place where the line's shape is wrong.
    const Module1::FrameReading fields = Module1::ReadFields(head, line);
    for (std::size_t i = 0; i < head.length; ++i) {
        Mark mark = Mark::Tag;
        if (i >= 2) {
            const int quantity = static_cast<int>(i / 2);
            mark = fields.Field(quantity).readsWhole ? Mark::Field : Mark::Suspect;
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

QColor PasteBoxMarks::NearMissColour() {
    return QColor(138, 59, 0);
}

QColor PasteBoxMarks::HighlightColour() {
    return QColor(222, 230, 240);
}

PasteBoxMarks::PasteBoxMarks(QPlainTextEdit* box) : QObject(box), box_(box) {
    frameFormat_.setForeground(FrameColour());
    suspectFormat_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    suspectFormat_.setUnderlineColor(SuspectColour());
    nearMissFormat_.setUnderlineStyle(QTextCharFormat::DotLine);
    nearMissFormat_.setUnderlineColor(NearMissColour());
    highlightFormat_.setBackground(HighlightColour());
    highlightFormat_.setProperty(QTextFormat::FullWidthSelection, true);

    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &PasteBoxMarks::Refresh);
    connect(box->document(), &QTextDocument::contentsChange, this, [this] { ++changes_; });
    // Every edit, scroll, resize and new layout repaints the box; a repaint with nothing new
    // costs two position look-ups. The text cursor's blink repaints only the cursor's own
    // rectangle, which moves no line: on a line of megabytes a look-up there would lay it out.
    const auto schedule = [this] {
        if (!pending_.isActive())
            pending_.start();
    };
    connect(box, &QPlainTextEdit::textChanged, this, schedule);
    connect(box, &QPlainTextEdit::updateRequest, this, [this, schedule](const QRect& rect, int dy) {
        if (dy != 0 || rect.contains(box_->viewport()->rect()))
            schedule();
    });
}

void PasteBoxMarks::SetHighlightedLine(int start, int length) {
    QTextCursor highlight;
    if (length > 0) {
        // Qt draws a selection across the box's width only where it takes in the line's break;
        // the text's last line has none, and a cursor without a selection there highlights the
        // line's first row.
        highlight = QTextCursor(box_->document());
        highlight.setPosition(start);
        const int end = start + length + 1;
        if (end <= box_->document()->characterCount() - 1)
            highlight.setPosition(end, QTextCursor::KeepAnchor);
    }
    const auto same = [](const QTextCursor& a, const QTextCursor& b) {
        return a.isNull() == b.isNull() && a.anchor() == b.anchor() && a.position() == b.position();
    };
    if (same(highlight, highlight_))
        return;
    highlight_ = highlight;
    ++highlights_;
    if (!pending_.isActive())
        pending_.start();
}

void PasteBoxMarks::Refresh() {
    const QTextCursor top = box_->cursorForPosition(QPoint(0, 0));
    const QTextCursor bottom = box_->cursorForPosition(
        QPoint(box_->viewport()->width() - 1, std::max(0, box_->viewport()->height() - 1)));
    const QTextBlock first = top.block();
    const QTextBlock last = bottom.block();
    const Marked now{changes_, highlights_, first.blockNumber(), last.blockNumber()};
    if (now == marked_)
        return;
    marked_ = now;
    MarkLines(first, last, top.position(), bottom.position());
}

void PasteBoxMarks::MarkLines(const QTextBlock& first, const QTextBlock& last, int viewStart,
                              int viewEnd) {
    // The marks as character ranges first: a cursor placed in a laid out line works out where
    // it is drawn, which shapes the line's text again. Cursors are made only where the marks
    // differ from those shown.
    struct Span {
        int from;
        int to;  // one past the last character
        const QTextCharFormat* format;
    };
    std::vector<Span> spans;
    if (!highlight_.isNull())
        spans.push_back({highlight_.anchor(), highlight_.position(), &highlightFormat_});
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int blockStart = block.position();
        Module1::ForEachDisplayedLine(Utf16View(text), [&](std::u16string_view line,
                                                           std::size_t offset) {
            const LineMarks marks = MarksOf(line);
            const auto lineStart = static_cast<std::size_t>(blockStart) + offset;
            const auto select = [&](std::size_t from, std::size_t to,
                                    const QTextCharFormat& format) {
                spans.push_back({static_cast<int>(lineStart + from),
                                 static_cast<int>(lineStart + to + 1), &format});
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
            // The groups that do not count, as far as the view reaches.
            const auto viewLimit = static_cast<std::size_t>(viewEnd) + 1;
            const std::size_t limit = viewLimit >= lineStart + line.size() ? line.size()
                                      : viewLimit > lineStart              ? viewLimit - lineStart
                                                                           : 0;
            FrameGroups::ForEach(
                line,
                [&](const FrameGroups::Group& group) {
                    if (!group.BeginsLine() &&
                        lineStart + group.end > static_cast<std::size_t>(viewStart))
                        select(group.tag, group.end - 1, nearMissFormat_);
                    return true;
                },
                limit);
        });
        if (block == last)
            break;
    }
    // The selections move with the text: an edit that changes no mark in view (most keystrokes)
    // leaves them as they are, and the box repaints only what the edit changed.
    const QList<QTextEdit::ExtraSelection> shown = box_->extraSelections();
    const auto same = [](const Span& span, const QTextEdit::ExtraSelection& selection) {
        return span.from == selection.cursor.anchor() && span.to == selection.cursor.position() &&
               *span.format == selection.format;
    };
    if (std::equal(spans.begin(), spans.end(), shown.begin(), shown.end(), same))
        return;
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(static_cast<qsizetype>(spans.size()));
    for (const Span& span : spans) {
        QTextEdit::ExtraSelection selection;
        if (span.format == &highlightFormat_ && selections.isEmpty() && !highlight_.isNull()) {
            selection.cursor = highlight_;
        } else {
            selection.cursor = QTextCursor(box_->document());
            selection.cursor.setPosition(span.from);
            selection.cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        }
        selection.format = *span.format;
        selections.append(selection);
    }
    box_->setExtraSelections(selections);
}
