// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box marks: which characters of a line the decoder reads as a frame's tag and
// fields, and the marks a box shows for them, on a bare QPlainTextEdit.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

#include "BeaconDecoder.h"
#include "PasteBox.h"
#include "Utf16View.h"
#include "marks/PasteBoxMarks.h"
#include "marks/ShownMarks.h"

namespace {

// A mask as long as the line: '.' unmarked, 't' tag, 'f' field, 's' suspect field.
struct MarkCase {
    QString line;
    QString mask;  // unmarked characters of a frame line written as blanks, to keep it readable
    // What the box shows where it is more than the frame's marks: 'n' for the dotted underline
    // of a frame group that does not count (a near miss); empty where it shows the mask alone.
    QString shown = {};
};

QString ToMask(qsizetype size, const PasteBoxMarks::LineMarks& marks) {
    QString mask(size, u'.');
    for (std::size_t i = 0; i < marks.count; ++i) {
        const auto& m = marks.marks[i];
        if (m.position >= static_cast<std::size_t>(size))
            return QStringLiteral("position %1 beyond the line").arg(m.position);
        mask[static_cast<qsizetype>(m.position)] = m.mark == PasteBoxMarks::Mark::Tag     ? u't'
                                                   : m.mark == PasteBoxMarks::Mark::Field ? u'f'
                                                                                          : u's';
    }
    return mask;
}

// The same mask read back from the marks the box shows on a stretch of a block, as the operator
// sees them.
QString MaskFromMarks(const QPlainTextEdit& box, const QTextBlock& block, int start, int size) {
    std::vector<bool> coloured(static_cast<std::size_t>(size)), wavy(coloured), other(coloured),
        dotted(coloured);
    for (const QTextEdit::ExtraSelection& selection : ShownMarks(box)) {
        const int from = selection.cursor.selectionStart() - block.position();
        const int to = selection.cursor.selectionEnd() - block.position();
        const QTextCharFormat& f = selection.format;
        const bool colour = f.foreground().color() == PasteBoxMarks::FrameColour();
        const bool underline = f.underlineStyle() == QTextCharFormat::WaveUnderline &&
                               f.underlineColor() == PasteBoxMarks::SuspectColour();
        const bool nearMiss = f.underlineStyle() == QTextCharFormat::DotLine &&
                              f.underlineColor() == PasteBoxMarks::NearMissColour() &&
                              f.foreground().style() == Qt::NoBrush;
        for (int i = std::max(from, start); i < std::min(to, start + size); ++i) {
            const auto at = static_cast<std::size_t>(i - start);
            coloured[at] = coloured[at] || colour;
            wavy[at] = wavy[at] || underline;
            dotted[at] = dotted[at] || nearMiss;
            other[at] = other[at] || !(colour || underline || nearMiss);
        }
    }
    QString mask(size, u'.');
    for (std::size_t i = 0; i < coloured.size(); ++i) {
        if (!coloured[i] && !wavy[i] && !other[i] && !dotted[i])
            continue;
        if (dotted[i]) {
            mask[static_cast<qsizetype>(i)] = coloured[i] || wavy[i] || other[i] ? u'?' : u'n';
            continue;
        }
        // A colour on a blank does not show; a mark may go on over the blanks between the
        // characters of a frame so as to need fewer ranges.
        const qsizetype at = static_cast<qsizetype>(i);
        const bool blank = block.text().at(start + at) == u' ';
        mask[at] = !coloured[i] || other[i] ? u'?' : wavy[i] ? u's' : blank ? u'.' : u'f';
    }
    return mask;
}

// The colour goes on over the blanks between a frame's characters, so that a frame takes as few
// ranges as can be: two colour ranges never meet. Names the first pair that meets, or gives an
// empty text.
QString TouchingColourSelections(const QPlainTextEdit& box) {
    QList<std::pair<int, int>> ranges;
    for (const QTextEdit::ExtraSelection& selection : ShownMarks(box)) {
        if (selection.format.foreground().style() != Qt::NoBrush)
            ranges.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd()});
    }
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        for (qsizetype j = i + 1; j < ranges.size(); ++j) {
            const auto [a, b] = std::pair{ranges[i], ranges[j]};
            if (a.first <= b.second && b.first <= a.second)
                return QStringLiteral("%1..%2 meets %3..%4")
                    .arg(a.first)
                    .arg(a.second)
                    .arg(b.first)
                    .arg(b.second);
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

QString Expected(QString mask) {
    return mask.replace(u' ', u'.');
}

// Tag and field marks look alike on screen; the formats tell only marked from suspect.
QString AsShown(const QString& mask) {
    return Expected(mask).replace(u't', u'f');
}

const std::vector<MarkCase>& Lines() {
    static const std::vector<MarkCase> lines = {
        // frames
        {"S1 8A 7F B4", "tt ff ff ff"},
        {"S18A7FB4FF", "ttffffff.."},
        {"KORVANTEL S1 8A 7F B4 12", "          tt ff ff ff   "},
        {"korvantel s1 8a 7f b4", "          tt ff ff ff"},
        {"S1 8A 7KORVANTELF B4", "tt ff f         f ff"},
        {"S 1 8 A  7F B4", "t t f f  ff ff"},
        // short frames: a field cut off, or missing (marked where the line breaks off)
        {"S1 8A 7F B", "tt ff ff s"},
        {"S1 8A 7F", "tt ff fs"},
        {"S1", "ts"},
        // fields that do not read as two hex digits
        {"S1 8G 7F B4", "tt ss ff ff"},
        {"s1 0x 7f b4", "tt ss ff ff"},
        // fields out of place: the tab shifts them, so "A7" and "FB" read as hex but are no
        // fields of the frame; a field run into more characters, or split by a space
        {"S1\t8A 7F B4", "ttsss ss s.", "ffssssssss."},
        {"S1 EEF5D &0", "tt sssss s.", "ff.sssssss."},
        {"S1 8A 7F B4X", "tt ss ss ss."},
        // fields that touch their neighbours
        {"S18A7FBZ", "ttffffss"},
        {"S1 8A7Z B4", "tt ffss ff"},
        // not frames
        {"XS1 8A 7F B4", "............", ".nnnnnnnnnnn"},
        {"S2 8A 7F B4", "..........."},
        {"KORV ANTEL S1 8A 7F B4", "......................", "...........nnnnnnnnnnn"},
        {"CQ CQ DE DL1ABC K", "................."},
        {"", ""},
    };
    return lines;
}

QString Joined(const std::vector<MarkCase>& cases, const QString& separator) {
    QStringList lines;
    for (const MarkCase& c : cases)
        lines << c.line;
    return lines.join(separator);
}

// Pastes the text into a fresh box through the clipboard, as an operator does.
void Paste(QPlainTextEdit& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box.paste();
}

}  // namespace

class PasteBoxMarksTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void marksOfLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("mask");
        for (const MarkCase& c : Lines())
            QTest::addRow("%s", c.line.isEmpty() ? "empty line" : qPrintable(c.line))
                << c.line << c.mask;
    }

    // The marks sit on the characters the decoder reads.
    void marksOfLine() {
        QFETCH(QString, line);
        QFETCH(QString, mask);
        QCOMPARE(line.size(), mask.size());  // the case itself is aligned
        QCOMPARE(ToMask(line.size(), PasteBoxMarks::MarksOf(Utf16View(line))), Expected(mask));
    }

    void pastedLinesCarryTheirMarksAndNothingElseChanges() {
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

        // Formats only: the same characters, undo steps and change notifications as without
        // marks.
        QCOMPARE(box.document()->toRawText(), plain.document()->toRawText());
        QCOMPARE(box.document()->availableUndoSteps(), plain.document()->availableUndoSteps());
        QCOMPARE(changes.count(), plainChanges.count());

        QCOMPARE(box.document()->blockCount(), static_cast<int>(Lines().size()));
        QTextBlock block = box.document()->firstBlock();
        for (const MarkCase& c : Lines()) {
            QCOMPARE(MaskFromMarks(box, block, 0, static_cast<int>(c.line.size())),
                     c.shown.isEmpty() ? AsShown(c.mask) : c.shown);
            block = block.next();
        }
        QCOMPARE(TouchingColourSelections(box), QString());

        // Undoing the paste leaves no marks behind.
        box.undo();
        QCoreApplication::processEvents();
        QVERIFY(box.document()->isEmpty());
        QVERIFY(ShownMarks(box).isEmpty());
    }

    void linesInsideOneBlockAreMarkedEachOnItsOwn() {
        // Shift+Return puts U+2028 between lines of one block; the decoder reads them as lines.
        const std::vector<MarkCase> lines = {
            {"KORVANTEL S1 8A 7F B4 12", "          tt ff ff ff   "},
            {"XS1 8A 7F B4", "............", ".nnnnnnnnnnn"},
            {"S1 8A 7F", "tt ff fs"},
            {"S1 8G 7F B4", "tt ss ff ff"},
        };
        QPlainTextEdit box;
        new PasteBoxMarks(&box);
        ShowTall(box);
        box.setPlainText(Joined(lines, QString(QChar(0x2028))));
        QCoreApplication::processEvents();
        QCOMPARE(box.document()->blockCount(), 1);

        int start = 0;
        for (const MarkCase& c : lines) {
            const int size = static_cast<int>(c.line.size());
            QCOMPARE(MaskFromMarks(box, box.document()->firstBlock(), start, size),
                     c.shown.isEmpty() ? AsShown(c.mask) : c.shown);
            start += size + 1;
        }
        QCOMPARE(Module1::CountFrames(Utf16View(box.document()->firstBlock().text())), 3);
    }

    // An edit is marked as it is made, before the box draws it: no line is ever drawn with the
    // marks of its old text, moved off its characters.
    void anEditIsMarkedBeforeItIsDrawn() {
        QPlainTextEdit box;
        new PasteBoxMarks(&box);
        ShowTall(box);
        box.setPlainText(QStringLiteral("chatter\nS1 8A 7F B4\nmore chatter"));
        QCoreApplication::processEvents();
        struct Edit {
            int at;  // in the frame's line
            int removed;
            QString added;
            QString mask;  // of the line after the edit
        };
        const std::vector<Edit> edits = {
            {0, 0, "  ", "..ff.ff.ff.ff"},  // the marks move with their characters
            {5, 1, "G", "..ff.ss.ff.ff"},   // a field that no longer reads
            {2, 1, "", "............"},     // no longer a frame
        };
        const QTextBlock line = box.document()->findBlockByNumber(1);
        for (const Edit& edit : edits) {
            QTextCursor cursor(line);
            cursor.setPosition(line.position() + edit.at);
            cursor.setPosition(line.position() + edit.at + edit.removed, QTextCursor::KeepAnchor);
            cursor.insertText(edit.added);
            QCOMPARE(MaskFromMarks(box, line, 0, line.length() - 1), edit.mask);
        }
        box.undo();
        QCOMPARE(MaskFromMarks(box, line, 0, line.length() - 1), QStringLiteral("..ff.ss.ff.ff"));

        // Text put at the top of the view is in view: its near misses are marked.
        box.clear();
        QCoreApplication::processEvents();
        QTextCursor(box.document()).insertText(QStringLiteral("XS1 8A 7F B4"));
        QCOMPARE(MaskFromMarks(box, box.document()->firstBlock(), 0, 12),
                 QStringLiteral(".nnnnnnnnnnn"));
    }

    // New marks on a line of the paste box draw that line again, not the whole box, and the
    // line is laid out once, with them: a keystroke in a frame line costs what a keystroke
    // elsewhere does.
    void newMarksRedrawTheirLineAlone() {
        PasteBox box;
        new PasteBoxMarks(&box);
        box.resize(500, 300);
        box.show();
        QStringList lines;
        for (int n = 0; n < 12; ++n)
            lines << QStringLiteral("S1 8A 7F B4");
        box.setPlainText(lines.join(u'\n'));
        QCoreApplication::processEvents();

        struct PaintSpy : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } spy;
        box.viewport()->installEventFilter(&spy);
        const QTextBlock line = box.document()->findBlockByNumber(5);
        QTextCursor at(line);
        at.setPosition(line.position() + 3);
        box.setTextCursor(at);
        QCoreApplication::processEvents();
        QSignalSpy laidOut(box.document()->documentLayout(),
                           &QAbstractTextDocumentLayout::updateBlock);
        for (const int key : {Qt::Key_X, Qt::Key_Backspace}) {
            spy.painted = QRegion();
            laidOut.clear();
            const QString before = MaskFromMarks(box, line, 0, line.length() - 1);
            QTest::keyClick(&box, static_cast<Qt::Key>(key));
            QCoreApplication::processEvents();
            QVERIFY(MaskFromMarks(box, line, 0, line.length() - 1) != before);
            QCOMPARE(static_cast<int>(laidOut.count()), 1);
            const QRect shown = box.cursorRect(QTextCursor(line));  // one row
            QVERIFY2(!spy.painted.isEmpty(), "the line was not drawn again");
            QVERIFY2(spy.painted.boundingRect().top() >= shown.top() - 1 &&
                         spy.painted.boundingRect().bottom() <= shown.bottom() + 1,
                     qPrintable(QStringLiteral("painted %1..%2, the line is %3..%4")
                                    .arg(spy.painted.boundingRect().top())
                                    .arg(spy.painted.boundingRect().bottom())
                                    .arg(shown.top())
                                    .arg(shown.bottom())));
        }
    }

    // A line of many frames run together is marked without being laid out again: new formats
    // would lay out the whole line (seconds for megabytes) on its paste and on every scroll.
    void aLongLineIsMarkedWithoutBeingLaidOutAgain() {
        PasteBox box;
        new PasteBoxMarks(&box);
        box.resize(500, 200);
        box.show();
        QCoreApplication::processEvents();
        QStringList frames;
        for (int n = 0; n < 2000; ++n)
            frames << QStringLiteral("XS1 %1 7F B4").arg(n % 256, 2, 16, QChar(u'0'));
        const QString line = QStringLiteral("KORVANTEL S1 8G 7F B4 ") + frames.join(u' ');
        QSignalSpy laidOut(box.document()->documentLayout(),
                           &QAbstractTextDocumentLayout::updateBlock);
        QApplication::clipboard()->setText(line);
        box.paste();
        QCoreApplication::processEvents();
        const int afterPaste = static_cast<int>(laidOut.count());
        const QTextBlock block = box.document()->firstBlock();
        // Marked as the operator sees it: the frame's fields, the unreadable one, the near misses
        // in view (the end of the line, where the paste left the cursor).
        QCOMPARE(MaskFromMarks(box, block, 0, 21), QStringLiteral("..........ff.ss.ff.ff"));
        const QString end = MaskFromMarks(box, block, static_cast<int>(line.size()) - 12, 12);
        QCOMPARE(end, QStringLiteral(".nnnnnnnnnnn"));  // the group begins at its tag
        for (int step = 0; step < 3; ++step) {
            box.verticalScrollBar()->setValue(box.verticalScrollBar()->value() / 2);
            QCoreApplication::processEvents();
        }
        QCOMPARE(static_cast<int>(laidOut.count()), afterPaste);
    }

    // Only the lines in view carry marks; scrolling marks the lines that come into view.
    void followTheLinesInView() {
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
            for (const QTextEdit::ExtraSelection& selection : ShownMarks(box))
                blocks << selection.cursor.block().blockNumber();
            return blocks;
        };
        QList<int> shown = markedBlocks();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), 0);
        QVERIFY(shown.last() < 40);

        box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        shown = markedBlocks();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last(), 1999);
        QVERIFY(shown.first() > 1960);
    }
};

QTEST_MAIN(PasteBoxMarksTest)
#include "PasteBoxMarksTest.moc"
