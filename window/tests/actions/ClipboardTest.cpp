// SPDX-License-Identifier: GPL-3.0-or-later
//
// The clipboard entries through the real window: "Copy frames as table" and "Copy chart as
// image", chosen from the paste box's and the chart's context menus as a user chooses them, and
// what lands on the clipboard read back as a spreadsheet or an image viewer would read it.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Form1.h"
#include "PasteBox.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "chart/TelemetryChartView.h"

namespace {

// Twelve frames as a CW decoder may write them, each with the unreadable fields the table must
// name, among lines that are no frames. Line breaks of every kind the box takes; frame 12
// shares a text block with frame 11 (a U+2028 line separator, as a paste of some programs'
// text gives).
struct KnownFrame {
    const char16_t* line;
    const char16_t* unreadable;
};

const KnownFrame Known[] = {
    {u"KORVANTEL S1 8A 7F B4", u""},
    {u"S1 00 00 00", u""},
    {u"s1 ff ff ff", u""},
    {u"KORVANTEL  S1  10 2 0 30", u""},
    {u"S1 8A 7F BZ", u"Battery voltage \"BZ\""},
    // A tab is no separator of fields: the frame is out of place.
    {u"S1 01 02 03\tQSL 73",
     u"RSSI \"01\" out of place, Battery current \"02\" out of place, Battery voltage \"03\" out "
     u"of place"},
    // "A7" begins inside a field: the fields are out of place.
    {u"S1 8 A7 FB",
     u"RSSI \"8A\" out of place, Battery current \"7F\" out of place, Battery voltage \"B\" out of "
     u"place"},
    {u"S1 80", u"Battery current \"\", Battery voltage \"\""},
    {u"KORVANTEL S1 7g 80 80", u"RSSI \"7g\""},
    {u"S1 3c 9d e1 korvantel", u""},
    {u"S1 F0 0F 55", u""},
    // A tab in a field starts no new cell (and puts the fields out of place).
    {u"S1 12 34 5\t6",
     u"RSSI \"12\" out of place, Battery current \"34\" out of place, Battery voltage \"5 \" out "
     u"of "
     u"place"},
};

QString KnownText() {
    auto line = [](int i) { return QString::fromUtf16(Known[i].line); };
    QString text = QStringLiteral("CQ CQ DE QX9ZT\r\n");
    for (int i = 0; i < 10; ++i) {
        text += line(i) + (i % 3 == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
        if (i == 4)
            text += QStringLiteral("S2 11 22 33\r\nX S1 11 22 33\r\n\r\n");
    }
    return text + line(10) + QChar(0x2028) + line(11) + QStringLiteral("\r\nQRT\r\n");
}

// Frame i of a long paste: RSSI i modulo 256.
QString ManyFrames(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("S1 %1 80 B4\n").arg(i % 256, 2, 16, QLatin1Char('0'));
    return text;
}

const QStringList Header = {QStringLiteral("frame"),
                            QStringLiteral("RSSI"),
                            QStringLiteral("Battery current (mA)"),
                            QStringLiteral("Battery voltage (V)"),
                            QStringLiteral("unreadable fields"),
                            QStringLiteral("received (UTC)"),
                            QStringLiteral("line as received")};

// Tab-separated text as a spreadsheet reads it: a row per line, a cell per tab.
QList<QStringList> ParsePlain(const QString& text) {
    QList<QStringList> rows;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;  // after the last row's line feed
        rows << lines[i].split(u'\t');
    }
    return rows;
}

// The cells of the first table in an HTML text, as Qt's HTML reader takes them in.
QList<QStringList> ParseHtml(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    QList<QStringList> rows;
    if (!table)
        return rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            row << cursor.selectedText();
        }
        // A row shorter than the header has empty cells at its end in an HTML table.
        while (r > 0 && row.size() > Header.size() && row.last().isEmpty())
            row.removeLast();
        rows << row;
    }
    return rows;
}

// A stored value through 15 significant digits, as the C library rounds and reads it.
double Through15Digits(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

}  // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    PasteBox* box = nullptr;
    TelemetryChartView* chart = nullptr;
    QAction* copyTable = nullptr;
    QAction* copyImage = nullptr;

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // The paste box's context menu, opened from the keyboard with Shift+F10.
    QMenu* PasteBoxMenu() {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
        return OpenMenu();
    }

    // A right click on a point of a widget, through the window, with the mouse pointer there.
    void RightClick(QWidget* widget, QPoint at) {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, widget->mapTo(form.get(), at));
    }

    // The chart's context menu, opened by a right click on it.
    QMenu* ChartMenu() {
        RightClick(chart->viewport(), chart->viewport()->rect().center());
        return OpenMenu();
    }

    // Clicks an entry of an open menu, as the user does.
    static void Choose(QMenu* menu, QAction* action) {
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(action));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    static const QMimeData& Copied() { return *QGuiApplication::clipboard()->mimeData(); }

  private slots:
    void init() {
        TestSupport::ResetStore();  // the store as the program starts with it
        QLocale::setDefault(QLocale::c());
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        box = form->findChild<PasteBox*>(QStringLiteral("Text8"));
        chart = form->findChild<TelemetryChartView*>(QStringLiteral("MSChart1"));
        copyTable = form->findChild<QAction*>(QStringLiteral("MenuCopyFramesTable"));
        copyImage = form->findChild<QAction*>(QStringLiteral("MenuCopyChartImage"));
        QVERIFY(box && chart && copyTable && copyImage);
    }

    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        form.reset();
    }

    // Both menus offer both entries; the paste box's keeps its own entries first, and opens
    // from the keyboard (Shift+F10, the context-menu key) and the mouse.
    void menus() {
        QCOMPARE(copyTable->text(), QStringLiteral("Copy frames as table"));
        QCOMPARE(copyImage->text(), QStringLiteral("Copy chart as image"));
        const auto ours = QList<QAction*>{copyTable, copyImage};
        auto checkPasteBoxMenu = [&](QMenu* menu) {
            QVERIFY(menu);
            const QList<QAction*> actions = menu->actions();
            QVERIFY(actions.size() > 4);
            QCOMPARE(actions.mid(actions.size() - 2), ours);
            QCOMPARE(actions[actions.size() - 3]->objectName(),
                     QStringLiteral("MenuChartTimeAxis"));
            QVERIFY(actions[actions.size() - 4]->isSeparator());
            bool paste = false;
            for (QAction* action : actions)
                paste = paste || action->text().remove(u'&').startsWith(QStringLiteral("Paste"));
            QVERIFY2(paste, "the paste box's own entries are kept");
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        RightClick(box->viewport(), QPoint(40, 10));
        checkPasteBoxMenu(OpenMenu());
        if (QTest::currentTestFailed())
            return;
        checkPasteBoxMenu(PasteBoxMenu());
        if (QTest::currentTestFailed())
            return;

        // The context-menu key: the keyboard's context menu event reaches the focused box.
        box->setFocus();
        const QPoint cursor = box->cursorRect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, cursor, box->mapToGlobal(cursor));
        QApplication::sendEvent(box, &key);
        checkPasteBoxMenu(OpenMenu());
        if (QTest::currentTestFailed())
            return;

        // The chart's menu: the copies, then the choice of its x axis.
        QMenu* menu = ChartMenu();
        QVERIFY(menu);
        const QList<QAction*> chartEntries = menu->actions();
        QCOMPARE(chartEntries.mid(0, 2), ours);
        QCOMPARE(chartEntries.size(), 4);
        QVERIFY(chartEntries[2]->isSeparator());
        QCOMPARE(chartEntries[3]->objectName(), QStringLiteral("MenuChartTimeAxis"));
        menu->close();
    }

    // Disabled until the first frame is decoded, however the entries are reached; then they
    // stay enabled, also after a decode without frames.
    void disabledBeforeTheFirstFrame() {
        QVERIFY(!copyTable->isEnabled());
        QVERIFY(!copyImage->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QMenu* menu = PasteBoxMenu();
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copyTable).center());
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("S"));  // a decode that finds no frame
        QCOMPARE(Module1::RecordCount, 0);
        QVERIFY(!copyTable->isEnabled());
        QVERIFY(!copyImage->isEnabled());

        QTest::keyClicks(box, QStringLiteral("1 8A 7F B4"));
        QCOMPARE(Module1::RecordCount, 1);
        QVERIFY(copyTable->isEnabled());
        QVERIFY(copyImage->isEnabled());

        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QCOMPARE(Module1::RecordCount, 0);
        QVERIFY(copyTable->isEnabled());
        QVERIFY(copyImage->isEnabled());
    }

    void table_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("decimal");
        QTest::newRow("C") << QLocale::c() << QChar(u'.');
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << QChar(u',');
    }

    // Twelve known frames copied from the paste box's menu: every value reads back exactly as
    // the stored value through 15 significant digits, in the user's decimal separator and with
    // no grouping; the unreadable fields are named and each frame's line is there as received.
    // The HTML flavour holds the same cells.
    void table() {
        QFETCH(QLocale, locale);
        QFETCH(QChar, decimal);
        QLocale::setDefault(locale);
        Paste(KnownText());
        QCOMPARE(Module1::RecordCount, 12);
        Choose(PasteBoxMenu(), copyTable);

        const QList<QStringList> rows = ParsePlain(Copied().text());
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows[0], Header);
        const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\%1[0-9]+)?$").arg(decimal));
        bool fraction = false;
        for (int frame = 1; frame <= 12; ++frame) {
            const QStringList& row = rows[frame];
            QCOMPARE(row.size(), Header.size());
            QCOMPARE(row[0], QString::number(frame));
            for (int q = 1; q <= 3; ++q) {
                QVERIFY2(number.match(row[q]).hasMatch(), qPrintable(row[q]));
                fraction = fraction || row[q].contains(decimal);
                QString cText = row[q];
                bool read = false;
                const double value = cText.replace(decimal, u'.').toDouble(&read);
                QVERIFY(read);
                const double stored = Module1::Records(frame).Value(q);
                QCOMPARE(Bits(value), Bits(Through15Digits(stored)));
            }
            const KnownFrame& known = Known[frame - 1];
            QCOMPARE(row[4], QString::fromUtf16(known.unreadable));
            QCOMPARE(row[5], QString());  // pasted, not received: no time
            QCOMPARE(row[6], QString::fromUtf16(known.line).replace(u'\t', u' '));
        }
        QVERIFY(fraction);
        // Frame 1, bytes 8A 7F B4, in full.
        const QString frame1 = QStringLiteral("138 -39.2156862745097 14.1176470588235");
        QCOMPARE(rows[1].mid(1, 3), QString(frame1).replace(u'.', decimal).split(u' '));

        QVERIFY(Copied().hasHtml());
        QCOMPARE(ParseHtml(Copied().html()), rows);
    }

    // A text of more frames than the store holds: the header says how many were found and that
    // the first 100 are listed, in a cell after the last column's name.
    void moreFramesThanTheStoreHolds() {
        Paste(ManyFrames(137));
        QCOMPARE(Module1::RecordCount, 100);
        Choose(PasteBoxMenu(), copyTable);
        const QList<QStringList> rows = ParsePlain(Copied().text());
        QCOMPARE(rows.size(), 101);
        QCOMPARE(rows[0], QStringList(Header) << "137 frames found; the first 100 are listed");
        QCOMPARE(rows[100][0], QStringLiteral("100"));
        QCOMPARE(rows[100][1], QStringLiteral("100"));
        QCOMPARE(rows[100][6], QStringLiteral("S1 64 80 B4"));
        QCOMPARE(ParseHtml(Copied().html()), rows);
    }

    // After a decode without frames the table is its header alone; the chart keeps its last
    // plot, so its picture still copies.
    void noFramesLeavesTheHeader() {
        Paste(KnownText());
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QCOMPARE(Module1::RecordCount, 0);
        Choose(ChartMenu(), copyTable);
        QCOMPARE(Copied().text(), Header.join(u'\t') + u'\n');
        QCOMPARE(ParseHtml(Copied().html()), QList<QStringList>{Header});

        Choose(ChartMenu(), copyImage);
        QVERIFY(Copied().hasFormat(QStringLiteral("image/png")));
    }

    // The chart's picture: PNG, the chart's width times the screen's device pixel ratio, a title
    // band above the chart as drawn (its line's colour among many others).
    void image() {
        Paste(KnownText());
        Choose(ChartMenu(), copyImage);
        QVERIFY(Copied().hasFormat(QStringLiteral("image/png")));
        QImage image;
        QVERIFY(image.loadFromData(Copied().data(QStringLiteral("image/png")), "PNG"));

        const qreal ratio = chart->devicePixelRatioF();
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2"))
            QCOMPARE(ratio, 2.0);
        QCOMPARE(image.width(), qRound(chart->width() * ratio));
        QVERIFY(image.height() > chart->height() * ratio);

        const auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().at(0));
        const QRgb lineColour = line->pen().color().rgb();
        QSet<QRgb> colours;
        qsizetype linePixels = 0;
        const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb pixel = pixels.pixel(x, y);
                colours.insert(pixel);
                linePixels += pixel == lineColour;
            }
        }
        QVERIFY2(colours.size() >= 16, qPrintable(QString::number(colours.size())));
        QVERIFY2(linePixels >= 12 * ratio * ratio, qPrintable(QString::number(linePixels)));
    }
};

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
