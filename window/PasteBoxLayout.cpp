// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBoxLayout.h"

#include <QTextBlock>
#include <QTextDocument>

PasteBoxLayout::PasteBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                announced_ = {from, removed, added};
            });
}

void PasteBoxLayout::FormatsChanged(const QTextBlock& block) {
    formatted_ = block.position();
    formattedLength_ = block.length();
    document()->markContentsDirty(block.position(), block.length());
    formatted_ = -1;
}

void PasteBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    const Edit edit = announced_;
    announced_ = {};
    // The announced edit, grown by the blocks where it begins and ends, which were given new
    // formats meanwhile: the edit as announced. Qt's layout lays out every block from where the
    // edit begins to as far as its removed and added characters together reach, so those two
    // blocks with it; where the edit ends in a new line break, the blocks are counted again and
    // the whole view drawn.
    if (edit.from >= 0 && from <= edit.from && from + charsAdded >= edit.from + edit.added &&
        charsAdded - charsRemoved == edit.added - edit.removed) {
        const QTextBlock first = document()->findBlock(edit.from);
        const QTextBlock last = document()->findBlock(edit.from + edit.added);
        const int end =
            last.isValid() ? last.position() + last.length() : document()->characterCount();
        if (first.isValid() && from >= first.position() && from + charsAdded <= end) {
            QPlainTextDocumentLayout::documentChanged(edit.from, edit.removed, edit.added);
            return;
        }
    }
    // Only the announcement of the new formats, nothing else with it: one character changed in
    // the block lays the whole block out again.
    if (from == formatted_ && charsRemoved == formattedLength_ && charsAdded == formattedLength_) {
        QPlainTextDocumentLayout::documentChanged(from, 0, 1);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
