// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/RepairActions.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "BeaconLine.h"
#include "FrameGroups.h"
#include "PasteBox.h"
#include "Utf16View.h"
#include "actions/MenuAction.h"
#include "index/FrameIndex.h"

// Works in two phases, both started by the paste box. When its menu opens, MenuOpening looks for
// work, enables the two actions accordingly and appends them; when an action is triggered, the
// matching static method edits the document. The line breaks are searched for again at that point,
// whereas the garbled start is the selection remembered in garbledStart_ from the menu's opening.
// FrameBreaks and GarbledStart apply the same test to a group: tagged, and not at the beginning of
// its line.
RepairActions::RepairActions(PasteBox* pasteBox, QObject* parent)
    : QObject(parent),
      pasteBox_(pasteBox),
      putOnLines_(MenuAction(QStringLiteral("Put each frame on its own line"),
                             "MenuPutFramesOnLines", parent)),
      removeStart_(MenuAction(QStringLiteral("Remove the garbled start of this line"),
                              "MenuRemoveGarbledStart", parent)) {
    setObjectName(QStringLiteral("RepairActions"));
    connect(putOnLines_, &QAction::triggered, this, [this] { PutFramesOnLines(*pasteBox_); });
    connect(removeStart_, &QAction::triggered, this, [this] { RemoveGarbledStart(garbledStart_); });
    connect(pasteBox, &PasteBox::MenuOpening, this, &RepairActions::MenuOpening);
}

void RepairActions::MenuOpening(QMenu* menu, int position) {
    const QTextCursor selection = pasteBox_->textCursor();
    const QTextDocument& document = *pasteBox_->document();
    const int from = selection.hasSelection() ? selection.selectionStart() : 0;
    // characterCount includes the closing paragraph separator, so this end lies behind the start
    // of the last block even when that block is empty.
    const int to = selection.hasSelection() ? selection.selectionEnd() : document.characterCount();
    // One break is enough to enable the action, so the search stops at the first.
    putOnLines_->setEnabled(!FrameBreaks(document, from, to, true).empty());
    garbledStart_ = GarbledStart(*pasteBox_->document(), position);
    removeStart_->setEnabled(garbledStart_.hasSelection());
    menu->addSeparator();
    // The actions belong to the constructor's parent and not to the menu, so they outlive it and
    // can be added to the next one.
    menu->addAction(putOnLines_);
    menu->addAction(removeStart_);
}

std::vector<int> RepairActions::FrameBreaks(const QTextDocument& document, int from, int to,
                                            bool first) {
    std::vector<int> breaks;
    FrameIndex& index = FrameIndex::Of(document);
    // The first block is the one that holds `from` and may begin before it; the tests on line and
    // group below narrow the range.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        if (!index.HasNearMiss(block))
            continue;  // known from the last look at it
        const QString text = block.text();
        const int blockStart = block.position();
        Module1::ForEachDisplayedLine(
            Utf16View(text), [&](std::u16string_view line, std::size_t offset) {
                const int lineStart = blockStart + static_cast<int>(offset);
                // Returning leaves only this line, as the walk over the lines has no way to stop;
                // the last condition makes the remaining lines of the block pass quickly.
                if (lineStart + static_cast<int>(line.size()) < from || lineStart >= to ||
                    (first && !breaks.empty()))
                    return;
                FrameGroups::ForEach(
                    line,
                    [&](const FrameGroups::Group& group) {
                        const int start = lineStart + static_cast<int>(group.start);
                        const int end = lineStart + static_cast<int>(group.end);
                        // Overlapping the range is enough. With from 10 and to 20, a group from 5
                        // to 12 counts and gives a break at 5, ahead of the range, while a group
                        // starting at 20 does not.
                        if (group.kind == FrameGroups::Kind::Tagged && !group.BeginsLine() &&
                            start < to && end > from)
                            breaks.push_back(start);
                        return !(first && !breaks.empty());
                    },
                    static_cast<std::size_t>(std::max(0, to - lineStart)));
            });
        if (first && !breaks.empty())
            break;
    }
    return breaks;
}

QTextCursor RepairActions::GarbledStart(QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    const auto inBlock = static_cast<std::size_t>(position - block.position());
    QTextCursor garbled;
    Module1::ForEachDisplayedLine(
        Utf16View(text), [&](std::u16string_view line, std::size_t offset) {
            // A position right behind a line's last character still belongs to that line. The null
            // cursor means that the line has not been reached yet; once it has, the cursor is set
            // on the document, with or without a selection.
            if (inBlock < offset || inBlock > offset + line.size() || !garbled.isNull())
                return;
            FrameGroups::ForEach(line, [&](const FrameGroups::Group& group) {
                // A garbled tag has no start to remove: its frame may not be one at all.
                if (group.kind == FrameGroups::Kind::Tagged && !group.BeginsLine()) {
                    const int lineStart = block.position() + static_cast<int>(offset);
                    garbled = QTextCursor(&document);
                    garbled.setPosition(lineStart);
                    garbled.setPosition(lineStart + static_cast<int>(group.start),
                                        QTextCursor::KeepAnchor);
                }
                // Stopping here also when the first group did not qualify keeps a later group from
                // marking everything before it, the first group included, as garbled.
                return false;  // only the line's first group matters
            });
            if (garbled.isNull())
                garbled = QTextCursor(&document);  // this line has no garbled start
        });
    return garbled;
}

void RepairActions::PutFramesOnLines(QPlainTextEdit& box) {
    const QTextCursor selection = box.textCursor();
    QTextDocument& document = *box.document();
    const int from = selection.hasSelection() ? selection.selectionStart() : 0;
    const int to = selection.hasSelection() ? selection.selectionEnd() : document.characterCount();
    const std::vector<int> breaks = FrameBreaks(document, from, to);
    if (breaks.empty())
        return;
    // The text from the first break to the last, with its breaks, goes in as one replace: one
    // undo step and one change notification, and Qt lays the lines out once.
    QTextCursor edit(&document);
    // With a single break the selection is empty and the edit is a plain insertion at that place.
    edit.setPosition(breaks.front());
    edit.setPosition(breaks.back(), QTextCursor::KeepAnchor);
    // selectedText gives block boundaries as U+2029, so the line feeds added below stay distinct
    // from the breaks the text already had.
    const QString old = edit.selectedText();  // the box's own characters, separators as they are
    QString split;
    split.reserve(old.size() + static_cast<qsizetype>(breaks.size()));
    qsizetype taken = 0;
    // Breaks at 10, 25 and 40 take a range of 30 characters: a line feed, characters 0 to 15, a
    // line feed, characters 15 to 30, a line feed. The text behind the last break is not touched.
    for (const int at : breaks) {
        const qsizetype upTo = at - breaks.front();
        split.append(QStringView(old).mid(taken, upTo - taken));
        split.append(u'\n');  // a new block: a paragraph break
        taken = upTo;
    }
    split.append(QStringView(old).mid(taken));
    // The lines between keep their block formats (a received line's time): each block of the
    // range goes in as a block of its own format, the frames split off a line taking that line's.
    if (!split.contains(QChar::ParagraphSeparator)) {
        edit.insertText(split);
        return;
    }
    // Collected before the edit, which removes these blocks. The list gets one format for each
    // separator in the range: with breaks in blocks A and C and B between them, it holds those of
    // B and C.
    std::vector<QTextBlockFormat> formats;
    for (QTextBlock block = document.findBlock(breaks.front()).next();
         block.isValid() && block.position() <= breaks.back(); block = block.next())
        formats.push_back(block.blockFormat());
    edit.beginEditBlock();
    std::size_t next = 0;
    // The first part begins with the first break's line feed, so it is never empty, and inserting
    // it replaces the selection. Each later part first opens a block with the format at next - 1,
    // and its own line feeds create further blocks of that format.
    for (const QStringView part : QStringView(split).split(QChar::ParagraphSeparator)) {
        if (next > 0)
            edit.insertBlock(formats[std::min(next - 1, formats.size() - 1)]);
        edit.insertText(part.toString());
        ++next;
    }
    edit.endEditBlock();
}

void RepairActions::RemoveGarbledStart(QTextCursor garbledStart) {
    // A null cursor has no selection either, so a position outside the document's blocks ends here
    // without an edit.
    if (garbledStart.hasSelection())
        garbledStart.removeSelectedText();  // one edit, one undo step
}
