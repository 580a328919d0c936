// SPDX-License-Identifier: GPL-3.0-or-later
//
// Text, selector and chart point at the same frame: a move of the record selector by hand
// highlights the frame's line and scrolls the paste box to it; the after-decode refresh's own
// move only moves the highlight; a click on a chart point chooses that frame as the selector
// does. None of them changes the text.
#include <QChart>
#include <QLineSeries>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "Form1.h"
#include "Form1Controls.h"
#include "RecordStore.h"
#include "marks/PasteBoxMarks.h"

namespace {

// 90 frames, frame n on line 2n (0-based), a chatter line before each.
QString Text() {
    QString text;
    for (int n = 1; n <= 90; ++n) {
        text += QStringLiteral("CQ DE QX9ZT %1\n").arg(n);
        text += QStringLiteral("KORVANTEL S1 %1 7F B4\n").arg(n, 2, 16, QLatin1Char('0'));
    }
    return text;
}

QString FrameLine(int n) {
    return QStringLiteral("KORVANTEL S1 %1 7F B4").arg(n, 2, 16, QLatin1Char('0'));
}

struct Window {
    Form1 form;
    Form1Controls c{form};

    Window() {
        form.show();
        c.Text8->setPlainText(Text());
        c.Text8->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
    }

    // The highlighted text: the selection drawn across the box's width.
    QString Highlighted() {
        QCoreApplication::processEvents();
        for (const QTextEdit::ExtraSelection& selection : c.Text8->extraSelections()) {
            if (selection.format.boolProperty(QTextFormat::FullWidthSelection)) {
                QTextCursor line = selection.cursor;  // from the line's start, with its break
                line.setPosition(selection.cursor.selectionStart());
                line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                return line.selectedText();
            }
        }
        return {};
    }

    bool LineInView(int n) const {
        return c.Text8->InView(c.Text8->document()->find(FrameLine(n)).selectionStart());
    }
};

}  // namespace

class FrameLineTest : public QObject {
    Q_OBJECT

  private slots:
    void selectorByHandRevealsTheLine() {
        Window window;
        QCOMPARE(window.Highlighted(), FrameLine(1));
        QSignalSpy changes(window.c.Text8, &QPlainTextEdit::textChanged);
        QVERIFY(!window.LineInView(60));

        // Keys on the selector: End is not one of its keys, so step there by page.
        window.c.HScroll1->setFocus();
        for (int i = 1; i < 60; ++i)
            QTest::keyClick(window.c.HScroll1, Qt::Key_Right);
        QCOMPARE(window.c.HScroll1->value(), 60);
        QCOMPARE(window.Highlighted(), FrameLine(60));
        QVERIFY(window.LineInView(60));

        // The mouse: a click on the bar's left arrow steps back one.
        QTest::mouseClick(window.c.HScroll1, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(window.c.HScroll1->value(), 59);
        QCOMPARE(window.Highlighted(), FrameLine(59));
        QVERIFY(window.LineInView(59));

        QCOMPARE(changes.count(), 0);
        QCOMPARE(window.c.Text8->textCursor().position(), 0);  // the text cursor stays
    }

    // The operator types at the top while the selector stands at the last frame: the decode
    // moves the selector down with the count and the highlight with it, and the box stays where
    // the typing is. The position is shown once, as it ends (no "#90 / 89" on the way).
    void decodeMoveOnlyMovesTheHighlight() {
        Window window;
        window.c.HScroll1->setValue(90);
        QVERIFY(window.LineInView(90));
        window.c.Text8->verticalScrollBar()->setValue(0);
        window.c.Text8->setFocus();
        QTextCursor top = window.c.Text8->textCursor();
        top.setPosition(window.c.Text8->document()->find(FrameLine(1)).selectionStart());
        window.c.Text8->setTextCursor(top);
        QCoreApplication::processEvents();
        const int scrolled = window.c.Text8->verticalScrollBar()->value();
        QSignalSpy positionTexts(window.c.Text4, &QLineEdit::textChanged);

        QTest::keyClick(window.c.Text8, Qt::Key_X);  // frame 1 is no frame now
        QCOMPARE(int(Module1::RecordCount), 89);
        QCOMPARE(positionTexts.count(), 1);
        QCOMPARE(window.c.Text4->text(), QStringLiteral("#89 / 89"));
        QCOMPARE(window.c.HScroll1->value(), 89);
        QCOMPARE(window.Highlighted(), FrameLine(90));  // the 89th frame now
        QCOMPARE(window.c.Text8->verticalScrollBar()->value(), scrolled);
        QVERIFY(!window.LineInView(90));
    }

    // A click on a chart point chooses its frame: one current frame everywhere, the selector,
    // the position text, the readouts, the chart's mark and the line in the box.
    void chartPointChoosesTheFrame() {
        Window window;
        window.c.MSChart1->Flush();
        QCoreApplication::processEvents();
        QSignalSpy changes(window.c.Text8, &QPlainTextEdit::textChanged);
        QChart* chart = window.c.MSChart1->chart();
        auto* series = qobject_cast<QLineSeries*>(chart->series().first());
        QVERIFY(series);
        QCOMPARE(series->count(), 90);
        const QPointF point = chart->mapToPosition(series->at(70 - 1), series);
        const QPoint at = window.c.MSChart1->mapFromScene(chart->mapToScene(point));

        QTest::mouseClick(window.c.MSChart1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window.Highlighted(), FrameLine(70));
        QVERIFY(window.LineInView(70));
        QCOMPARE(window.c.HScroll1->value(), 70);
        QCOMPARE(window.c.Text4->text(), QStringLiteral("#70 / 90"));
        QCOMPARE(window.c.Text1->text(), QStringLiteral("70"));  // frame n reads RSSI n
        QCOMPARE(window.c.MSChart1->MarkedRow(), 70);
        QCOMPARE(changes.count(), 0);

        // The same point again, after the box was scrolled away: its line comes back into view.
        window.c.Text8->verticalScrollBar()->setValue(0);
        QVERIFY(!window.LineInView(70));
        QTest::mouseClick(window.c.MSChart1->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(window.LineInView(70));
        QCOMPARE(window.c.HScroll1->value(), 70);
    }

    // The highlight is drawn under the line, quietly, and the frame's marks stay on top of it.
    void highlightIsDrawnUnderTheMarks() {
        Window window;
        window.c.HScroll1->setValue(2);
        QCoreApplication::processEvents();
        const QImage image = window.c.Text8->viewport()->grab().toImage();
        const QTextCursor line = window.c.Text8->document()->find(FrameLine(2));
        const QRect rect = window.c.Text8->cursorRect(line);
        // Right of the text, across the box: the highlight's colour.
        const QColor right = image.pixelColor(image.width() - 20, rect.center().y());
        QCOMPARE(right, PasteBoxMarks::HighlightColour());
        // The tag's characters keep the frame colour: their darkest ink is the mark's blue, not
        // the text's black.
        QTextCursor tag(line);
        tag.setPosition(line.selectionStart() + 11);
        const QRect tagRect = window.c.Text8->cursorRect(tag).adjusted(-8, 0, 8, 0);
        QColor ink = right;
        for (int x = tagRect.left(); x <= tagRect.right(); ++x) {
            for (int y = tagRect.top(); y <= tagRect.bottom(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.lightness() < ink.lightness())
                    ink = pixel;
            }
        }
        const bool frameColour = ink.blue() - ink.red() >= 60;
        QVERIFY2(frameColour, qPrintable(ink.name()));
    }
};

QTEST_MAIN(FrameLineTest)
#include "FrameLineTest.moc"
