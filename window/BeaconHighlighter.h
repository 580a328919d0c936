// SPDX-License-Identifier: GPL-3.0-or-later
//
// Marks in the paste box what the decoder makes of each line: the tag and the three fields of a
// frame stand out in a quiet colour, and a field that the hex reader cannot read whole (empty,
// short, or not two hex digits) gets a wavy red underline. Other lines are left as they are.
//
// A line is what the decoder reads as one: a text block, or a piece of one between U+2028 line
// separators. The marks come from Module1::ReadLineHead, the decoder's own classifier, and sit on
// the characters as received, so "KORVANTEL" and spaces between a field's characters are skipped.
// Marks are formats only: they change no character, no undo step and nothing the decoder sees.
//
// Each block's user state holds the number of frames among its lines (FramesIn), so the slot of
// a frame can be counted without reading the text again. The count is per block, not running:
// a change near the top of a long text re-highlights the changed blocks and at most one more.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <cstddef>
#include <string_view>

class QTextBlock;
class QTextDocument;

class BeaconHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    // What a marked character of a frame line is.
    enum class Mark : unsigned char {
        Tag,      // "S1"
        Field,    // a field that reads whole
        Suspect,  // a field that does not read whole
    };

    struct CharMark {
        std::size_t position = 0;  // in the line as received
        Mark mark = Mark::Tag;
    };

    // The marked characters of one line, in order; none unless the line is a frame. A field
    // with no characters at all (the line ends first) is shown as a Suspect mark on the last
    // character of the frame, where the line breaks off.
    struct LineMarks {
        std::array<CharMark, 8> marks{};
        std::size_t count = 0;
    };

    static LineMarks MarksOf(std::u16string_view line);

    // The number of frames among a block's lines: the highlighter's count where it has one,
    // otherwise read from the block's text.
    static int FramesIn(const QTextBlock& block);

    // The quiet colour of a frame's tag and fields, readable on the paste box's light grey.
    static QColor FrameColour();

    explicit BeaconHighlighter(QTextDocument* document);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QTextCharFormat frameFormat_;
    QTextCharFormat suspectFormat_;
};
