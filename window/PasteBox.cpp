// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBox.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>

#include "PasteBoxLayout.h"
#include "ReceiveTime.h"

PasteBox::PasteBox(QWidget* parent) : QPlainTextEdit(parent) {
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new PasteBoxLayout(text));
    setDocument(text);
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

QString PasteBox::TextToInsert(const QMimeData* source) {
    // Under X the clipboard may have no owner, or an owner that offers nothing: Qt then hands
    // over no data, or data without a single format.
    if (source == nullptr)
        return {};
    QString text;
    if (source->hasText())
        text = source->text();
    else if (source->hasHtml())
        text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    KeepReservedOut(text);
    return text;
}

void PasteBox::KeepReservedOut(QString& text) {
    // U+FDD0 and U+FDD1 mark the start and end of a frame inside a text document; inserted as
    // text they would turn into line breaks and the operator's characters would be lost.
    // Looked for first: writing to the text would copy it, megabytes for nothing.
    const auto reserved = [](QChar c) { return c == QChar(0xFDD0) || c == QChar(0xFDD1); };
    if (std::any_of(text.cbegin(), text.cend(), reserved))
        std::replace_if(text.begin(), text.end(), reserved, QChar::ReplacementCharacter);
}

bool PasteBox::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && (source->hasText() || source->hasHtml());
}

void PasteBox::insertFromMimeData(const QMimeData* source) {
    const QString text = TextToInsert(source);
    if (text.isEmpty())
        return;
    // Into a received line, or over one: the lines the text opens would take the block format
    // of the line it begins in, and that line's time with them. The text goes in with its first
    // break opening a block of no time, which the breaks after it pass on; then the line that
    // holds the received line's head keeps its time, and the one that holds its tail gets its own.
    QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextBlock first = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(to);
    const ReceiveTime firstTime = ReceiveTime::Of(first);
    const ReceiveTime lastTime = ReceiveTime::Of(last);
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
    };
    const auto at = std::find_if(text.cbegin(), text.cend(), isBreak);
    if (at != text.cend() && (firstTime.kind() != ReceiveTime::Kind::None ||
                              lastTime.kind() != ReceiveTime::Kind::None)) {
        const bool head = from > first.position();
        const bool tail = to < last.position() + last.length() - 1;
        const qsizetype breakAt = at - text.cbegin();
        const qsizetype rest = breakAt + (text.mid(breakAt, 2) == QStringLiteral("\r\n") ? 2 : 1);
        cursor.beginEditBlock();
        cursor.insertText(text.left(breakAt));
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(text.mid(rest));
        cursor.setBlockFormat((tail ? lastTime : ReceiveTime()).Format());
        if (!head) {
            QTextCursor opened(document()->findBlock(from));
            opened.setBlockFormat(QTextBlockFormat());
        }
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // Elsewhere the stock insertion, with plain text that certainly holds something: one edit,
    // one undo step, the cursor kept in view.
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

void PasteBox::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu is about the text under it, the keyboard's about the text cursor.
    const QPoint at = event->globalPos();
    const int position = event->reason() == QContextMenuEvent::Mouse
                             ? cursorForPosition(viewport()->mapFromGlobal(at)).position()
                             : textCursor().position();
    QMenu* menu = createStandardContextMenu();
    emit MenuOpening(menu, position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

void PasteBox::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the context menu where the platform does not make it do so itself.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    // A new line opened at the end of a received one takes its block's format, time and all:
    // what is typed there was not received then. (A line split in the middle keeps the time in
    // both halves: both were received then.) Opened at its start, the empty line above it is no
    // received line either.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QTextBlock opened = textCursor().block();
        for (const QTextBlock& block : {opened.previous(), opened}) {
            if (!block.isValid() || block.length() > 1 ||
                ReceiveTime::Of(block).kind() == ReceiveTime::Kind::None)
                continue;
            QTextCursor empty(block);
            empty.joinPreviousEditBlock();  // one undo step with the break
            ReceiveTime::Forget(empty);
            empty.endEditBlock();
        }
    }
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
