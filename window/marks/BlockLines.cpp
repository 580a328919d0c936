// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/BlockLines.h"

#include <QTextBlock>

#include "Utf16View.h"

namespace BlockLines {

int FramesIn(const QTextBlock& block) {
    const QString text = block.text();
    int frames = 0;
    ForEach(Utf16View(text), [&frames](std::u16string_view line, std::size_t) {
        if (Module1::ReadLineHead(line).IsFrame())
            ++frames;
    });
    return frames;
}

}  // namespace BlockLines
