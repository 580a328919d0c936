// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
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

void PasteBox::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void PasteBox::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}

void PasteBox::dropEvent(QDropEvent* event) {
    event->ignore();
}
