// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/BlockLines.h"

#include <QString>
#include <QStringView>
#include <QTextBlock>

namespace BlockLines {

int FramesIn(const QTextBlock& block) {
    const QString text = block.text();
    int frames = 0;
    ForEach(std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())),
            [&frames](std::u16string_view line, std::size_t) {
                if (Module1::ReadLineHead(line).IsFrame())
                    ++frames;
            });
    return frames;
}

}  // namespace BlockLines
