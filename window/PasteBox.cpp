// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

PasteBox::PasteBox(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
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
