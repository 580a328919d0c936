// SPDX-License-Identifier: GPL-3.0-or-later
//
// The lines of a paste box text block as the decoder reads them: a block holds one line, or
// several separated by U+2028 line separators (what a paste of CR-less line breaks becomes).
#pragma once

#include <cstddef>
#include <string_view>

#include "BeaconLine.h"

class QTextBlock;

namespace BlockLines {

// Calls visit(line, offset) for each line of a block's text: the pieces between U+2028.
template <typename Visit>
void ForEach(std::u16string_view block, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = block.find(Module1::Scan::LineSeparator, start);
        if (end == std::u16string_view::npos) {
            visit(block.substr(start), start);
            return;
        }
        visit(block.substr(start, end - start), start);
        start = end + 1;
    }
}

// The number of frames among a block's lines.
int FramesIn(const QTextBlock& block);

}  // namespace BlockLines
