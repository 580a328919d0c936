// SPDX-License-Identifier: GPL-3.0-or-later
#include "index/FrameIndex.h"

#include <QTextDocument>
#include <algorithm>
#include <array>
#include <string_view>

#include "BeaconDecoder.h"
#include "BeaconLine.h"
#include "FieldReadings.h"
#include "FrameGroups.h"
#include "RecordStore.h"
#include "Utf16View.h"

namespace {

// The index whose Decode() wrote the store last; any other writer means a decode from scratch.
const FrameIndex* Writer = nullptr;

// What a slot holds.
struct Slot {
    Module1::BeaconRecord record;
    Module1::FrameReading reading;
    Module1::LinePlace line;

    // The same values and readings, wherever the line stands.
    bool SameFrame(const Slot& other) const {
        for (int q = 1; q <= Module1::QuantityCount; ++q) {
            if (record.Value(q) != other.record.Value(q))
                return false;
        }
        return reading == other.reading;
    }
    bool operator==(const Slot& other) const { return SameFrame(other) && line == other.line; }
};

Slot Stored(int slot) {
    return {Module1::Records(slot), Module1::FieldReadings(slot), Module1::FrameLines(slot)};
}

// The slots a decode fills, and how many of them hold frames so far.
struct Fill {
    std::array<Slot, Module1::RecordSlots> held{};
    int filled = 0;
    int wanted = 0;

    bool Full() const { return filled >= wanted; }
};

// Reads the frames of a block, after skipping its first `skip` frames, into the next slots.
void ReadFrames(const QTextBlock& block, std::int64_t skip, Fill& fill) {
    const QString text = block.text();
    const auto blockStart = static_cast<std::size_t>(block.position());
    Module1::ForEachDisplayedLine(Utf16View(text),
                                  [&](std::u16string_view line, std::size_t offset) {
                                      if (fill.Full())
                                          return;
                                      Slot& slot = fill.held[static_cast<std::size_t>(fill.filled)];
                                      if (!Module1::ReadFrame(line, slot.reading, slot.record))
                                          return;
                                      if (skip > 0) {
                                          --skip;
                                          return;
                                      }
                                      slot.line = {blockStart + offset, line.size()};
                                      ++fill.filled;
                                  });
}

// The last line of a non-empty block's text: what follows its last line break.
std::u16string_view LastLine(std::u16string_view text) {
    for (std::size_t i = text.size(); i > 0; --i) {
        const char16_t c = text[i - 1];
        if (Module1::Scan::IsSeparator(c) || (c == u'\n' && i >= 2 && text[i - 2] == u'\r'))
            return text.substr(i);
    }
    return text;
}

}  // namespace

FrameIndex& FrameIndex::Of(const QTextDocument& document) {
    if (auto* index = document.findChild<FrameIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    // The index belongs to the document as its layout does: made for a const look-up, it changes
    // nothing the document shows.
    return *new FrameIndex(const_cast<QTextDocument*>(&document));
}

FrameIndex::FrameIndex(QTextDocument* document) : QObject(document), document_(document) {
    CountAll();
    connect(document, &QTextDocument::contentsChange, this, &FrameIndex::Changed);
}

FrameIndex::~FrameIndex() {
    if (Writer == this)
        Writer = nullptr;
}

int FrameIndex::Count(const QTextBlock& block) const {
    return static_cast<int>(Module1::CountFrames(Utf16View(block.text())));
}

void FrameIndex::CountSpan(QTextBlock block, int first, int span) {
    // A span of much of the document (a paste) is counted from one copy of the document's text:
    // each block's own text() looks the block up in the document again, which costs more than
    // counting its frames. Document positions index that copy.
    constexpr int fewBlocks = 16;
    QString text;
    if (span > fewBlocks && span > document_->blockCount() / 4) {
        text = document_->toRawText();
        if (text.size() != document_->characterCount() - 1)
            text.clear();  // not the text the blocks hold: each block is read on its own
    }
    const std::u16string_view all = Utf16View(text);
    for (int n = first; n < first + span; ++n, block = block.next()) {
        const auto start = static_cast<std::size_t>(block.position());
        const auto length = static_cast<std::size_t>(block.length() - 1);
        const int count = !all.empty() && start + length <= all.size()
                              ? static_cast<int>(Module1::CountFrames(all.substr(start, length)))
                              : Count(block);
        counts_[static_cast<std::size_t>(n)] = count;
        total_ += count;
    }
}

void FrameIndex::CountAll() {
    counts_.assign(static_cast<std::size_t>(document_->blockCount()), 0);
    total_ = 0;
    CountSpan(document_->begin(), 0, document_->blockCount());
    nearMisses_.assign(counts_.size(), -1);
    characters_ = document_->characterCount();
    dirtyFirst_ = 0;
    dirtyLast_ = static_cast<int>(counts_.size()) - 1;
    decoded_ = false;  // nothing of the store can be kept
}

void FrameIndex::Changed(int position, int removed, int added) {
    (void)removed;  // the block numbers tell what was removed; Qt's count may include the end
    // The blocks from the one holding `position` to the one holding its end after the edit
    // replace as many blocks before it, plus those it removed; the blocks around them keep
    // their counts.
    const int blocks = document_->blockCount();
    const int oldBlocks = static_cast<int>(counts_.size());
    const int first = std::max(0, document_->findBlock(position).blockNumber());
    const QTextBlock lastNew = document_->findBlock(position + added);
    const int lastNewNumber = lastNew.isValid() ? lastNew.blockNumber() : blocks - 1;
    const int newSpan = std::max(1, lastNewNumber - first + 1);
    const int oldSpan = newSpan + oldBlocks - blocks;
    if (oldSpan < 1 || first + oldSpan > oldBlocks) {
        CountAll();  // not as expected: count anew
        return;
    }
    const auto at = counts_.begin() + first;
    for (auto old = at; old != at + oldSpan; ++old)
        total_ -= *old;
    if (oldSpan != newSpan) {
        counts_.erase(at, at + oldSpan);
        counts_.insert(counts_.begin() + first, static_cast<std::size_t>(newSpan), 0);
        nearMisses_.erase(nearMisses_.begin() + first, nearMisses_.begin() + first + oldSpan);
        nearMisses_.insert(nearMisses_.begin() + first, static_cast<std::size_t>(newSpan), -1);
    } else {
        std::fill_n(nearMisses_.begin() + first, newSpan, -1);
    }
    CountSpan(document_->findBlockByNumber(first), first, newSpan);

    // The blocks touched since the last decode, as numbered now.
    const int shift = newSpan - oldSpan;
    const auto renumber = [&](int n, bool isFirst) {
        if (n < first)
            return n;
        if (n >= first + oldSpan)
            return n + shift;
        return isFirst ? first : first + newSpan - 1;
    };
    if (dirtyFirst_ < 0) {
        dirtyFirst_ = first;
        dirtyLast_ = first + newSpan - 1;
    } else {
        dirtyFirst_ = std::min(renumber(dirtyFirst_, true), first);
        dirtyLast_ = std::max(renumber(dirtyLast_, false), first + newSpan - 1);
    }
    const int characters = document_->characterCount();
    moved_ += characters - characters_;
    characters_ = characters;
}

std::int64_t FrameIndex::FramesBefore(int number, std::int64_t cap) const {
    std::int64_t frames = 0;
    const auto end = counts_.begin() + std::min<std::ptrdiff_t>(number, std::ssize(counts_));
    for (auto count = counts_.begin(); count != end && frames < cap; ++count)
        frames += *count;
    return frames;
}

std::int64_t FrameIndex::FramesBefore(const QTextBlock& block) const {
    return FramesBefore(block.blockNumber(), INT64_MAX);
}

bool FrameIndex::HasNearMiss(const QTextBlock& block) {
    const int number = block.blockNumber();
    if (number < 0 || number >= std::ssize(nearMisses_))
        return false;
    signed char& known = nearMisses_[static_cast<std::size_t>(number)];
    if (known < 0) {
        const QString text = block.text();
        bool any = false;
        Module1::ForEachDisplayedLine(Utf16View(text),
                                      [&any](std::u16string_view line, std::size_t) {
                                          FrameGroups::Group group;
                                          any = any || FrameGroups::FirstNearMiss(line, group);
                                      });
        known = any ? 1 : 0;
    }
    return known == 1;
}

FrameIndex::Changes FrameIndex::Decode() {
    using namespace Module1;
    const int blocks = static_cast<int>(counts_.size());
    if (blocks != document_->blockCount())
        CountAll();
    Changes changes;
    // Kept slots hold the frames of the last decode only while nobody else wrote the store.
    const bool keep =
        decoded_ && Writer == this && RecordCount == lastCount_ && FramesFound == lastFound_;
    if (!keep) {
        dirtyFirst_ = 0;
        dirtyLast_ = blocks - 1;
        lastCount_ = 0;
        changes = {true, true, true};
    }
    if (dirtyFirst_ < 0)
        return changes;
    const int first = std::clamp(dirtyFirst_, 0, blocks - 1);
    const int last = std::clamp(dirtyLast_, first, blocks - 1);

    changes.framesFound = changes.framesFound || FramesFound != total_;
    FramesFound = total_;
    // The working buffer holds the text's last line; an empty text has none and leaves it.
    if (last == blocks - 1 && document_->characterCount() > 1) {
        const QString text = document_->lastBlock().text();
        NormaliseLine(LastLine(Utf16View(text)), CurrentLine);
    }

    Fill fill;
    fill.wanted = static_cast<int>(std::min<std::int64_t>(total_, RecordSlots));
    fill.filled =
        static_cast<int>(std::min<std::int64_t>(FramesBefore(first, fill.wanted), fill.wanted));
    const int kept = fill.filled;
    if (!fill.Full()) {
        // The frames of the blocks touched.
        QTextBlock block = document_->findBlockByNumber(first);
        std::int64_t touched = 0;
        for (int n = first; n <= last; ++n, block = block.next()) {
            touched += counts_[static_cast<std::size_t>(n)];
            if (!fill.Full() && counts_[static_cast<std::size_t>(n)] > 0)
                ReadFrames(block, 0, fill);
        }
        // The frames after them, from the slots that held them, as far as those reach.
        const std::int64_t shift = total_ - lastFound_;
        while (!fill.Full()) {
            const std::int64_t old = fill.filled + 1 - shift;
            if (old > lastCount_)
                break;
            Slot slot = Stored(static_cast<int>(old));
            slot.line.start =
                static_cast<std::size_t>(static_cast<std::int64_t>(slot.line.start) + moved_);
            fill.held[static_cast<std::size_t>(fill.filled++)] = slot;
        }
        // And those no slot held, from the document.
        std::int64_t skip = fill.filled - (kept + touched);
        for (int n = last + 1; n < blocks && !fill.Full(); ++n, block = block.next()) {
            const int count = counts_[static_cast<std::size_t>(n)];
            if (skip >= count) {
                skip -= count;
                continue;
            }
            ReadFrames(block, skip, fill);
            skip = 0;
        }
    }
    // Only what differs is written.
    for (int slot = kept + 1; slot <= fill.filled; ++slot) {
        const Slot& now = fill.held[static_cast<std::size_t>(slot - 1)];
        if (now == Stored(slot))
            continue;
        if (!now.SameFrame(Stored(slot))) {
            Records(slot) = now.record;
            FieldReadings(slot) = now.reading;
            changes.store = true;
        }
        FrameLines(slot) = now.line;
        changes.lines = true;
    }
    if (RecordCount != fill.filled) {
        RecordCount = static_cast<std::int16_t>(fill.filled);
        changes.store = true;
    }

    Writer = this;
    decoded_ = true;
    lastCount_ = RecordCount;
    lastFound_ = FramesFound;
    dirtyFirst_ = dirtyLast_ = -1;
    moved_ = 0;
    return changes;
}
