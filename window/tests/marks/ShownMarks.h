// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the paste box shows over its text, read back as selections: its extra selections (the
// highlighted line), then the formats of every block's layout (the marks), in the order of the
// text.
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

inline QList<QTextEdit::ExtraSelection> ShownMarks(const QPlainTextEdit& box) {
    QList<QTextEdit::ExtraSelection> shown = box.extraSelections();
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr)
            continue;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            QTextCursor cursor(box.document());
            cursor.setPosition(block.position() + range.start);
            cursor.setPosition(block.position() + range.start + range.length,
                               QTextCursor::KeepAnchor);
            shown.append(QTextEdit::ExtraSelection{cursor, range.format});
        }
    }
    return shown;
}
