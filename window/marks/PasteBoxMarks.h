// SPDX-License-Identifier: GPL-3.0-or-later
//
// Marks in the paste box what the decoder makes of each line: the tag and the three fields of a
// frame stand out in a quiet colour, and a field that the hex reader cannot read whole (empty,
// short, or not two hex digits) gets a wavy red underline. A frame group that does not count,
// after a garbled start or after the line's frame (FrameGroups.h), gets a dotted underline.
// Other characters are left as they are. One line, that of the frame the record selector
// points at, may be highlighted with a quiet background across the box's width.
//
// A line is what the decoder reads as one: a text block, or a piece of one between U+2028 line
// separators (Module1::ForEachDisplayedLine). The marks come from Module1::ReadLineHead and
// FrameGroups, the decoder's own classifier and near-miss groups, and sit on
// the characters as received, so "KORVANTEL" and spaces between a field's characters are skipped.
//
// Only the lines in view are marked, as the box's extra selections, renewed whenever the text
// changes or the view moves (on a long line, only its groups up to the view's end are looked
// for). The highlight comes first: a background drawn after a colour would hide the colour. The
// marks are two layers of selections: the colour, one selection
// per stretch of a frame's characters, and the wavy underlines, one per unreadable field, which
// carry no colour of their own. Qt draws a selection that colours text only where no earlier
// such selection was drawn, over whole pixels: two colour selections that meet, where the
// characters' edges fall between pixels, would drop the second one whole (colour and underline)
// as soon as the fields touch (S18A7FBZ, or a frame cut off after a field). So no two colour
// selections ever meet, and the underlines are decoration only, which Qt always draws. Marks are
// display only: they change no character, no undo step and nothing the decoder sees, and a 10 MB
// paste costs no more than the few dozen lines on screen (formats kept on every block would give
// each block a text layout of its own: tens of MB).
#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <array>
#include <cstddef>
#include <string_view>

class QPlainTextEdit;
class QTextBlock;

class PasteBoxMarks : public QObject {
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

    // The quiet colour of a frame's tag and fields, readable on the paste box's light grey.
    static QColor FrameColour();

    // The colour of the wavy underline of a field that does not read whole, readable on the
    // paste box's light grey.
    static QColor SuspectColour();

    // The colour of the dotted underline of a frame group that does not count (a near miss,
    // FrameGroups.h), readable on the paste box's light grey.
    static QColor NearMissColour();

    // The quiet background of the line of the frame that the record selector (or a click on
    // the chart) points at.
    static QColor HighlightColour();

    // Highlights the characters from `start` on, `length` of them, across the box's width; a
    // length of 0 removes the highlight. The highlight moves with the text as it is edited.
    void SetHighlightedLine(int start, int length);

    // Marks the box's lines from now on; lives as long as the box.
    explicit PasteBoxMarks(QPlainTextEdit* box);

  private:
    // Marks the lines in view, unless neither the text nor the lines in view changed. Runs from
    // the event loop: the box announces changes while it lays out and paints, when its
    // selections must not be replaced.
    void Refresh();
    void MarkLines(const QTextBlock& first, const QTextBlock& last, int viewStart, int viewEnd);

    QPlainTextEdit* box_;
    QTextCharFormat frameFormat_;        // colour only
    QTextCharFormat suspectFormat_;      // wavy underline only
    QTextCharFormat nearMissFormat_;     // dotted underline only
    QTextCharFormat highlightFormat_;    // background only, the box's width
    QTextCursor highlight_;              // the highlighted line; null when there is none
    unsigned long long highlights_ = 0;  // changes of the highlight so far
    QTimer pending_;
    unsigned long long changes_ = 0;  // edits of the text so far
    struct Marked {
        unsigned long long changes = ~0ULL;
        unsigned long long highlights = ~0ULL;
        int first = -1;
        int last = -1;
        bool operator==(const Marked&) const = default;
    } marked_;
};
