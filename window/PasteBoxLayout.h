// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's text layout: Qt's plain text layout, laying out and drawing again only what
// an edit or new marks changed.
// - New formats (marks) given to a block outside an edit (FormatsChanged): Qt announces them as
//   the block's whole text removed and added again; its plain text layout counts that twice
//   over, reaches into the next blocks and repaints the whole view. Here only the block is laid
//   out and drawn again, as for a typed character.
// - New formats given to the edited blocks while the document announces the edit (its
//   contentsChange): Qt adds the blocks' whole text to the edit it tells the layout, with the
//   same effect. Here the layout is told the edit as announced; the blocks it lays out for the
//   edit take their new formats with them.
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
    struct Edit {
        int from = -1;  // -1: none announced
        int removed = 0;
        int added = 0;
    };
    Edit announced_;
    int formatted_ = -1;  // the start of the block being announced; -1 outside that
    int formattedLength_ = 0;
};
