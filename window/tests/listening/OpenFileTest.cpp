// SPDX-License-Identifier: GPL-3.0-or-later
//
// Files opened into the window as the operator opens them (File -> Open's handler, a drop, the
// command line all end in Form1::Open): text logs in every encoding and line break, each bad
// file with its message and the text untouched, recordings decoded on the worker thread with
// their lines appended, a recording without a beacon, a broken one, a cancelled one; the Listen
// menu without an audio server; and lines appended while the operator reads elsewhere in the
// box.
#include <sys/stat.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "Form1.h"
#include "Form1Controls.h"
#include "KeyedAudio.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "listening/Listening.h"
#include "listening/ListeningStrip.h"
#include "listening/OpenedFile.h"
#include "listening/PasteBoxAppender.h"
#include "listening/Waterfall.h"

namespace {

const std::vector<std::string> Beacon = {"KORVANTEL S1 8A 7F B4", "CQ CQ DE QX9ZT",
                                         "KORVANTEL S1 10 20 30", "KORVANTEL S1 C0 01 FE"};

QStringList Lines(const QPlainTextEdit& box) {
    return box.toPlainText().split(QLatin1Char('\n'));
}

}  // namespace

class OpenFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Controls> ui;
    Listening* listening = nullptr;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Opens a recording and waits for its decode to end.
    bool Decode(const QString& path) {
        QSignalSpy ended(listening, &Listening::Ended);
        form->Open(path);
        return ended.wait(20000);
    }

    ListeningStrip* Strip() const { return form->findChild<ListeningStrip*>(); }

  private slots:
    void initTestCase() {
        // No audio server: these tests listen to nothing, and the Listen menu says so.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    }

    void init() {
        TestSupport::ResetStore();
        form = std::make_unique<Form1>();
        ui = std::make_unique<Form1Controls>(*form);
        listening = form->findChild<Listening*>();
        QVERIFY(listening);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ui->Text8->setPlainText(QStringLiteral("CQ CQ"));
    }
    void cleanup() {
        ui.reset();
        form.reset();
    }

    void textLogs_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QStringList frameAndCall = {QStringLiteral("KORVANTEL S1 8A 7F B4"),
                                          QStringLiteral("DE QX9ZT \u00c4\u00d6"), QString()};
        QTest::newRow("UTF-8, CR LF")
            << QByteArray("KORVANTEL S1 8A 7F B4\r\nDE QX9ZT \xc3\x84\xc3\x96\r\n") << frameAndCall;
        QTest::newRow("UTF-8 with BOM, LF")
            << QByteArray("\xef\xbb\xbfKORVANTEL S1 8A 7F B4\nDE QX9ZT \xc3\x84\xc3\x96\n")
            << frameAndCall;
        QTest::newRow("Latin-1, CR")
            << QByteArray("KORVANTEL S1 8A 7F B4\rDE QX9ZT \xc4\xd6\r") << frameAndCall;
        QTest::newRow("mixed breaks, no last break")
            << QByteArray("A\r\nKORVANTEL S1 8A 7F B4\nB\rC")
            << QStringList{QStringLiteral("A"), QStringLiteral("KORVANTEL S1 8A 7F B4"),
                           QStringLiteral("B"), QStringLiteral("C")};
        // Characters the document keeps for itself would split the line.
        QTest::newRow("reserved characters")
            << QByteArray("KORVANTEL S1 8A 7F B4 \xef\xb7\x90\n")
            << QStringList{QStringLiteral("KORVANTEL S1 8A 7F B4 \ufffd"), QString()};
    }

    // A log lands below the text already there, on lines of its own, as one edit: one decode of
    // its frames, and one Ctrl+Z gives the box back as it was.
    void textLogs() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = Write(QStringLiteral("pass.log"), bytes);
        QSignalSpy changes(ui->Text8, &QPlainTextEdit::textChanged);
        form->Open(path);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Lines(*ui->Text8), QStringList{QStringLiteral("CQ CQ")} + lines);
        QCOMPARE(Module1::FramesFound, 1);
        QVERIFY(listening->Message().isEmpty());
        QVERIFY(Strip()->isHidden());
        ui->Text8->undo();
        QCOMPARE(ui->Text8->toPlainText(), QStringLiteral("CQ CQ"));
    }

    void badFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("gone.log") << QByteArray()
                                 << "Cannot read gone.log";
        QTest::newRow("empty") << QStringLiteral("empty.log") << QByteArray("")
                               << "empty.log is empty";
        QTest::newRow("binary") << QStringLiteral("program")
                                << QByteArray(
                                       "\x7f"
                                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                       16)
                                << "program is neither a text log nor a recording";
        QTest::newRow("huge") << QStringLiteral("huge.log")
                              << QByteArray(OpenedFile::MaxTextBytes + 1, 'S')
                              << "huge.log is too large";
        QTest::newRow("folder") << QStringLiteral("folder") << QByteArray() << "folder is a folder";
        QTest::newRow("pipe") << QStringLiteral("pipe") << QByteArray()
                              << "pipe is a pipe or a device";
    }

    // Each says what is wrong in the window, and the text and its undo stay as they were.
    void badFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QString path = dir.filePath(name);
        if (name == QStringLiteral("folder"))
            QVERIFY(QDir(dir.path()).mkpath(name));
        else if (name == QStringLiteral("pipe"))  // no writer: reading it would wait for ever
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (name != QStringLiteral("gone.log"))
            path = Write(name, bytes);
        const QSize before = form->size();
        QSignalSpy changes(ui->Text8, &QPlainTextEdit::textChanged);
        form->Open(path);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(ui->Text8->toPlainText(), QStringLiteral("CQ CQ"));
        QVERIFY2(listening->Message().startsWith(message), qPrintable(listening->Message()));
        // The message shows in the strip below the controls, which the window grows by.
        QVERIFY(!Strip()->isHidden());
        QTRY_COMPARE(form->size(), before + QSize(0, ListeningStrip::Height));
        QCOMPARE(Strip()->findChild<QLabel*>(QStringLiteral("ListeningMessage"))->text(),
                 listening->Message());
        QTest::mouseClick(Strip()->findChild<QPushButton*>(QStringLiteral("DismissMessage")),
                          Qt::LeftButton);
        QVERIFY(Strip()->isHidden());
        QTRY_COMPARE(form->size(), before);
    }

    // A recording's lines arrive in the box as the decoder completes them, below the text there;
    // while they arrive, the chart keeps the quantity the operator chose.
    void recording_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("WAV") << QStringLiteral("pass.wav");
        QTest::newRow("FLAC") << QStringLiteral("pass.flac");
        QTest::newRow("OGG") << QStringLiteral("pass.ogg");
    }
    void recording() {
        QFETCH(QString, name);
        const QString path = dir.filePath(name);
        QVERIFY(KeyedAudio::WriteRecording(path, Beacon));
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QVERIFY(Decode(path));
        QStringList expected{QStringLiteral("CQ CQ")};
        for (const std::string& line : Beacon)
            expected.append(QString::fromStdString(line));
        QCOMPARE(Lines(*ui->Text8), expected);
        QCOMPARE(Module1::RecordCount, 3);
        // Each frame keeps when its line began in the recording: the frames are lines 1, 3, 4.
        const cw::keyer::Recording keyed = cw::keyer::Key(Beacon, KeyedAudio::Quick());
        for (const auto& [slot, line] : {std::pair{1, 0}, std::pair{2, 2}, std::pair{3, 3}}) {
            const ReceiveTime time = ReceiveTime::OfFrame(*ui->Text8->document(), slot);
            QCOMPARE(time.kind(), ReceiveTime::Kind::Recording);
            QVERIFY2(std::abs(time.Seconds() - keyed.lines[line].seconds) < 0.1,
                     qPrintable(QString::number(time.Seconds())));
        }
        QCOMPARE(ui->Frame1->title(), ui->Option3->text());
        QVERIFY2(listening->Message().isEmpty(), qPrintable(listening->Message()));
        QVERIFY(!listening->Active());
        QVERIFY(Strip()->isHidden());
        // Lines arrive as edits of their own: Ctrl+Z takes back the last of them alone.
        ui->Text8->undo();
        const QStringList undone = Lines(*ui->Text8);
        QVERIFY(undone.size() > 1 && undone.size() < expected.size());
        QCOMPARE(undone, expected.mid(0, undone.size()));
    }

    // Two stations at once: the decoder takes the louder, until the operator clicks the other
    // trace on the waterfall; from then on it follows that one, also in the middle of a
    // recording's decode.
    void clickedTraceIsFollowed() {
        cw::keyer::Settings beacon = KeyedAudio::Quick();
        beacon.toneHz = 600.0;
        beacon.snrDb = 10.0;
        cw::keyer::Settings other = KeyedAudio::Quick();
        other.toneHz = 1000.0;
        other.seed = 11;
        std::vector<float> samples = cw::keyer::Key({Beacon[0]}, beacon).samples;
        const std::vector<float> loud = cw::keyer::Key({"CQ CQ DE QX9ZT QX9ZT K"}, other).samples;
        samples.resize(std::max(samples.size(), loud.size()), 0.0F);
        for (std::size_t i = 0; i < loud.size(); ++i)
            samples[i] = (samples[i] + loud[i]) / 2.0F;
        const QString path = dir.filePath(QStringLiteral("two.wav"));
        QVERIFY(KeyedAudio::WriteSamples(path, samples, beacon.sampleRate));

        QVERIFY(Decode(path));
        QCOMPARE(Module1::FramesFound, 0);

        QSignalSpy ended(listening, &Listening::Ended);
        form->Open(path);
        QVERIFY(listening->Active());
        emit Strip()->waterfall()->Clicked(610.0);
        QVERIFY(ended.wait(20000));
        QCOMPARE(Lines(*ui->Text8).last(), QString::fromStdString(Beacon[0]));
        QCOMPARE(Module1::FramesFound, 1);
    }

    // Lines decoded while the box has undone edits to redo wait, rather than throw the undone
    // edits away; they come in when the operator redoes or edits.
    void linesWaitWhileThereIsSomethingToRedo() {
        const QString path = dir.filePath(QStringLiteral("pass.wav"));
        QVERIFY(KeyedAudio::WriteRecording(path, Beacon));
        ui->Text8->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui->Text8, QStringLiteral(" DE QX9ZT"));
        ui->Text8->undo();
        QVERIFY(ui->Text8->document()->isRedoAvailable());
        QVERIFY(Decode(path));
        QCOMPARE(ui->Text8->toPlainText(), QStringLiteral("CQ CQ"));
        QVERIFY2(listening->Message().startsWith(QStringLiteral("4 decoded lines wait")),
                 qPrintable(listening->Message()));
        ui->Text8->redo();
        QStringList expected{QStringLiteral("CQ CQ DE QX9ZT")};
        for (const std::string& line : Beacon)
            expected.append(QString::fromStdString(line));
        QTRY_COMPARE(Lines(*ui->Text8), expected);
        QCOMPARE(Module1::RecordCount, 3);
        QVERIFY(listening->Message().isEmpty());
    }

    void recordingWithoutBeacon() {
        const QString path = dir.filePath(QStringLiteral("chatter.wav"));
        QVERIFY(KeyedAudio::WriteRecording(path, {"CQ CQ DE QX9ZT", "TEST K"}));
        QVERIFY(Decode(path));
        QVERIFY2(listening->Message().startsWith(QStringLiteral("No beacon in chatter.wav")),
                 qPrintable(listening->Message()));
        QCOMPARE(Lines(*ui->Text8).size(), 3);
        QVERIFY(!Strip()->isHidden());
    }

    void brokenRecording() {
        const QString path =
            Write(QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
        QVERIFY(Decode(path));
        QVERIFY2(listening->Message().startsWith(QStringLiteral("Cannot decode broken.wav")),
                 qPrintable(listening->Message()));
        QCOMPARE(ui->Text8->toPlainText(), QStringLiteral("CQ CQ"));
    }

    // Cancel ends the decode; the lines decoded so far stay, and the window says so.
    void cancelledRecording() {
        const QString path = dir.filePath(QStringLiteral("long.wav"));
        std::vector<std::string> lines(12, "KORVANTEL S1 8A 7F B4");
        QVERIFY(KeyedAudio::WriteRecording(path, lines));
        QSignalSpy ended(listening, &Listening::Ended);
        form->Open(path);
        QVERIFY(listening->Active());
        listening->CancelRecording();
        QVERIFY(ended.wait(20000));
        QVERIFY2(listening->Message().contains(QStringLiteral("cancelled")),
                 qPrintable(listening->Message()));
        QVERIFY(Lines(*ui->Text8).size() < 13);
        QVERIFY(!listening->Active());
    }

    // Without an audio server the Listen menu offers no input, says why, and has nothing to
    // stop.
    void noAudioServer() {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("MnuListen"));
        QVERIFY(menu);
        emit menu->aboutToShow();
        const QList<QAction*> entries = menu->actions();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first()->text(),
                 QStringLiteral("No audio input (is the sound server running?)"));
        QVERIFY(!entries.first()->isEnabled());
        auto* stop = menu->findChild<QAction*>(QStringLiteral("MenuListenStop"));
        QVERIFY(stop && !stop->isEnabled());
    }

    // Files dropped onto the window open; text dropped anywhere is refused, as before.
    void drops() {
        const QString path = Write(QStringLiteral("drop.log"), "KORVANTEL S1 8A 7F B4\n");
        const QPoint over = ui->Text8->mapTo(form.get(), ui->Text8->rect().center());
        auto drop = [&](QMimeData& data) {
            QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &dropped);
            return dropped.isAccepted();
        };
        QMimeData text;
        text.setText(QStringLiteral("KORVANTEL S1 10 20 30"));
        QVERIFY(!drop(text));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/pass.log"))});
        QVERIFY(!drop(remote));
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(path)});
        QVERIFY(drop(file));
        QCOMPARE(Lines(*ui->Text8),
                 (QStringList{QStringLiteral("CQ CQ"), QStringLiteral("KORVANTEL S1 8A 7F B4"),
                              QString()}));
        // The paste box itself takes no drop: its drag events go to the window.
        QVERIFY(!ui->Text8->acceptDrops() && !ui->Text8->viewport()->acceptDrops());
    }

    // Appended lines leave the operator's cursor, selection and scroll position alone while the
    // box shows something else; at the end, the view follows them.
    void appendKeepsTheOperatorsView() {
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many.append(QStringLiteral("line %1").arg(i));
        ui->Text8->setPlainText(many.join(QLatin1Char('\n')));
        QScrollBar* bar = ui->Text8->verticalScrollBar();
        PasteBoxAppender appender(*ui->Text8);

        QTextCursor selection(ui->Text8->document());
        selection.setPosition(20);
        selection.setPosition(27, QTextCursor::KeepAnchor);
        ui->Text8->setTextCursor(selection);
        bar->setValue(40);
        appender.Append(QStringLiteral("KORVANTEL S1 8A 7F B4"));
        QCOMPARE(ui->Text8->textCursor().anchor(), 20);
        QCOMPARE(ui->Text8->textCursor().position(), 27);
        QCOMPARE(bar->value(), 40);

        // The cursor at the end of the text, the view elsewhere: neither moves.
        QTextCursor end(ui->Text8->document());
        end.movePosition(QTextCursor::End);
        ui->Text8->setTextCursor(end);
        const int endPosition = end.position();
        bar->setValue(10);
        appender.Append(QStringLiteral("KORVANTEL S1 10 20 30"));
        QCOMPARE(ui->Text8->textCursor().position(), endPosition);
        QCOMPARE(bar->value(), 10);

        // The view at the end follows, as a terminal does.
        bar->setValue(bar->maximum());
        const int before = bar->maximum();
        for (int i = 0; i < 5; ++i)
            appender.Append(QStringLiteral("KORVANTEL S1 C0 01 FE"));
        QVERIFY(bar->maximum() > before);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(Lines(*ui->Text8).last(), QStringLiteral("KORVANTEL S1 C0 01 FE"));

        // Typing a line at the end while the view follows: a line arriving goes below it, and
        // the rest of what is typed stays on the operator's line.
        ui->Text8->moveCursor(QTextCursor::End);
        QTest::keyClick(ui->Text8, Qt::Key_Return);
        QTest::keyClicks(ui->Text8, QStringLiteral("KORVANTEL S1 0"));
        bar->setValue(bar->maximum());
        appender.Append(QStringLiteral("KORVANTEL S1 8A 7F B4"));
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClicks(ui->Text8, QStringLiteral("1 02 03"));
        QCOMPARE(Lines(*ui->Text8).mid(Lines(*ui->Text8).size() - 2),
                 (QStringList{QStringLiteral("KORVANTEL S1 01 02 03"),
                              QStringLiteral("KORVANTEL S1 8A 7F B4")}));
        // A new empty last line, just opened by the operator, is theirs too: a line arriving
        // goes below it.
        ui->Text8->moveCursor(QTextCursor::End);
        QTest::keyClick(ui->Text8, Qt::Key_Return);
        appender.Append(QStringLiteral("KORVANTEL S1 C0 01 FE"));
        QTest::keyClicks(ui->Text8, QStringLiteral("CQ"));
        QCOMPARE(Lines(*ui->Text8).mid(Lines(*ui->Text8).size() - 3),
                 (QStringList{QStringLiteral("KORVANTEL S1 8A 7F B4"), QStringLiteral("CQ"),
                              QStringLiteral("KORVANTEL S1 C0 01 FE")}));
    }
};

QTEST_MAIN(OpenFileTest)
#include "OpenFileTest.moc"
