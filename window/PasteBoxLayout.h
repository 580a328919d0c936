// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's text layout: Qt's plain text layout, with a way to draw one block again after
// new formats (marks) were given to it. Qt announces new formats as the block's whole text
// removed and added again; its plain text layout counts that twice over, reaches into the next
// blocks and repaints the whole view. Here only the block is laid out and drawn again, as for a
// typed character.
#pragma once

#include <QPlainTextDocumentLayout>

class QTextBlock;

class PasteBoxLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

  public:
    explicit PasteBoxLayout(QTextDocument* document);

    // Lays out and draws again the block whose layout was just given new formats.
    void FormatsChanged(const QTextBlock& block);

  protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

  private:
    int formatted_ = -1;  // the start of the block being announced; -1 outside that
    int formattedLength_ = 0;
};
