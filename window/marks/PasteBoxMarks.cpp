// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/PasteBoxMarks.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "FrameGroups.h"
#include "PasteBoxLayout.h"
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

// True when the cursor selects from `anchor` to `position`.
bool Spans(const QTextCursor& cursor, int anchor, int position) {
    return cursor.anchor() == anchor && cursor.position() == position;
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
    // The edited blocks are marked while the document announces the edit, before the box lays
    // them out: the box lays each out once, with its new marks (PasteBoxLayout keeps the
    // announced edit from growing to the whole blocks).
    connect(box->document(), &QTextDocument::contentsChange, this,
            [this](int position, int /*removed*/, int added) { MarkEdited(position, added); });
    // A scroll, a resize and a new layout of the view (an edit that changed the number of lines
    // or blocks in it) repaint the whole box, and may bring blocks into view; a repaint with
    // nothing new costs two position look-ups. An edit within a line repaints that line, marked
    // already, and looks at nothing else. The text cursor's blink repaints only the cursor's own
    // rectangle, which moves no line: on a line of megabytes a look-up there would lay it out.
    connect(box, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0 || rect.contains(box_->viewport()->rect()))
            Schedule();
    });
}

void PasteBoxMarks::Schedule() {
    if (!pending_.isActive())
        pending_.start();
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
        return a.isNull() == b.isNull() && Spans(a, b.anchor(), b.position());
    };
    if (same(highlight, highlight_))
        return;
    highlight_ = highlight;
    Schedule();
}

void PasteBoxMarks::Refresh() {
    // The view shows the same blocks as when it was last marked when its first and last
    // characters are those it had then (moved with the text); the edits since marked the blocks
    // they changed, unless they brought whole new blocks or changed a long one.
    const QTextCursor top = box_->cursorForPosition(QPoint(0, 0));
    const QTextCursor bottom = box_->cursorForPosition(
        QPoint(box_->viewport()->width() - 1, std::max(0, box_->viewport()->height() - 1)));
    if (!newBlocks_ && !viewTop_.isNull() && top.position() == viewTop_.position() &&
        bottom.position() == viewBottom_.position()) {
        ShowSelections();
        return;
    }
    newBlocks_ = false;
    viewTop_ = top;
    viewTop_.setKeepPositionOnInsert(true);  // text typed at the top is in view
    viewBottom_ = bottom;

    // Blocks out of view lose their marks first: a block that is still in view gets them back
    // below, and a block's marks are only replaced where they differ.
    const QTextBlock first = top.block();
    const QTextBlock last = bottom.block();
    QList<QTextCursor> stillMarked;
    for (const QTextCursor& start : std::as_const(markedBlocks_)) {
        const QTextBlock block = start.block();
        if (block.blockNumber() < first.blockNumber() || block.blockNumber() > last.blockNumber())
            Show(block, {});
    }
    // The long blocks' marks as document ranges first: a cursor placed in a laid out line works
    // out where it is drawn, which shapes the line's text again. Cursors are made only where
    // the marks differ from those shown.
    QList<QTextLayout::FormatRange> longMarks;  // from and length in the document
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QList<QTextLayout::FormatRange> marks =
            MarksOfBlock(block, top.position(), bottom.position());
        if (IsLong(block)) {
            Show(block, {});
            for (QTextLayout::FormatRange& mark : marks) {
                mark.start += block.position();
                longMarks.append(mark);
            }
        } else {
            Show(block, marks);
        }
        if (!block.layout()->formats().isEmpty())
            stillMarked.append(QTextCursor(block));
        if (block == last)
            break;
    }
    markedBlocks_ = stillMarked;
    const auto same = [](const QTextLayout::FormatRange& mark,
                         const QTextEdit::ExtraSelection& shown) {
        return Spans(shown.cursor, mark.start, mark.start + mark.length) &&
               mark.format == shown.format;
    };
    if (!std::equal(longMarks.begin(), longMarks.end(), longMarks_.begin(), longMarks_.end(),
                    same)) {
        longMarks_.clear();
        for (const QTextLayout::FormatRange& mark : std::as_const(longMarks)) {
            QTextCursor cursor(box_->document());
            cursor.setPosition(mark.start);
            cursor.setPosition(mark.start + mark.length, QTextCursor::KeepAnchor);
            longMarks_.append(QTextEdit::ExtraSelection{cursor, mark.format});
        }
    }
    ShowSelections();
}

void PasteBoxMarks::ShowSelections() {
    // The highlight first: a background drawn after a colour would hide the colour.
    QList<QTextEdit::ExtraSelection> selections;
    if (!highlight_.isNull())
        selections.append(QTextEdit::ExtraSelection{highlight_, highlightFormat_});
    selections += longMarks_;
    const QList<QTextEdit::ExtraSelection> shown = box_->extraSelections();
    const auto same = [](const QTextEdit::ExtraSelection& a, const QTextEdit::ExtraSelection& b) {
        return Spans(a.cursor, b.cursor.anchor(), b.cursor.position()) && a.format == b.format;
    };
    if (std::equal(selections.begin(), selections.end(), shown.begin(), shown.end(), same))
        return;
    box_->setExtraSelections(selections);
}

void PasteBoxMarks::MarkEdited(int position, int added) {
    // An edit changes in place at most the block where it begins and the one where it ends;
    // the blocks between are new or, in an edit of several steps, changed, and are marked with
    // the view. So are blocks an edit changed out of view: marked now, they would keep marks
    // and glyphs that no look at the view takes away. The block just below the view counts as
    // in it: a line appended while the view follows the end comes into view as it is drawn.
    // Marked as the view was last seen, as the next look at the view marks them, so that they
    // are laid out only once.
    const QTextDocument* document = box_->document();
    const QTextBlock first = document->findBlock(position);
    const QTextBlock last = document->findBlock(position + added);
    const int viewStart = viewTop_.isNull() ? 0 : viewTop_.position();
    const int viewEnd = viewBottom_.isNull() ? document->characterCount() : viewBottom_.position();
    const int firstInView = viewTop_.isNull() ? 0 : viewTop_.block().blockNumber();
    const int lastInView = viewBottom_.isNull() ? std::numeric_limits<int>::max()
                                                : viewBottom_.block().blockNumber() + 1;
    const auto mark = [&](const QTextBlock& block) {
        if (!block.isValid() || block.blockNumber() < firstInView ||
            block.blockNumber() > lastInView)
            return;
        if (IsLong(block)) {
            // Marked with the view; new formats would lay it out again. Formats it had as a
            // short line go now, as it is laid out anyway.
            Show(block, {}, Announced::WithEdit);
            newBlocks_ = true;
            return;
        }
        // A line that was long has its marks among the selections.
        const int start = block.position();
        const int end = start + block.length();
        if (std::any_of(longMarks_.cbegin(), longMarks_.cend(),
                        [&](const QTextEdit::ExtraSelection& selection) {
                            return selection.cursor.anchor() >= start &&
                                   selection.cursor.anchor() < end;
                        }))
            newBlocks_ = true;
        const bool wasMarked = !block.layout()->formats().isEmpty();
        Show(block, MarksOfBlock(block, viewStart, viewEnd), Announced::WithEdit);
        if (!wasMarked && !block.layout()->formats().isEmpty())
            markedBlocks_.append(QTextCursor(block));
    };
    mark(first);
    if (last != first)
        mark(last);
    if (last.blockNumber() > first.blockNumber() + 1)
        newBlocks_ = true;
    if (newBlocks_)
        Schedule();
}

QList<QTextLayout::FormatRange> PasteBoxMarks::MarksOfBlock(const QTextBlock& block, int viewStart,
                                                            int viewEnd) const {
    QList<QTextLayout::FormatRange> ranges;
    const QString text = block.text();
    const int blockStart = block.position();
    Module1::ForEachDisplayedLine(Utf16View(text), [&](std::u16string_view line,
                                                       std::size_t offset) {
        const LineMarks marks = MarksOf(line);
        const auto lineStart = static_cast<std::size_t>(blockStart) + offset;
        const auto mark = [&](std::size_t from, std::size_t to, const QTextCharFormat& format) {
            ranges.append(QTextLayout::FormatRange{static_cast<int>(offset + from),
                                                   static_cast<int>(to + 1 - from), format});
        };
        // The colour: one range per run of marked characters, whatever their mark. A run goes
        // on over blanks between its characters (a colour on a blank does not show) and ends
        // only at an unmarked character.
        std::size_t i = 0;
        while (i < marks.count) {
            std::size_t end = i + 1;
            while (end < marks.count && OnlyBlanksBetween(line, marks.marks[end - 1].position,
                                                          marks.marks[end].position))
                ++end;
            mark(marks.marks[i].position, marks.marks[end - 1].position, frameFormat_);
            i = end;
        }
        // The underlines: one range per run of suspect characters within one field, so that
        // the wavy line never joins two fields.
        i = 0;
        while (i < marks.count) {
            if (marks.marks[i].mark != Mark::Suspect) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (
                end < marks.count && marks.marks[end].mark == Mark::Suspect && end / 2 == i / 2 &&
                OnlyBlanksBetween(line, marks.marks[end - 1].position, marks.marks[end].position))
                ++end;
            mark(marks.marks[i].position, marks.marks[end - 1].position, suspectFormat_);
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
                    mark(group.tag, group.end - 1, nearMissFormat_);
                return true;
            },
            limit);
    });
    return ranges;
}

void PasteBoxMarks::Show(const QTextBlock& block, const QList<QTextLayout::FormatRange>& marks,
                         Announced announced) {
    QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (layout == nullptr || layout->formats() == marks)
        return;
    layout->setFormats(marks);
    // A marked line is shaped in pieces, one per mark, which costs more than plain text: it
    // keeps its shaped glyphs from its layout for its drawing (and drops them with its marks
    // when it leaves the view).
    layout->setCacheEnabled(!marks.isEmpty());
    if (announced == Announced::WithEdit)
        return;  // laid out and drawn with the edit
    // As a syntax highlighter does: the new formats, and the block laid out and drawn again;
    // the paste box's own layout draws only the block again.
    if (auto* boxLayout = qobject_cast<PasteBoxLayout*>(box_->document()->documentLayout()))
        boxLayout->FormatsChanged(block);
    else
        box_->document()->markContentsDirty(block.position(), block.length());
}
