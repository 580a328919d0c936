// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBoxAppender.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

void PasteBoxAppender::Append(const QString& text) {
    Append(QStringList{text}, {});
}

void PasteBoxAppender::Append(const QStringList& lines, const QList<ReceiveTime>& times) {
    if (lines.isEmpty() || (lines.size() == 1 && lines.front().isEmpty()))
        return;
    QScrollBar* const bar = box_.verticalScrollBar();
    const int scrolled = bar->value();
    const bool followEnd = scrolled >= bar->maximum();
    const QTextCursor operatorCursor = box_.textCursor();
    const int anchor = operatorCursor.anchor();
    const int position = operatorCursor.position();

    QTextDocument& document = *box_.document();
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // A line of its own: after the last line's break, or with one where the text ends inside a
    // line.
    // (An empty last line that the operator opened, the cursor on it, is theirs: the new lines
    // go below it. An empty box is nobody's line.)
    const bool operatorsLine = std::max(anchor, position) >= end.block().position() &&
                               end.block() != document.firstBlock();
    const bool onNewLine = end.block().length() <= 1 && !operatorsLine;
    // An edit block of its own: an undo step of its own, never merged with the operator's
    // typing nor with the text appended before. Each line's block carries its own time (or
    // none), never the one of the line before it.
    end.beginEditBlock();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextBlockFormat format = (i < times.size() ? times[i] : ReceiveTime()).Format();
        if (i == 0 && onNewLine)
            end.setBlockFormat(format);
        else
            end.insertBlock(format);
        end.insertText(lines[i]);
    }
    end.endEditBlock();

    // A cursor at the end moved along with the insertion: it goes back where the operator left
    // it, so that what they type next goes on their own line, never into a received one.
    const QTextCursor now = box_.textCursor();
    if (now.anchor() != anchor || now.position() != position) {
        QTextCursor kept(&document);
        kept.setPosition(anchor);
        kept.setPosition(position, QTextCursor::KeepAnchor);
        box_.setTextCursor(kept);
    }
    // The view follows the new lines where it showed the end, as a terminal does.
    bar->setValue(followEnd ? bar->maximum() : scrolled);
}

void PasteBoxAppender::Clear() {
    QTextCursor all(box_.document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    ReceiveTime::Forget(all);
    all.endEditBlock();
}
