// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBoxLayout.h"

#include <QTextBlock>
#include <QTextDocument>

PasteBoxLayout::PasteBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) { announced_ = {from, removed, added}; });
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
    // The announced edit, grown by the blocks that were given new formats meanwhile: the edit
    // as announced, which lays out the blocks it touches.
    if (edit.from >= 0 && from <= edit.from && from + charsAdded >= edit.from + edit.added &&
        charsAdded - charsRemoved == edit.added - edit.removed) {
        QPlainTextDocumentLayout::documentChanged(edit.from, edit.removed, edit.added);
        return;
    }
    // Only the announcement of the new formats, nothing else with it: one character changed in
    // the block lays the whole block out again.
    if (from == formatted_ && charsRemoved == formattedLength_ && charsAdded == formattedLength_) {
        QPlainTextDocumentLayout::documentChanged(from, 0, 1);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
