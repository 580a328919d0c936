// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconHighlighter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>

#include "BeaconLine.h"

namespace {

constexpr char16_t LineSeparator = u'\u2028';

std::u16string_view View(const QString& text) {
    return std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
}

// Calls visit(line, offset) for each line of a block: the pieces between U+2028 separators.
template <typename Visit>
void ForEachLineOfBlock(std::u16string_view block, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = block.find(LineSeparator, start);
        if (end == std::u16string_view::npos) {
            visit(block.substr(start), start);
            return;
        }
        visit(block.substr(start, end - start), start);
        start = end + 1;
    }
}

// True when every character strictly between the two positions is a blank.
bool OnlyBlanksBetween(std::u16string_view line, std::size_t from, std::size_t to) {
    for (std::size_t p = from + 1; p < to; ++p) {
        if (line[p] != u' ')
            return false;
    }
    return true;
}

int CountFrames(std::u16string_view block) {
    int frames = 0;
    ForEachLineOfBlock(block, [&frames](std::u16string_view line, std::size_t) {
        if (Module1::ReadLineHead(line).IsFrame())
            ++frames;
    });
    return frames;
}

}  // namespace

BeaconHighlighter::LineMarks BeaconHighlighter::MarksOf(std::u16string_view line) {
    LineMarks result;
    const Module1::LineHead head = Module1::ReadLineHead(line);
    if (!head.IsFrame())
        return result;

    bool missingField = false;
    for (int quantity = 1; quantity <= 3; ++quantity) {
        if (head.Field(quantity).empty())
            missingField = true;
    }
    for (std::size_t i = 0; i < head.length; ++i) {
        Mark mark = Mark::Tag;
        if (i >= 2) {
            const int quantity = static_cast<int>(i / 2);
            mark = head.FieldReadsWhole(quantity) ? Mark::Field : Mark::Suspect;
        }
        result.marks[i] = CharMark{head.origin[i], mark};
    }
    result.count = head.length;
    if (missingField)
        result.marks[result.count - 1].mark = Mark::Suspect;
    return result;
}

int BeaconHighlighter::FramesIn(const QTextBlock& block) {
    const int state = block.userState();
    return state >= 0 ? state : CountFrames(View(block.text()));
}

QColor BeaconHighlighter::FrameColour() {
    return QColor(0, 92, 153);
}

BeaconHighlighter::BeaconHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    frameFormat_.setForeground(FrameColour());
    suspectFormat_ = frameFormat_;
    suspectFormat_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    suspectFormat_.setUnderlineColor(Qt::red);
}

void BeaconHighlighter::highlightBlock(const QString& text) {
    int frames = 0;
    ForEachLineOfBlock(View(text), [this, &frames](std::u16string_view line, std::size_t offset) {
        const LineMarks marks = MarksOf(line);
        if (marks.count == 0)
            return;
        ++frames;
        // One format range per run of marked characters: fewer ranges make the box faster to
        // lay out and paint. A run goes on over blanks between its characters (a colour on a
        // blank does not show), but a suspect run only within its own field, so that the wavy
        // line never joins two fields.
        std::size_t i = 0;
        while (i < marks.count) {
            const CharMark first = marks.marks[i];
            const bool suspect = first.mark == Mark::Suspect;
            std::size_t end = i + 1;
            while (
                end < marks.count && (marks.marks[end].mark == Mark::Suspect) == suspect &&
                (!suspect || end / 2 == i / 2) &&
                OnlyBlanksBetween(line, marks.marks[end - 1].position, marks.marks[end].position))
                ++end;
            const std::size_t last = marks.marks[end - 1].position;
            setFormat(static_cast<int>(offset + first.position),
                      static_cast<int>(last + 1 - first.position),
                      suspect ? suspectFormat_ : frameFormat_);
            i = end;
        }
    });
    setCurrentBlockState(frames);
}
