// SPDX-License-Identifier: GPL-3.0-or-later
//
// When each frame was received, kept beside the text: lines the decoder appends carry their
// times into the frame tooltip, the copied table and the chart's time axis; text typed, pasted
// or opened from a log carries none, not even after a timed line or in a box emptied of timed
// lines; and the box's undo brings the times back with the text.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "Form1.h"
#include "Form1Controls.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "actions/FrameTable.h"
#include "actions/RepairActions.h"
#include "chart/TelemetryChartView.h"
#include "listening/PasteBoxAppender.h"
#include "marks/FrameToolTip.h"

namespace {

// 2026-12-13 10:51:00 UTC and a few seconds on.
ReceiveTime At(int seconds) {
    return ReceiveTime::Clock(
        QDateTime(QDate(2026, 12, 13), QTime(10, 51, 0), Qt::UTC).toMSecsSinceEpoch() +
        seconds * 1000);
}

const QStringList Frames = {QStringLiteral("KORVANTEL S1 8A 7F B4"),
                            QStringLiteral("KORVANTEL S1 10 20 30"),
                            QStringLiteral("KORVANTEL S1 C0 01 FE")};

}  // namespace

class ReceiveTimeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Controls> ui;

    // The "received (UTC)" cell of each stored frame, as the copied table has it.
    QStringList ReceivedCells() const {
        const QList<QStringList> cells = FrameTable::Cells(*ui->Text8->document());
        const qsizetype column = cells.front().indexOf(QStringLiteral("received (UTC)"));
        QStringList received;
        for (qsizetype row = 1; row < cells.size(); ++row)
            received.append(cells[row].value(column, QStringLiteral("(none)")));
        return received;
    }

    QString ToolTipOfLine(int line) const {
        const QTextBlock block = ui->Text8->document()->findBlockByNumber(line);
        return FrameToolTip::TextAt(*ui->Text8->document(), block.position() + 3);
    }

  private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        TestSupport::ResetStore();
        form = std::make_unique<Form1>();
        ui = std::make_unique<Form1Controls>(*form);
    }
    void cleanup() {
        ui.reset();
        form.reset();
    }

    void decodedLinesCarryTheirTimes() {
        PasteBoxAppender appender(*ui->Text8);
        appender.Append({Frames[0], QStringLiteral("CQ CQ"), Frames[1]}, {At(0), At(6), At(12)});
        // A log appended after timed lines, and a line typed below it: no time.
        appender.Append(Frames[2]);
        QTest::keyClick(ui->Text8, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(ui->Text8, Qt::Key_Return);
        QTest::keyClicks(ui->Text8, QStringLiteral("KORVANTEL S1 01 02 03"));
        QCOMPARE(Module1::RecordCount, 4);
        QCOMPARE(ReceivedCells(),
                 (QStringList{QStringLiteral("2026-12-13 10:51:00"),
                              QStringLiteral("2026-12-13 10:51:12"), QString(), QString()}));
        QVERIFY2(ToolTipOfLine(2).endsWith(QStringLiteral("\nreceived 13 Dec 2026 10:51:12 UTC")),
                 qPrintable(ToolTipOfLine(2)));
        QVERIFY2(!ToolTipOfLine(3).contains(QStringLiteral("received")),
                 qPrintable(ToolTipOfLine(3)));
        QVERIFY(!ToolTipOfLine(4).contains(QStringLiteral("received")));
        // Typed and pasted after a received line: the new lines have no time; the received line
        // keeps its own.
        QTextCursor endOfFirst(ui->Text8->document()->firstBlock());
        endOfFirst.movePosition(QTextCursor::EndOfBlock);
        ui->Text8->setTextCursor(endOfFirst);
        QTest::keyClick(ui->Text8, Qt::Key_Return);
        QTest::keyClicks(ui->Text8, QStringLiteral("KORVANTEL S1 04 05 06"));
        ui->Text8->setTextCursor(endOfFirst);
        QApplication::clipboard()->setText(QStringLiteral("\r\nKORVANTEL S1 07 08 09\r\nCQ"));
        ui->Text8->paste();
        QCOMPARE(Module1::RecordCount, 6);
        QCOMPARE(ReceivedCells(),
                 (QStringList{QStringLiteral("2026-12-13 10:51:00"), QString(), QString(),
                              QStringLiteral("2026-12-13 10:51:12"), QString(), QString()}));
        // Frames without a time: no time axis to offer.
        QVERIFY(!ui->MSChart1->TimeAxisAction()->isEnabled());
    }

    // Lines opened by the operator before, over and after a received line: the new ones have
    // no time, the received ones keep theirs.
    void editsAroundAReceivedLine_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("received");
        const QString none;
        const QString t0 = QStringLiteral("2026-12-13 10:51:00");
        const QString t12 = QStringLiteral("2026-12-13 10:51:12");
        QTest::newRow("Return at its start, a frame typed above")
            << "return" << QStringList{none, t0, t12};
        QTest::newRow("a frame pasted at its start")
            << "paste at start" << QStringList{none, t0, t12};
        QTest::newRow("a frame pasted at its end") << "paste at end" << QStringList{t0, none, t12};
        QTest::newRow("pasted over it") << "paste over" << QStringList{none, t12};
    }
    void editsAroundAReceivedLine() {
        QFETCH(QString, edit);
        QFETCH(QStringList, received);
        PasteBoxAppender(*ui->Text8).Append({Frames[0], Frames[1]}, {At(0), At(12)});
        QTextCursor cursor(ui->Text8->document()->firstBlock());
        if (edit == QStringLiteral("paste at end"))
            cursor.movePosition(QTextCursor::EndOfBlock);
        if (edit == QStringLiteral("paste over"))
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        ui->Text8->setTextCursor(cursor);
        if (edit == QStringLiteral("return")) {
            QTest::keyClick(ui->Text8, Qt::Key_Return);
            QTest::keyClick(ui->Text8, Qt::Key_Up);
            QTest::keyClicks(ui->Text8, Frames[2]);
        } else {
            const QString pasted =
                edit == QStringLiteral("paste at end")     ? QStringLiteral("\r\n") + Frames[2]
                : edit == QStringLiteral("paste at start") ? Frames[2] + QStringLiteral("\n")
                                                           : Frames[2] + QStringLiteral("\nCQ");
            QApplication::clipboard()->setText(pasted);
            ui->Text8->paste();
        }
        QCOMPARE(ReceivedCells(), received);
    }

    // "Put each frame on its own line" over several received run-on lines: each frame keeps the
    // time of the line it came from.
    void framesPutOnLinesKeepTheirLinesTimes() {
        PasteBoxAppender(*ui->Text8)
            .Append({Frames[0] + u' ' + Frames[1], QStringLiteral("CQ CQ"),
                     Frames[2] + u' ' + Frames[0]},
                    {At(0), At(6), At(12)});
        ui->Text8->selectAll();
        RepairActions::PutFramesOnLines(*ui->Text8);
        QCOMPARE(ui->Text8->document()->blockCount(), 5);
        const QString t0 = QStringLiteral("2026-12-13 10:51:00");
        const QString t12 = QStringLiteral("2026-12-13 10:51:12");
        QCOMPARE(ReceivedCells(), (QStringList{t0, t0, t12, t12}));
    }

    void timesComeBackWithUndo() {
        PasteBoxAppender appender(*ui->Text8);
        appender.Append(Frames, {At(0), At(30), At(90)});
        QVERIFY(ui->MSChart1->TimeAxisAction()->isEnabled());
        ui->MSChart1->TimeAxisAction()->setChecked(true);
        ui->MSChart1->Flush();
        QVERIFY(ui->MSChart1->TimeOnXAxis());

        // "Start a new pass": the box empties; a frame typed into it has no time.
        appender.Clear();
        QTest::keyClicks(ui->Text8, Frames[0]);
        QCOMPARE(ReceivedCells(), QStringList{QString()});
        QVERIFY(!ui->MSChart1->TimeAxisAction()->isEnabled());
        ui->MSChart1->Flush();
        QVERIFY(!ui->MSChart1->TimeOnXAxis());

        // Undone, typing and all: the timed lines are back with their times, and so is the axis.
        while (ui->Text8->document()->isUndoAvailable() &&
               ui->Text8->toPlainText() != Frames.join(u'\n'))
            ui->Text8->undo();
        QCOMPARE(ui->Text8->toPlainText(), Frames.join(u'\n'));
        QCOMPARE(ReceivedCells(), (QStringList{QStringLiteral("2026-12-13 10:51:00"),
                                               QStringLiteral("2026-12-13 10:51:30"),
                                               QStringLiteral("2026-12-13 10:52:30")}));
        ui->MSChart1->Flush();
        QVERIFY(ui->MSChart1->TimeOnXAxis());

        // The clear button empties the box the same way.
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        QTest::keyClicks(ui->Text8, Frames[1]);
        QCOMPARE(ReceivedCells(), QStringList{QString()});
    }

    void recordingTimes() {
        PasteBoxAppender appender(*ui->Text8);
        appender.Append({Frames[0], Frames[1]},
                        {ReceiveTime::IntoRecording(83.46), ReceiveTime::IntoRecording(3725.0)});
        QCOMPARE(ReceivedCells(),
                 (QStringList{QStringLiteral("+0:01:23.4"), QStringLiteral("+1:02:05.0")}));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(ToolTipOfLine(0).endsWith(QStringLiteral("\nreceived 1:23,4 into the recording")),
                 qPrintable(ToolTipOfLine(0)));
    }
};

QTEST_MAIN(ReceiveTimeTest)
#include "ReceiveTimeTest.moc"
