// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's repairs as the operator uses them, in the window's context menu, on real
// CW-decoder text (window/tests/data/cw, made by scripts/cw-decoder-text.sh): one edit, one
// undo step, one change notification each, disabled where there is nothing to do.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <cmath>

#include "Form1.h"
#include "Form1Controls.h"
#include "RecordStore.h"

namespace {

QString Sample(const char* name) {
    QFile file(QStringLiteral(KORVANTEL_CW_SAMPLES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no sample %s", name);
    return QString::fromUtf8(file.readAll());
}

// The bytes of the intact groups "S1 hh hh hh" of a text, in order, as the sender sent them.
QList<QStringList> IntactGroups(const QString& text) {
    static const QRegularExpression group(
        QStringLiteral("S1 ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2})(?![0-9A-F])"));
    QList<QStringList> groups;
    for (auto match = group.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        groups << QStringList{found.captured(1), found.captured(2), found.captured(3)};
    }
    return groups;
}

// A stored record as its three bytes, back from its values.
QStringList BytesOf(int slot) {
    const Module1::BeaconRecord& record = Module1::Records(slot);
    const auto hex = [](long value) {
        return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    };
    return {hex(std::lround(record.Value(1))),
            hex(std::lround((record.Value(2) / 1000.0 + 10.0) * 255.0 / 20.0)),
            hex(std::lround(record.Value(3) * 255.0 / 20.0))};
}

struct Window {
    Form1 form;
    Form1Controls controls{form};
    QAction* const putOnLines = form.findChild<QAction*>(QStringLiteral("MenuPutFramesOnLines"));
    QAction* const removeStart = form.findChild<QAction*>(QStringLiteral("MenuRemoveGarbledStart"));

    explicit Window(const QString& text) {
        form.show();
        controls.Text8->setPlainText(text);
        QCoreApplication::processEvents();
    }

    // Opens the paste box's context menu over a document position (by the mouse), or at the
    // text cursor (by the keyboard), and returns it.
    QMenu* OpenMenu(int position, bool keyboard = false) {
        PasteBox& box = *controls.Text8;
        QTextCursor at(box.document());
        at.setPosition(position);
        const QPoint point = box.cursorRect(at).center();
        if (keyboard) {
            box.setTextCursor(at);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, box.cursorRect().center(),
                                    box.mapToGlobal(box.cursorRect().center()));
            QCoreApplication::sendEvent(&box, &event);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                    box.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(box.viewport(), &event);
        }
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Runs an entry of a menu that OpenMenu opened, as a click on it does.
    static void Choose(QMenu* menu, QAction* action) {
        QVERIFY(menu);
        QVERIFY(menu->actions().contains(action));
        action->trigger();
        menu->close();
        QCoreApplication::processEvents();
    }

    int LineStart(int block) const {
        return controls.Text8->document()->findBlockByNumber(block).position();
    }
};

}  // namespace

class RepairTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(Window(QString()).putOnLines);
        QVERIFY(Window(QString()).removeStart);
    }

    // A decoder that never breaks lines: one frame before, every group a frame after; the
    // intact groups come out as sent, in order.
    void runOnTextSplitsIntoItsFrames_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("frames");  // groups of the text, intact or not
        QTest::newRow("noise 0.30") << "noise-0.30/run-on.txt" << 24;
        QTest::newRow("noise 0.45") << "noise-0.45/run-on.txt" << 16;
    }

    void runOnTextSplitsIntoItsFrames() {
        QFETCH(QString, sample);
        QFETCH(int, frames);
        const QString text = Sample(qPrintable(sample));
        const QList<QStringList> intact = IntactGroups(text);
        QVERIFY(intact.size() >= 12);
        Window window(text);
        QVERIFY(Module1::RecordCount <= 1);
        QSignalSpy changes(window.controls.Text8, &QPlainTextEdit::textChanged);

        QMenu* menu = window.OpenMenu(0);
        QVERIFY(window.putOnLines->isEnabled());
        Window::Choose(menu, window.putOnLines);

        QCOMPARE(changes.count(), 1);
        QCOMPARE(int(Module1::RecordCount), frames);
        QCOMPARE(window.controls.Text4->text(), QStringLiteral("#1 / %1").arg(frames));
        int slot = 1;
        for (const QStringList& group : intact) {
            while (slot <= frames && BytesOf(slot) != group)
                ++slot;
            QVERIFY2(slot <= frames, qPrintable(group.join(u' ')));
        }
        // Nothing left to split; one Ctrl+Z brings the one line back exactly.
        QVERIFY(window.OpenMenu(0));
        QVERIFY(!window.putOnLines->isEnabled());
        QApplication::activePopupWidget()->close();
        QTest::keyClick(window.controls.Text8, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.controls.Text8->toPlainText(), text);
        QCOMPARE(changes.count(), 2);
        QVERIFY(Module1::RecordCount <= 1);
    }

    // Lines decoded one by one: most starts garbled. Removing one line's garbled start makes it a
    // frame; on a frame line there is nothing to remove.
    void garbledStartIsRemoved() {
        const QString text = Sample("noise-0.30/lines.txt");
        Window window(text);
        QCOMPARE(int(Module1::RecordCount), 4);  // the lines that begin with the beacon word
        QCOMPARE(window.controls.Text8->document()->findBlockByNumber(0).text(),
                 QStringLiteral("XORVANTEL S1 67 79 A9"));
        QSignalSpy changes(window.controls.Text8, &QPlainTextEdit::textChanged);

        // A frame line: nothing to remove.
        QCOMPARE(window.controls.Text8->document()->findBlockByNumber(4).text(),
                 QStringLiteral("KORVANTEL S1 83 75 AD"));
        QMenu* menu = window.OpenMenu(window.LineStart(4) + 3);
        QVERIFY(!window.removeStart->isEnabled());
        menu->close();

        // The first line, under the mouse.
        menu = window.OpenMenu(window.LineStart(0) + 3);
        QVERIFY(window.removeStart->isEnabled());
        Window::Choose(menu, window.removeStart);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(window.controls.Text8->document()->findBlockByNumber(0).text(),
                 QStringLiteral("S1 67 79 A9"));
        QCOMPARE(int(Module1::RecordCount), 5);
        QCOMPARE(BytesOf(1), (QStringList{"67", "79", "A9"}));

        // A line opened by the keyboard: the text cursor's line.
        menu = window.OpenMenu(window.LineStart(5) + 2, true);
        QVERIFY(window.removeStart->isEnabled());
        Window::Choose(menu, window.removeStart);
        QCOMPARE(window.controls.Text8->document()->findBlockByNumber(5).text(),
                 QStringLiteral("S1 8A 7E AE"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(int(Module1::RecordCount), 6);

        // Each was one undo step.
        window.controls.Text8->undo();
        window.controls.Text8->undo();
        QCOMPARE(window.controls.Text8->toPlainText(), QString(text).remove(u'\r'));
        QCOMPARE(changes.count(), 4);
        QCOMPARE(int(Module1::RecordCount), 4);
    }

    // "Put each frame on its own line" on the garbled lines puts every group on a line of its
    // own; within a selection it touches only the selected lines.
    void framesOnLinesOfTheirOwn() {
        const QString text = Sample("noise-0.30/lines.txt");
        Window window(text);
        QTextCursor selection(window.controls.Text8->document());
        selection.setPosition(window.LineStart(0));
        selection.setPosition(window.LineStart(2), QTextCursor::KeepAnchor);  // lines 1 and 2
        window.controls.Text8->setTextCursor(selection);
        Window::Choose(window.OpenMenu(window.LineStart(0)), window.putOnLines);
        QCOMPARE(int(Module1::RecordCount), 6);
        QCOMPARE(window.controls.Text8->document()->findBlockByNumber(1).text(),
                 QStringLiteral("S1 67 79 A9"));

        window.controls.Text8->moveCursor(QTextCursor::End);
        Window::Choose(window.OpenMenu(0), window.putOnLines);
        QCOMPARE(int(Module1::RecordCount), 24);
    }

    // Clean text: nothing to repair anywhere.
    void cleanTextHasNothingToRepair() {
        Window window(Sample("noise-0.30/sent.txt"));
        QCOMPARE(int(Module1::RecordCount), 24);
        QMenu* menu = window.OpenMenu(window.LineStart(3) + 5);
        QVERIFY(menu);
        QVERIFY(!window.putOnLines->isEnabled());
        QVERIFY(!window.removeStart->isEnabled());
        // The standard entries and the copy entries stay.
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("edit-undo")) ||
                menu->actions().size() >= 8);
        QVERIFY(menu->actions().contains(
            window.form.findChild<QAction*>(QStringLiteral("MenuCopyFramesTable"))));
        menu->close();
    }
};

QTEST_MAIN(RepairTest)
#include "RepairTest.moc"
