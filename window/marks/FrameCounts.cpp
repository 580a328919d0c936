// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/FrameCounts.h"

#include <QTextDocument>
#include <algorithm>

#include "BeaconDecoder.h"
#include "Utf16View.h"

FrameCounts& FrameCounts::Of(const QTextDocument& document) {
    if (auto* counts = document.findChild<FrameCounts*>(QString(), Qt::FindDirectChildrenOnly))
        return *counts;
    // The counts belong to the document as its layout does: made for a const look-up, they
    // change nothing the document shows.
    return *new FrameCounts(const_cast<QTextDocument*>(&document));
}

FrameCounts::FrameCounts(QTextDocument* document)
    : QObject(document),
      document_(document),
      counts_(static_cast<std::size_t>(document->blockCount()), -1) {
    connect(document, &QTextDocument::contentsChange, this, &FrameCounts::Changed);
}

void FrameCounts::Changed(int position, int removed, int added) {
    // The blocks from the one holding `position` to the one holding its end after the edit
    // replace as many blocks before it, plus those it removed; the blocks around them keep
    // their counts.
    const int blocks = document_->blockCount();
    const int oldBlocks = static_cast<int>(counts_.size());
    const int first = std::max(0, document_->findBlock(position).blockNumber());
    QTextBlock lastNew = document_->findBlock(position + added);
    const int lastNewNumber = lastNew.isValid() ? lastNew.blockNumber() : blocks - 1;
    const int newSpan = std::max(1, lastNewNumber - first + 1);
    const int oldSpan = newSpan + oldBlocks - blocks;
    (void)removed;
    if (oldSpan < 1 || first + oldSpan > oldBlocks) {
        counts_.assign(static_cast<std::size_t>(blocks), -1);  // not as expected: count anew
        return;
    }
    const auto at = counts_.begin() + first;
    if (oldSpan == newSpan) {
        std::fill(at, at + newSpan, -1);  // a keystroke within a line: no block moves
        return;
    }
    counts_.erase(at, at + oldSpan);
    counts_.insert(counts_.begin() + first, static_cast<std::size_t>(newSpan), -1);
}

std::int64_t FrameCounts::FramesBefore(const QTextBlock& block) {
    const int number = block.blockNumber();
    if (counts_.size() != static_cast<std::size_t>(document_->blockCount()))
        counts_.assign(static_cast<std::size_t>(document_->blockCount()), -1);
    std::int64_t frames = 0;
    QTextBlock walk;  // the next block to count, when walkNumber is its number
    int walkNumber = -1;
    for (int b = 0; b < number; ++b) {
        int& count = counts_[static_cast<std::size_t>(b)];
        if (count < 0) {
            if (walkNumber != b)
                walk = document_->findBlockByNumber(b);
            // A block's frames fit an int: a block holds fewer characters than that.
            count = static_cast<int>(Module1::CountFrames(Utf16View(walk.text())));
            walk = walk.next();
            walkNumber = b + 1;
        }
        frames += count;
    }
    return frames;
}
