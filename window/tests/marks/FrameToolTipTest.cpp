// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame tooltip of the paste box: a frame line's slot and values, with and without the
// marks, and shown on screen on frame lines only. The boxes decode their text on every change,
// as the window's does.
#include <QHelpEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include "BeaconDecoder.h"
#include "Utf16View.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"

namespace {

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

// Decodes the box's text on every change, as the window does: the tooltip reads the store.
void DecodeOnChange(QPlainTextEdit& box) {
    QObject::connect(&box, &QPlainTextEdit::textChanged, &box, [&box] {
        Module1::DecodeDisplayedText(Utf16View(box.document()->toRawText()));
    });
}

int PositionOf(const QTextDocument& document, const QString& line) {
    return document.find(line).selectionStart();
}

}  // namespace

class FrameToolTipTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void namesTheSlotAndTheValues_data() {
        QTest::addColumn<bool>("withMarks");
        QTest::newRow("with marks") << true;
        QTest::newRow("without marks") << false;
    }

    void namesTheSlotAndTheValues() {
        QFETCH(bool, withMarks);
        QPlainTextEdit box;
        DecodeOnChange(box);
        if (withMarks)
            new PasteBoxMarks(&box);
        box.setPlainText(FramesText(140));
        QCoreApplication::processEvents();

        struct TipCase {
            const char* line;  // a line of FramesText(140)
            const char* tip;
        };
        const TipCase cases[] = {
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
            const int at = PositionOf(document, QString::fromLatin1(c.line));
            QVERIFY2(at >= 0, c.line);
            QCOMPARE(FrameToolTip::TextAt(document, at), QString::fromLatin1(c.tip));
            QCOMPARE(FrameToolTip::TextAt(document, at + 10), QString::fromLatin1(c.tip));
        }

        // A frame typed at the top moves every later frame one slot on.
        QTextCursor top(box.document());
        top.insertText(QStringLiteral("s1 8a 7f b4 cut\n"));
        QCOMPARE(FrameToolTip::TextAt(document, 0),
                 QStringLiteral("#1: RSSI 138, -39.22 mA, 14.12 V"));
        QCOMPARE(
            FrameToolTip::TextAt(document, PositionOf(document, QStringLiteral("S1 05 7F B4"))),
            QStringLiteral("#6: RSSI 5, -39.22 mA, 14.12 V"));
        QCOMPARE(
            FrameToolTip::TextAt(document, PositionOf(document, QStringLiteral("S1 64 7F B4"))),
            QStringLiteral("frame 101, not stored (store holds 100)"));
    }

    void namesUnreadableFields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tip");
        QTest::newRow("spaced") << "KORVANTEL S 1 8 A 7F B 4"
                                << "#1: RSSI 138, -39.22 mA, 14.12 V";
        QTest::newRow("touching") << "s18a7fb4"
                                  << "#1: RSSI 138, -39.22 mA, 14.12 V";
        QTest::newRow("garbled") << "S1 8A 7F BZ"
                                 << "#1: RSSI 138, -39.22 mA, 0.86 V\n"
                                    R"(Battery voltage field "BZ" unreadable, read as 11)";
        QTest::newRow("word inside a field")
            << "S1 8A 7KORVANTELG B4"
            << "#1: RSSI 138, -9450.98 mA, 14.12 V\n"
               R"(Battery current field "7G" unreadable, read as 7)";
        QTest::newRow("short, then missing")
            << "S1 8A 7"
            << "#1: RSSI 138, -9450.98 mA, 0.00 V\n"
               R"(Battery current field "7" unreadable, read as 7)"
               "\nBattery voltage field missing, unreadable, read as 0";
        QTest::newRow("tag alone") << "S1"
                                   << "#1: RSSI 0, -10000.00 mA, 0.00 V\n"
                                      "RSSI field missing, unreadable, read as 0\n"
                                      "Battery current field missing, unreadable, read as 0\n"
                                      "Battery voltage field missing, unreadable, read as 0";
    }

    // A frame line's tooltip names each field that did not read whole, quoted as received.
    void namesUnreadableFields() {
        QFETCH(QString, line);
        QFETCH(QString, tip);
        QTextDocument document(line);
        Module1::DecodeDisplayedText(Utf16View(document.toRawText()));
        QCOMPARE(FrameToolTip::TextAt(document, 0), tip);
    }

    void showsOnFrameLinesOnly() {
        QPlainTextEdit box;
        box.resize(400, 300);
        DecodeOnChange(box);
        new PasteBoxMarks(&box);
        FrameToolTip::Install(&box);
        box.setPlainText(QStringLiteral("CQ CQ DE DL1ABC\nKORVANTEL S1 8A 7F B4 12\nS1"));
        box.show();
        QCoreApplication::processEvents();

        const auto tipAt = [&box](const QTextCursor& cursor) {
            QToolTip::hideText();  // takes effect a moment later
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(an earlier tooltip stayed)");
            const QPoint point = box.cursorRect(cursor).center();
            QHelpEvent event(QEvent::ToolTip, point, box.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(box.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QTextBlock frame = box.document()->findBlockByNumber(1);
        QCOMPARE(tipAt(QTextCursor(frame)), QStringLiteral("#1: RSSI 138, -39.22 mA, 14.12 V"));
        QCOMPARE(tipAt(QTextCursor(box.document()->lastBlock())),
                 QStringLiteral("#2: RSSI 0, -10000.00 mA, 0.00 V\n"
                                "RSSI field missing, unreadable, read as 0\n"
                                "Battery current field missing, unreadable, read as 0\n"
                                "Battery voltage field missing, unreadable, read as 0"));
        QCOMPARE(tipAt(QTextCursor(box.document()->firstBlock())), QString());

        // Below the last line there is no text to rest on.
        const QPoint below =
            box.cursorRect(QTextCursor(box.document()->lastBlock())).center() + QPoint(0, 100);
        QCOMPARE(FrameToolTip::TextAtPoint(box, below), QString());
    }
};

QTEST_MAIN(FrameToolTipTest)
#include "FrameToolTipTest.moc"
