// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frames of a text document, kept beside it block by block, and the record store kept equal
// to a full decode of the document (Module1::DecodeDisplayedText of its raw text) by reading
// only the blocks that changed.
//
// A block holds one or more of the decoder's lines (U+2028 line separators split it; the
// paragraph separator between blocks always ends a line), so a line never spans two blocks and
// the frames of a text are those of its blocks in order. The index counts the frames of every
// block (Module1::CountFrames); an edit (QTextDocument::contentsChange) counts again only the
// blocks it touched and moves the others' counts with them.
//
// Decode() then brings the store up to date: slots before the first touched block keep their
// frames; the frames of the touched blocks are read again; the frames after them keep their
// values and readings and move to their new slots (their line places move by the edit's
// length); only frames that no slot held before are read from the document. An edit after the
// block holding the last stored frame changes only FramesFound. Slots above the new count are
// left as they are, as a full decode leaves them.
#pragma once

#include <QObject>
#include <QTextBlock>
#include <cstdint>
#include <vector>

class QTextDocument;

class FrameIndex : public QObject {
    Q_OBJECT

  public:
    // The index of this document: made on the first call (which counts every block), a child of
    // the document.
    static FrameIndex& Of(const QTextDocument& document);
    ~FrameIndex() override;

    // What a Decode() changed.
    struct Changes {
        bool store = false;        // RecordCount, or a value or reading of slots 1..count
        bool lines = false;        // where the line of a slot 1..count stands (FrameLines)
        bool framesFound = false;  // FramesFound
    };

    // Brings the record store to what a full decode of the document's text gives now, reading
    // only the blocks changed since the last call (on the first call, or after the store was
    // written by anyone else, the blocks up to the last stored frame).
    Changes Decode();

    // The frames on the lines of the blocks before this one.
    std::int64_t FramesBefore(const QTextBlock& block) const;

    // The frames of the whole text.
    std::int64_t Frames() const { return total_; }

    // True when a line of the block holds a frame group that does not count (a near miss,
    // FrameGroups.h). Read when first asked and kept until the block changes.
    bool HasNearMiss(const QTextBlock& block);

  private:
    explicit FrameIndex(QTextDocument* document);
    void Changed(int position, int removed, int added);
    void CountAll();
    int Count(const QTextBlock& block) const;
    // Counts the frames of `span` blocks from `block` (numbered `first`) on into counts_, and
    // adds them to total_.
    void CountSpan(QTextBlock block, int first, int span);
    // Frames before block `number`, counting no further than `cap`.
    std::int64_t FramesBefore(int number, std::int64_t cap) const;

    QTextDocument* document_;
    std::vector<int> counts_;  // frames per block; a block holds fewer characters than an int
    std::int64_t total_ = 0;   // their sum
    std::vector<signed char> nearMisses_;  // per block: 1 or 0, -1 where not read yet
    int characters_ = 0;                   // the document's characterCount() as last seen

    // What changed since the last Decode(): the blocks touched (first..last, as numbered now;
    // first -1 when none), and by how many characters the text after them moved.
    int dirtyFirst_ = -1;
    int dirtyLast_ = -1;
    std::int64_t moved_ = 0;
    // The store as the last Decode() left it.
    bool decoded_ = false;
    std::int16_t lastCount_ = 0;
    std::int64_t lastFound_ = 0;
};
