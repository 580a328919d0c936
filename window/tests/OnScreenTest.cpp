// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window as the operator sees and uses it, checked on rendered pixels and on the geometry
// of what is drawn: the paste box marks on fields that touch their neighbours or are missing,
// a dark colour scheme, the record selector's focus, thumb and drag tooltip, "CLS" undone with
// Ctrl+Z, and the last characters of the paste box clear of the "CLS" button.
//
// Controls are found by their object names, as the operator's tools (and screen readers) know
// them.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Form1.h"
#include "Pixels.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "marks/PasteBoxMarks.h"

namespace {

bool Reddish(QColor c) {
    return c.red() >= 120 && c.red() - c.green() >= 80 && c.red() - c.blue() >= 80;
}

int RedPixels(const QImage& image, QRect area) {
    int red = 0;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            red += Reddish(image.pixelColor(x, y)) ? 1 : 0;
    return red;
}

QString Frames(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("KORVANTEL S1 %1 7F B4").arg(16 + i, 2, 16, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

class OnScreenTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QPlainTextEdit* Box() const { return Find<QPlainTextEdit>("Text8"); }
    QScrollBar* Selector() const { return Find<QScrollBar>("HScroll1"); }
    QString Readouts() const {
        return Find<QLineEdit>("Text1")->text() + u'|' + Find<QLineEdit>("Text2")->text() + u'|' +
               Find<QLineEdit>("Text3")->text() + u'|' + Find<QLineEdit>("Text4")->text();
    }

    void Open() {
        form = std::make_unique<Form1>();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Box()->setFocus();
        QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
    }

    // Lets the marks, which follow the text from the event loop, catch up.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The cell of the character at this position of the document, in viewport pixels.
    QRect CharacterCell(int position) const {
        QTextCursor at(Box()->document());
        at.setPosition(position);
        const QRect left = Box()->cursorRect(at);
        at.setPosition(position + 1);
        const QRect right = Box()->cursorRect(at);
        return QRect(QPoint(left.left(), left.top()), QPoint(right.left() - 1, left.bottom()));
    }

    QRect SliderPart(QStyle::SubControl part) const {
        QScrollBar& bar = *Selector();
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.subControls = QStyle::SC_All;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    }

  private slots:
    void init() {
        TestSupport::ResetStore();  // the store as the program starts with it
        QLocale::setDefault(QLocale::c());
        Open();
    }

    void cleanup() {
        form.reset();
        QApplication::setPalette(QPalette());
    }

    // --- paste box marks --------------------------------------------------------------------

    void marksOnTouchingAndMissingFields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("from");  // the characters that must carry the wavy underline
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("clean");  // a character of the frame that must not carry it
        QTest::newRow("spaced S1 8A 7F BZ") << "S1 8A 7F BZ" << 9 << 10 << 7;
        QTest::newRow("touching S18A7FBZ") << "S18A7FBZ" << 6 << 7 << 5;
        QTest::newRow("touching S1 8A 7FBZ") << "S1 8A 7FBZ" << 8 << 9 << 7;
        QTest::newRow("touching S1 8A7Z B4") << "S1 8A7Z B4" << 5 << 6 << 4;
        QTest::newRow("touching S18Z7FB4") << "S18Z7FB4" << 2 << 3 << 4;
        QTest::newRow("missing S1 8A 7F") << "S1 8A 7F" << 7 << 7 << 6;
        QTest::newRow("missing S1 8A") << "S1 8A" << 4 << 4 << 3;
        QTest::newRow("missing S1") << "S1" << 1 << 1 << 0;
    }

    // An unreadable or missing field keeps its red wavy underline and its frame colour when it
    // touches the characters before it; the fields that read whole stay without one.
    void marksOnTouchingAndMissingFields() {
        QFETCH(QString, line);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, clean);
        QPlainTextEdit* box = Box();
        box->setPlainText(QStringLiteral("CQ CQ DE QX9ZT\n") + line);
        box->moveCursor(QTextCursor::Start);  // the cursor off the line
        Settle();
        const QImage image = box->viewport()->grab().toImage();
        const QColor background = box->palette().color(QPalette::Base);
        const int lineStart = box->document()->findBlockByNumber(1).position();

        for (int p = from; p <= to; ++p) {
            // The underline lies below the baseline, inside the line's cell or just under it.
            const QRect cell = CharacterCell(lineStart + p).adjusted(1, 0, -1, 2);
            QVERIFY2(RedPixels(image, cell) >= 2,
                     qPrintable(QStringLiteral("no red underline under %1").arg(line[p])));
            // Drawn in the frame colour, not in the plain text colour.
            const QColor ink = StrongestInk(image, cell, background);
            const QColor plain = box->palette().color(QPalette::Text);
            QVERIFY2(ink != plain && ink.blue() > ink.red() + 30,
                     qPrintable(QStringLiteral("%1 drawn in %2").arg(line[p]).arg(ink.name())));
        }
        const QRect readable = CharacterCell(lineStart + clean).adjusted(2, 0, -2, 2);
        QCOMPARE(RedPixels(image, readable), 0);
    }

    // --- dark colour scheme -----------------------------------------------------------------

    // Under a dark scheme the paste box keeps its light grey background and draws every line,
    // plain or marked, readably on it; the chart draws its labels readably on its own
    // background.
    void darkColourScheme() {
        form.reset();
        QApplication::setPalette(DarkPalette());
        Open();
        Paste(QStringLiteral("CQ CQ DE QX9ZT\r\nS1 8A 7F BZ\r\n") + Frames(5));
        QPlainTextEdit* box = Box();
        box->verticalScrollBar()->setValue(0);
        Selector()->setFocus();  // no text cursor in the box
        Settle();

        const QImage image = box->viewport()->grab().toImage();
        const QColor background = image.pixelColor(image.width() - 4, 3);
        QCOMPARE(background, QColor(240, 240, 240));

        const auto inkOf = [&](int block, int from, int to) {
            const int start = box->document()->findBlockByNumber(block).position();
            const QRect area = CharacterCell(start + from).united(CharacterCell(start + to));
            return StrongestInk(image, area, background);
        };
        const QColor plain = inkOf(0, 0, 13);  // "CQ CQ DE QX9ZT"
        QVERIFY2(Contrast(plain, background) >= 4.5, qPrintable(plain.name()));
        const QColor tag = inkOf(1, 0, 1);  // "S1"
        QVERIFY2(Contrast(tag, background) >= 4.5, qPrintable(tag.name()));

        // The underline of "BZ": its strongest red against the background.
        const int frameStart = box->document()->findBlockByNumber(1).position();
        const QRect under = CharacterCell(frameStart + 9).united(CharacterCell(frameStart + 10));
        QColor red = background;
        for (int y = under.top(); y <= under.bottom() + 2; ++y)
            for (int x = under.left(); x <= under.right(); ++x)
                if (Reddish(image.pixelColor(x, y)) &&
                    Contrast(image.pixelColor(x, y), background) > Contrast(red, background))
                    red = image.pixelColor(x, y);
        // A line one pixel thin, smoothed: its pixels only reach the contrast that WCAG asks of
        // graphics (3:1); its colour itself reaches that of text.
        QVERIFY2(Contrast(red, background) >= 3.0, qPrintable(red.name()));
        QVERIFY(Contrast(PasteBoxMarks::SuspectColour(), background) >= 4.5);
        QVERIFY(Contrast(PasteBoxMarks::FrameColour(), background) >= 4.5);

        // The chart: the labels of its value axis against its own background.
        auto* chart = Find<QWidget>("MSChart1");
        const QImage plot = chart->grab().toImage();
        const QColor chartBackground = plot.pixelColor(plot.width() - 3, 3);
        const QRect leftAxis(0, 0, 40, plot.height() - 30);
        const QColor label = StrongestInk(plot, leftAxis, chartBackground);
        QVERIFY2(Contrast(label, chartBackground) >= 4.5,
                 qPrintable(label.name() + QStringLiteral(" on ") + chartBackground.name()));
    }

    // --- readouts ---------------------------------------------------------------------------

    void readoutLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light scheme") << false;
        QTest::newRow("dark scheme") << true;
    }

    // A value from an unreadable field is written in an orange that reads on the readout's base
    // and stands apart from the usual text; a value of an earlier text is written fainter than
    // the usual text.
    void readoutLooks() {
        QFETCH(bool, dark);
        if (dark) {
            form.reset();
            QApplication::setPalette(DarkPalette());
            Open();
        }
        Paste(QStringLiteral("S1 8A 7F BZ\r\n"));
        Settle();
        auto* usual = Find<QLineEdit>("Text2");    // "-39.22 mA"
        auto* flagged = Find<QLineEdit>("Text3");  // "0.86 V"
        const auto inkOf = [](QLineEdit* box) {
            const QImage image = box->grab().toImage();
            const QColor base = box->palette().color(QPalette::Base);
            const QRect inside = image.rect().adjusted(3, 3, -3, -3);
            return std::pair{StrongestInk(image, inside, base), base};
        };
        const auto [usualInk, base] = inkOf(usual);
        const auto [warning, flaggedBase] = inkOf(flagged);
        QCOMPARE(flaggedBase, base);
        QVERIFY2(Contrast(warning, base) >= 4.5, qPrintable(warning.name() + " on " + base.name()));
        // Orange: red well above blue, where the usual text is grey, black or white.
        QVERIFY2(warning.red() - warning.blue() >= 100, qPrintable(warning.name()));
        QVERIFY2(std::abs(usualInk.red() - usualInk.blue()) < 40, qPrintable(usualInk.name()));

        // CLS: the same texts, fainter than before.
        QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
        Settle();
        QCOMPARE(usual->text(), QStringLiteral("-39.22 mA"));
        const QColor earlier = inkOf(usual).first;
        QVERIFY2(Contrast(earlier, base) < Contrast(usualInk, base) - 1.0,
                 qPrintable(earlier.name() + " vs " + usualInk.name() + " on " + base.name()));
        QVERIFY2(Contrast(earlier, base) >= 2.0, qPrintable(earlier.name()));
    }

    // --- record selector --------------------------------------------------------------------

    // Focus shows as a frame around the selector; the thumb is narrow and stands out from its
    // track.
    void selectorFocusAndThumb() {
        Paste(Frames(12));
        QScrollBar* bar = Selector();
        Box()->setFocus();
        QVERIFY(!bar->hasFocus());
        const QImage unfocused = bar->grab().toImage();
        bar->setFocus();
        QVERIFY(bar->hasFocus());
        const QImage focused = bar->grab().toImage();

        // The outermost ring of pixels changes all round, to a colour that stands out.
        int ring = 0;
        int changed = 0;
        double weakest = 100.0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                if (x != 0 && y != 0 && x != focused.width() - 1 && y != focused.height() - 1)
                    continue;
                ++ring;
                const QColor now = focused.pixelColor(x, y);
                const QColor before = unfocused.pixelColor(x, y);
                if (now != before) {
                    ++changed;
                    weakest =
                        std::min(weakest, Contrast(now, form->palette().color(QPalette::Window)));
                }
            }
        }
        QVERIFY2(changed >= ring * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(ring)));
        QVERIFY2(weakest >= 3.0, qPrintable(QString::number(weakest)));

        const QRect thumb = SliderPart(QStyle::SC_ScrollBarSlider);
        const QRect groove = SliderPart(QStyle::SC_ScrollBarGroove);
        QVERIFY2(
            thumb.width() * 4 <= groove.width(),
            qPrintable(QStringLiteral("thumb %1 of %2").arg(thumb.width()).arg(groove.width())));
        const QColor thumbColour = focused.pixelColor(thumb.center());
        const QPoint inTrack(groove.right() - 3, groove.center().y());
        QVERIFY(!thumb.contains(inTrack));
        const QColor trackColour = focused.pixelColor(inTrack);
        QVERIFY2(Contrast(thumbColour, trackColour) >= 3.0,
                 qPrintable(thumbColour.name() + QStringLiteral(" on ") + trackColour.name()));
    }

    // Keyboard focus on the option buttons and "CLS" shows under a light and a dark scheme: a
    // frame of pixels that changed with the focus, each at least 3:1 against the window.
    void focusShowsOnEveryControl_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void focusShowsOnEveryControl() {
        QFETCH(bool, dark);
        if (dark) {
            form.reset();
            QApplication::setPalette(DarkPalette());
            Open();
        }
        for (const char* name : {"Option1", "Option2", "Option3", "Command1"}) {
            QWidget* control = Find<QWidget>(name);
            Box()->setFocus();
            const QImage unfocused = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            const QImage focused = control->grab().toImage();
            const QColor window = control->palette().color(QPalette::Window);
            int strong = 0;
            for (int y = 0; y < focused.height(); ++y) {
                for (int x = 0; x < focused.width(); ++x) {
                    const QColor now = focused.pixelColor(x, y);
                    if (now != unfocused.pixelColor(x, y) && Contrast(now, window) >= 3.0)
                        ++strong;
                }
            }
            // At least the length of the control's longer side, drawn in a colour that shows.
            const int needed = std::max(focused.width(), focused.height());
            QVERIFY2(strong >= needed, qPrintable(QStringLiteral("%1: %2 strong pixels of %3")
                                                      .arg(QLatin1String(name))
                                                      .arg(strong)
                                                      .arg(needed)));
        }
    }

    // While the thumb is dragged a tooltip names the position it would land on; the position
    // text and readouts change only on release.
    void selectorDragTooltip() {
        Paste(Frames(12));
        QScrollBar* bar = Selector();
        const QString before = Readouts();
        const QRect thumb = SliderPart(QStyle::SC_ScrollBarSlider);
        const QRect groove = SliderPart(QStyle::SC_ScrollBarGroove);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        int x = thumb.center().x();
        while (bar->sliderPosition() < 7 && x < groove.right()) {
            x += 1;
            QTest::mouseMove(bar, QPoint(x, thumb.center().y()));
        }
        QCOMPARE(bar->sliderPosition(), 7);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("#7"));
        QCOMPARE(Readouts(), before);
        QCOMPARE(bar->value(), 1);

        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, thumb.center().y()));
        QCOMPARE(bar->value(), 7);
        QCOMPARE(Find<QLineEdit>("Text4")->text(), QStringLiteral("#7 / 12"));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // --- "CLS" ------------------------------------------------------------------------------

    // "CLS" is an edit like any other: one change, one decode, and Ctrl+Z brings the text, the
    // count and the readouts back.
    void clsUndoneWithCtrlZ() {
        const QString text = QStringLiteral("CQ CQ DE QX9ZT\r\n") + Frames(12);
        Paste(text);
        const QString pasted = Box()->toPlainText();
        const QString readouts = Readouts();
        QCOMPARE(Module1::RecordCount, 12);

        QSignalSpy changes(Box(), &QPlainTextEdit::textChanged);
        QTest::mouseClick(Find<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        QVERIFY(Box()->document()->isEmpty());
        QCOMPARE(Module1::RecordCount, 0);

        // Straight after the click, Ctrl+Z reaches the paste box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(Box()->toPlainText(), pasted);
        QCOMPARE(Module1::RecordCount, 12);
        QCOMPARE(Readouts(), readouts);
    }

    // No text is drawn under the "CLS" button, and scrolled to the end the bottom line shows
    // every character in full.
    void lastCharactersClearOfCls() {
        QPlainTextEdit* box = Box();
        auto* button = Find<QPushButton>("Command1");
        QWidget* client = button->parentWidget();
        const QRect textArea(box->viewport()->mapTo(client, QPoint(0, 0)), box->viewport()->size());
        QVERIFY2(!textArea.intersects(button->geometry()),
                 qPrintable(QStringLiteral("text from y %1 to %2, CLS from y %3")
                                .arg(textArea.top())
                                .arg(textArea.bottom())
                                .arg(button->geometry().top())));

        // A line as wide as the box, to learn how many characters fill a line.
        box->setPlainText(QString(400, u'x'));
        Settle();
        const int perLine = box->document()->firstBlock().layout()->lineAt(0).textLength();
        QVERIFY(perLine > 10);

        // Many lines, the last one filling three lines of the box to the right edge.
        for (int lines = 30; lines <= 31; ++lines) {
            QString text;
            for (int i = 0; i < lines; ++i)
                text += QStringLiteral("CQ CQ DE QX9ZT %1\n").arg(i);
            QString last;
            for (int i = 0; i < 3 * perLine; ++i)
                last += QChar(u'A' + i % 26);
            box->clear();
            Paste(text + last);
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
            Settle();

            const int end = box->document()->characterCount() - 1;
            for (int p = end - perLine; p < end; ++p) {
                const QRect cell = CharacterCell(p);
                QVERIFY2(
                    box->viewport()->rect().contains(cell),
                    qPrintable(QStringLiteral("character %1 from the end cut off").arg(end - p)));
                const QRect onClient(box->viewport()->mapTo(client, cell.topLeft()), cell.size());
                QVERIFY(!onClient.intersects(button->geometry()));
            }
        }
    }
};

QTEST_MAIN(OnScreenTest)
#include "OnScreenTest.moc"
