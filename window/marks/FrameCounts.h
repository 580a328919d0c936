// SPDX-License-Identifier: GPL-3.0-or-later
//
// How many frames each block of a paste box's document holds, kept beside the document so that
// the frame number of a line, and the line of a frame number, take no count over the whole
// text on every look-up. A block's count is taken when it is first asked for; an edit forgets
// the counts of the blocks it touched and moves the others with their blocks, so after a
// keystroke only one block is counted again.
#pragma once

#include <QObject>
#include <QTextBlock>
#include <cstddef>
#include <cstdint>
#include <vector>

class QTextDocument;

class FrameCounts : public QObject {
    Q_OBJECT

  public:
    // The counts of this document: made on the first call, a child of the document.
    static FrameCounts& Of(const QTextDocument& document);

    // The frames on the lines of the blocks before this one.
    std::int64_t FramesBefore(const QTextBlock& block);

    // Where frame n (1-based, counted from the start of the text) stands: its block, and its
    // line's offset and length in the block's text. An invalid block when the text holds fewer
    // frames.
    struct Line {
        QTextBlock block;
        int offset = 0;
        int length = 0;
    };
    Line LineOfFrame(std::int64_t n);

  private:
    explicit FrameCounts(QTextDocument* document);
    void Changed(int position, int removed, int added);
    int CountAt(int blockNumber);

    QTextDocument* document_;
    std::vector<int> counts_;  // per block; -1 where not counted yet
};
