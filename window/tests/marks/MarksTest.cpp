// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <vector>

#include "marks/BlockLines.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A mask as long as the line: '.' unmarked, 't' tag, 'f' field, 's' suspect field.
struct MarkCase {
    std::u16string line;
    std::string mask;
};

std::string ToMask(std::size_t size, const PasteBoxMarks::LineMarks& marks) {
    std::string mask(size, '.');
    for (std::size_t i = 0; i < marks.count; ++i) {
        const auto& m = marks.marks[i];
        if (m.position >= size)
            return "position " + std::to_string(m.position) + " beyond the line";
        mask[m.position] = m.mark == PasteBoxMarks::Mark::Tag     ? 't'
                           : m.mark == PasteBoxMarks::Mark::Field ? 'f'
                                                                  : 's';
    }
    return mask;
}

// The same mask read back from the marks the box shows on a stretch of a block, as the operator
// sees them.
std::string MaskFromMarks(const QPlainTextEdit& box, const QTextBlock& block, int start, int size) {
    std::vector<bool> coloured(static_cast<std::size_t>(size)), wavy(coloured), other(coloured);
    for (const QTextEdit::ExtraSelection& selection : box.extraSelections()) {
        const int from = selection.cursor.selectionStart() - block.position();
        const int to = selection.cursor.selectionEnd() - block.position();
        const QTextCharFormat& f = selection.format;
        const bool colour = f.foreground().color() == PasteBoxMarks::FrameColour();
        const bool underline = f.underlineStyle() == QTextCharFormat::WaveUnderline &&
                               f.underlineColor() == PasteBoxMarks::SuspectColour();
        for (int i = std::max(from, start); i < std::min(to, start + size); ++i) {
            const auto at = static_cast<std::size_t>(i - start);
            coloured[at] = coloured[at] || colour;
            wavy[at] = wavy[at] || underline;
            other[at] = other[at] || !(colour || underline);
        }
    }
    std::string mask(static_cast<std::size_t>(size), '.');
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // A colour on a blank does not show; a mark may go on over the blanks between the
        // characters of a frame so as to need fewer ranges.
        const bool blank = block.text().at(start + static_cast<int>(i)) == u' ';
        if (!coloured[i] && !wavy[i] && !other[i])
            continue;
        mask[i] = !coloured[i] || other[i] ? '?' : wavy[i] ? 's' : blank ? '.' : 'f';
    }
    return mask;
}

// Qt draws a selection that colours text only where no earlier one coloured any pixel: two
// colour selections that meet would lose the second where the characters' edges fall between
// pixels. Returns the first pair that meets, or an empty text.
std::string TouchingColourSelections(const QPlainTextEdit& box) {
    QList<std::pair<int, int>> ranges;
    for (const QTextEdit::ExtraSelection& selection : box.extraSelections()) {
        if (selection.format.foreground().style() != Qt::NoBrush)
            ranges.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
    }
    for (const auto& a : ranges) {
        for (const auto& b : ranges) {
            if (&a != &b && a.first <= b.second && b.first <= a.second)
                return std::to_string(a.first) + ".." + std::to_string(a.second) + " meets " +
                       std::to_string(b.first) + ".." + std::to_string(b.second);
        }
    }
    return {};
}

// A box tall enough to show every line of the tests, on screen.
void ShowTall(QPlainTextEdit& box) {
    box.resize(700, 1200);
    box.show();
    QCoreApplication::processEvents();
}

// The tables write unmarked characters of a frame line as blanks, to keep the columns readable.
std::string Expected(std::string mask) {
    for (char& c : mask)
        c = c == ' ' ? '.' : c;
    return mask;
}

// Tag and field marks look alike on screen; the formats tell only marked from suspect.
std::string AsShown(const std::string& mask) {
    std::string shown = Expected(mask);
    for (char& c : shown)
        c = c == 't' ? 'f' : c;
    return shown;
}

const std::vector<MarkCase>& Lines() {
    static const std::vector<MarkCase> lines = {
        // frames
        {u"S1 8A 7F B4", "tt ff ff ff"},
        {u"S18A7FB4FF", "ttffffff.."},
        {u"KORVANTEL S1 8A 7F B4 12", "          tt ff ff ff   "},
        {u"korvantel s1 8a 7f b4", "          tt ff ff ff"},
        {u"S1 8A 7KORVANTELF B4", "tt ff f         f ff"},
        {u"S 1 8 A  7F B4", "t t f f  ff ff"},
        // short frames: a field cut off, or missing (marked where the line breaks off)
        {u"S1 8A 7F B", "tt ff ff s"},
        {u"S1 8A 7F", "tt ff fs"},
        {u"S1", "ts"},
        // fields that do not read as two hex digits
        {u"S1 8G 7F B4", "tt ss ff ff"},
        {u"s1 0x 7f b4", "tt ss ff ff"},
        {u"S1\t8A 7F B4", "ttssf ff f."},
        // fields that touch their neighbours
        {u"S18A7FBZ", "ttffffss"},
        {u"S1 8A7Z B4", "tt ffss ff"},
        // not frames
        {u"XS1 8A 7F B4", "............"},
        {u"S2 8A 7F B4", "..........."},
        {u"KORV ANTEL S1 8A 7F B4", "......................"},
        {u"CQ CQ DE DL1ABC K", "................."},
        {u"", ""},
    };
    return lines;
}

class MarksOfLine : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarksOfLine, SitOnTheCharactersTheDecoderReads) {
    const MarkCase& c = GetParam();
    ASSERT_EQ(c.line.size(), c.mask.size()) << "case is misaligned";
    EXPECT_EQ(ToMask(c.line.size(), PasteBoxMarks::MarksOf(c.line)), Expected(c.mask));
}

INSTANTIATE_TEST_SUITE_P(Lines, MarksOfLine, ::testing::ValuesIn(Lines()));

QString Joined(const std::vector<MarkCase>& cases, const QString& separator) {
    QStringList lines;
    for (const MarkCase& c : cases)
        lines << QString::fromStdU16String(c.line);
    return lines.join(separator);
}

// Pastes the text into a fresh box through the clipboard, as an operator does.
void Paste(QPlainTextEdit& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box.paste();
}

TEST(PasteBoxMarks, PastedLinesCarryTheirMarksAndNothingElseChanges) {
    const QString text = Joined(Lines(), QStringLiteral("\r\n"));

    QPlainTextEdit plain;
    QSignalSpy plainChanges(&plain, &QPlainTextEdit::textChanged);
    Paste(plain, text);

    QPlainTextEdit box;
    new PasteBoxMarks(&box);
    ShowTall(box);
    QSignalSpy changes(&box, &QPlainTextEdit::textChanged);
    Paste(box, text);
    QCoreApplication::processEvents();

    // Formats only: the same characters, undo steps and change notifications as without marks.
    EXPECT_EQ(box.document()->toRawText(), plain.document()->toRawText());
    EXPECT_EQ(box.document()->availableUndoSteps(), plain.document()->availableUndoSteps());
    EXPECT_EQ(changes.count(), plainChanges.count());

    ASSERT_EQ(box.document()->blockCount(), static_cast<int>(Lines().size()));
    QTextBlock block = box.document()->firstBlock();
    for (const MarkCase& c : Lines()) {
        const int size = static_cast<int>(c.line.size());
        EXPECT_EQ(MaskFromMarks(box, block, 0, size), AsShown(c.mask))
            << QString::fromStdU16String(c.line).toStdString();
        block = block.next();
    }
    EXPECT_EQ(TouchingColourSelections(box), "");

    // Undoing the paste leaves no marks behind.
    box.undo();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.document()->isEmpty());
    EXPECT_TRUE(box.extraSelections().isEmpty());
}

TEST(PasteBoxMarks, LinesInsideOneBlockAreMarkedEachOnItsOwn) {
    // Shift+Return puts U+2028 between lines of one block; the decoder reads them as lines.
    const std::vector<MarkCase> lines = {
        {u"KORVANTEL S1 8A 7F B4 12", "          tt ff ff ff   "},
        {u"XS1 8A 7F B4", "............"},
        {u"S1 8A 7F", "tt ff fs"},
        {u"S1 8G 7F B4", "tt ss ff ff"},
    };
    QPlainTextEdit box;
    new PasteBoxMarks(&box);
    ShowTall(box);
    box.setPlainText(Joined(lines, QString(QChar(0x2028))));
    QCoreApplication::processEvents();
    ASSERT_EQ(box.document()->blockCount(), 1);

    int start = 0;
    for (const MarkCase& c : lines) {
        const int size = static_cast<int>(c.line.size());
        EXPECT_EQ(MaskFromMarks(box, box.document()->firstBlock(), start, size), AsShown(c.mask));
        start += size + 1;
    }
    EXPECT_EQ(BlockLines::FramesIn(box.document()->firstBlock()), 3);
}

// Only the lines in view carry marks; scrolling marks the lines that come into view.
TEST(PasteBoxMarks, FollowTheLinesInView) {
    QPlainTextEdit box;
    box.resize(500, 200);
    new PasteBoxMarks(&box);
    box.show();
    QStringList lines;
    for (int n = 0; n < 2000; ++n)
        lines << QStringLiteral("S1 %1 7F B4").arg(n % 256, 2, 16, QChar(u'0'));
    box.setPlainText(lines.join(u'\n'));
    QCoreApplication::processEvents();

    const auto markedBlocks = [&box] {
        QList<int> blocks;
        for (const QTextEdit::ExtraSelection& selection : box.extraSelections())
            blocks << selection.cursor.block().blockNumber();
        return blocks;
    };
    QList<int> shown = markedBlocks();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    EXPECT_LT(shown.last(), 40);

    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    shown = markedBlocks();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 1999);
    EXPECT_GT(shown.first(), 1960);
}

// --- Tooltip ---------------------------------------------------------------------------------

// Frame n is "KORVANTEL S1 <n> 7F B4" with n in hex, and a chatter line stands before every
// third frame; frames 4 and 5 and the chatter line after them share one block.
QString FramesText(int frames) {
    QString text;
    for (int n = 1; n <= frames; ++n) {
        if (n % 3 == 0)
            text += QStringLiteral("CQ CQ DE DL1ABC\r\n");
        const QChar separator = n >= 4 && n < 6 ? QChar(0x2028) : QChar(u'\n');
        text += QStringLiteral("KORVANTEL S1 %1 7F B4").arg(n, 2, 16, QChar(u'0')) + separator;
    }
    return text;
}

int PositionOf(const QTextDocument& document, const QString& line) {
    return document.find(line).selectionStart();
}

struct TipCase {
    QString line;  // a line of FramesText(140)
    QString tip;
};

class FrameTip : public ::testing::TestWithParam<bool> {};

TEST_P(FrameTip, NamesTheSlotAndTheValues) {
    QPlainTextEdit box;
    if (GetParam())
        new PasteBoxMarks(&box);
    box.setPlainText(FramesText(140));
    QCoreApplication::processEvents();

    const std::vector<TipCase> cases = {
        {"S1 01 7F B4", "#1: RSSI 1, -39.22 mA, 14.12 V"},
        {"S1 04 7F B4", "#4: RSSI 4, -39.22 mA, 14.12 V"},  // first of three in one block
        {"S1 05 7F B4", "#5: RSSI 5, -39.22 mA, 14.12 V"},  // second of them
        {"S1 64 7F B4", "#100: RSSI 100, -39.22 mA, 14.12 V"},
        {"S1 65 7F B4", "frame 101, not stored (store holds 100)"},
        {"S1 89 7F B4", "frame 137, not stored (store holds 100)"},
        {"CQ CQ DE", ""},
    };
    const QTextDocument& document = *box.document();
    for (const TipCase& c : cases) {
        const int at = PositionOf(document, c.line);
        ASSERT_GE(at, 0) << c.line.toStdString();
        EXPECT_EQ(FrameToolTip::TextAt(document, at), c.tip) << c.line.toStdString();
        EXPECT_EQ(FrameToolTip::TextAt(document, at + 10), c.tip) << c.line.toStdString();
    }

    // A frame typed at the top moves every later frame one slot on.
    QTextCursor top(box.document());
    top.insertText(QStringLiteral("s1 8a 7f b4 cut\n"));
    EXPECT_EQ(FrameToolTip::TextAt(document, 0), "#1: RSSI 138, -39.22 mA, 14.12 V");
    EXPECT_EQ(FrameToolTip::TextAt(document, PositionOf(document, "S1 05 7F B4")),
              "#6: RSSI 5, -39.22 mA, 14.12 V");
    EXPECT_EQ(FrameToolTip::TextAt(document, PositionOf(document, "S1 64 7F B4")),
              "frame 101, not stored (store holds 100)");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMarks, FrameTip, ::testing::Bool());

TEST(FrameTipOnScreen, ShowsOnFrameLinesOnly) {
    QPlainTextEdit box;
    box.resize(400, 300);
    new PasteBoxMarks(&box);
    FrameToolTip::install(&box);
    box.setPlainText(QStringLiteral("CQ CQ DE DL1ABC\nKORVANTEL S1 8A 7F B4 12\nS1"));
    box.show();
    QCoreApplication::processEvents();

    const auto tipAt = [&box](const QTextCursor& cursor) {
        QToolTip::hideText();  // takes effect a moment later
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint point = box.cursorRect(cursor).center();
        QHelpEvent event(QEvent::ToolTip, point, box.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(box.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QTextBlock frame = box.document()->findBlockByNumber(1);
    EXPECT_EQ(tipAt(QTextCursor(frame)), "#1: RSSI 138, -39.22 mA, 14.12 V");
    EXPECT_EQ(tipAt(QTextCursor(box.document()->lastBlock())), "#2: RSSI 0, -10000.00 mA, 0.00 V");
    EXPECT_EQ(tipAt(QTextCursor(box.document()->firstBlock())), "");

    // Below the last line there is no text to rest on.
    const QPoint below =
        box.cursorRect(QTextCursor(box.document()->lastBlock())).center() + QPoint(0, 100);
    EXPECT_EQ(FrameToolTip::TextAtPoint(box, below), "");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
