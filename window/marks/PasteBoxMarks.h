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
// Only the lines in view are marked, as formats of their blocks' layouts (drawn in the same pass
// as the text, as a syntax highlighter's are), renewed whenever the view moves and, for the
// blocks an edit changed in view, while the edit is announced, so that no edited line is laid
// out or drawn with the marks of its old text; in the paste box (PasteBoxLayout) an edited line
// is laid out once, and new marks draw only their line again. Blocks that leave the view lose
// their marks: a 10 MB paste costs no more than the few dozen lines on screen. On a long line,
// only its groups up to the view's end are looked for. The marks are the colour, one range per
// stretch of a frame's characters, and the wavy underlines, one per unreadable field, so that
// the wavy line never joins two fields. The highlight of the selector's line is the box's one
// extra selection: a background across the box's width, under the marks. Marks are display
// only: they change no character, no undo step and nothing the decoder sees.
#pragma once

#include <QList>
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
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
    // Shows the highlight and marks the lines in view, unless the highlight and the blocks in
    // view are those last shown. Runs from the event loop: a view that moved is known only
    // once the box has laid it out, and the box announces changes while it lays out and paints,
    // when its selections must not be replaced.
    void Refresh();
    // The marks of one block; on a long block, near misses only between the two positions.
    QList<QTextLayout::FormatRange> MarksOfBlock(const QTextBlock& block, int viewStart,
                                                 int viewEnd) const;
    // Longer blocks than this carry their marks as extra selections.
    static constexpr int LongBlock = 4096;
    static bool IsLong(const QTextBlock& block) { return block.length() > LongBlock; }
    // Shows the highlight and the long blocks' marks as the box's extra selections, unless it
    // shows them already.
    void ShowSelections();
    // Whether the document is announcing an edit that lays the block out anyway.
    enum class Announced { Nothing, WithEdit };
    // Gives the block these marks unless it has them already.
    void Show(const QTextBlock& block, const QList<QTextLayout::FormatRange>& marks,
              Announced announced = Announced::Nothing);
    // Marks again the blocks an edit changed in place, before the box lays them out.
    void MarkEdited(int position, int added);
    // Looks at the view once control is back in the event loop.
    void Schedule();

    QPlainTextEdit* box_;
    QTextCharFormat frameFormat_;      // colour only
    QTextCharFormat suspectFormat_;    // wavy underline only
    QTextCharFormat nearMissFormat_;   // dotted underline only
    QTextCharFormat highlightFormat_;  // background only, the box's width
    QTextCursor highlight_;            // the highlighted line; null when there is none
    QTimer pending_;
    // The starts of the blocks that carry marks; they move with the text.
    QList<QTextCursor> markedBlocks_;
    // The first and last characters in view when the view was last marked; they move with the
    // text. Null until then.
    QTextCursor viewTop_;
    QTextCursor viewBottom_;
    bool newBlocks_ = false;  // an edit since then brought whole new blocks, or changed a long one
    // The marks of the long blocks in view as selections, moved with the text.
    QList<QTextEdit::ExtraSelection> longMarks_;
};
