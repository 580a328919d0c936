// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

PasteBox::PasteBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // The strip that KeepTextAbove leaves below the text takes the text area's background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void PasteBox::KeepTextAbove(const QWidget& control) {
    const int controlTop = mapFromGlobal(control.mapToGlobal(QPoint(0, 0))).y();
    const int textBottom = contentsRect().bottom();
    setViewportMargins(0, 0, 0, std::max(0, textBottom - controlTop + 2));
}

bool PasteBox::InView(int position) const {
    const int top = cursorForPosition(QPoint(0, 0)).position();
    const int bottom =
        cursorForPosition(QPoint(viewport()->width() - 1, viewport()->height() - 1)).position();
    // The last line shown may be cut by the box's edge: only lines above it count as in view.
    const QTextCursor bottomLine = cursorForPosition(QPoint(0, viewport()->height() - 1));
    const bool lastCut = cursorRect(bottomLine).bottom() > viewport()->height() - 1;
    return position >= top && (lastCut ? position < bottomLine.position() : position <= bottom);
}

void PasteBox::Reveal(int position) {
    if (InView(position))
        return;
    QTextCursor at(document());
    at.setPosition(position);
    const QTextBlock block = at.block();
    int line = 0;
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line = layout->lineForTextPosition(position - block.position()).lineNumber();
    // The scroll bar counts the box's visual lines: a block's first line number is where
    // scrolling to it puts it at the top.
    verticalScrollBar()->setValue(std::max(0, block.firstLineNumber() + line - 1));
}

void PasteBox::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void PasteBox::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}

void PasteBox::dropEvent(QDropEvent* event) {
    event->ignore();
}
