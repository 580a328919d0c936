// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBoxLayout.h"

#include <QTextBlock>
#include <QTextDocument>

PasteBoxLayout::PasteBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

void PasteBoxLayout::FormatsChanged(const QTextBlock& block) {
    formatted_ = block.position();
    formattedLength_ = block.length();
    document()->markContentsDirty(block.position(), block.length());
    formatted_ = -1;
}

void PasteBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    // Only the announcement of the new formats, nothing else with it: one character changed in
    // the block lays the whole block out again.
    if (from == formatted_ && charsRemoved == formattedLength_ && charsAdded == formattedLength_) {
        QPlainTextDocumentLayout::documentChanged(from, 0, 1);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}
