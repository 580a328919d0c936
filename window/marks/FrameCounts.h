// SPDX-License-Identifier: GPL-3.0-or-later
//
// How many frames each block of a paste box's document holds, as the decoder counts them
// (Module1::CountFrames), kept beside the document so that the frame number of a line takes no
// count over the whole text on every look-up. A block's count is taken when it is first asked for;
// an edit forgets the counts of the blocks it touched and moves the others with their blocks, so
// after a keystroke only one block is counted again.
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

  private:
    explicit FrameCounts(QTextDocument* document);
    void Changed(int position, int removed, int added);

    QTextDocument* document_;
    std::vector<int> counts_;  // per block; -1 where not counted yet
};
