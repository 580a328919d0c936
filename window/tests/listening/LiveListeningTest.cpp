// SPDX-License-Identifier: GPL-3.0-or-later
//
// Live listening through a real PulseAudio server that the test starts for itself (its own
// runtime folder and socket, no hardware): a pipe source fed with keyed Morse audio, picked by
// its id in the Listen menu. The decoded lines land in the paste box as they complete and are
// decoded there; the strip shows while listening, and says when the store is about to fill;
// the source removed or the server gone stops listening with a message and keeps the text; Stop
// gives the window its size back.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Form1.h"
#include "Form1Controls.h"
#include "KeyedAudio.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "browser/ReadoutBox.h"
#include "listening/Listening.h"
#include "listening/ListeningStrip.h"
#include "listening/LiveInput.h"

namespace {

const std::vector<std::string> Beacon = {"KORVANTEL S1 8A 7F B4", "KORVANTEL S1 10 20 30",
                                         "KORVANTEL S1 C0 01 FE"};

}  // namespace

class LiveListeningTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QProcess server;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Controls> ui;
    Listening* listening = nullptr;
    QString module;  // the pipe source's module index
    std::thread feeder;

    QString Socket() const { return dir.filePath(QStringLiteral("native")); }
    QString Fifo() const { return dir.filePath(QStringLiteral("beacon.fifo")); }

    // What pactl printed; nothing where it failed.
    std::optional<QString> Pactl(const QStringList& arguments) {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), arguments);
        if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
            return {};
        return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    }

    // Feeds the keyed lines, as 16-bit samples at 8000 Hz, into the pipe source, with a second
    // of quiet after them so that the last line completes.
    void Feed() {
        cw::keyer::Recording keyed = cw::keyer::Key(Beacon, KeyedAudio::Quick(8000));
        keyed.samples.resize(keyed.samples.size() + 16000, 0.0F);
        std::vector<std::int16_t> pcm(keyed.samples.size());
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(
                std::lround(std::clamp(keyed.samples[i], -1.0F, 1.0F) * 32767.0F));
        feeder = std::thread([path = QFile::encodeName(Fifo()), pcm = std::move(pcm)] {
            const int fd = ::open(path.constData(), O_WRONLY);
            if (fd < 0)
                return;
            const char* at = reinterpret_cast<const char*>(pcm.data());
            std::size_t left = pcm.size() * sizeof(std::int16_t);
            while (left > 0) {
                const ssize_t written = ::write(fd, at, left);
                if (written <= 0)
                    break;
                at += written;
                left -= static_cast<std::size_t>(written);
            }
            ::close(fd);
        });
    }

    void Listen(const QByteArray& id) {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("MnuListen"));
        QVERIFY(menu);
        emit menu->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->data().toByteArray() == id)
                entry = action;
        }
        QVERIFY2(entry, "the pipe source is not among the Listen menu's inputs");
        entry->trigger();
    }

    ListeningStrip* Strip() const { return form->findChild<ListeningStrip*>(); }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Everything the server and its clients keep goes to the test's folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(Socket()));
        // The server holds none of the test's output open, and ends by itself soon after its
        // last client where the test cannot end it.
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
             QStringLiteral("--exit-idle-time=20"), QStringLiteral("--log-level=error"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                 Socket(),
             QStringLiteral("--load=module-null-sink sink_name=quiet")});
        QVERIFY2(server.waitForStarted(10000), "pulseaudio does not start");
        QTRY_VERIFY_WITH_TIMEOUT(Pactl({QStringLiteral("info")}).has_value(), 10000);
    }

    void cleanupTestCase() {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    void init() {
        TestSupport::ResetStore();
        module = Pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                        QStringLiteral("source_name=beacon"), QStringLiteral("file=") + Fifo(),
                        QStringLiteral("format=s16le"), QStringLiteral("rate=8000"),
                        QStringLiteral("channels=1")})
                     .value_or(QString());
        QVERIFY(!module.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::any_of(LiveInput::Inputs(),
                                [](const QAudioDevice& d) { return d.id() == "beacon"; }),
            10000);
        form = std::make_unique<Form1>();
        ui = std::make_unique<Form1Controls>(*form);
        listening = form->findChild<Listening*>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        ui.reset();
        form.reset();
        if (!module.isEmpty())
            Pactl({QStringLiteral("unload-module"), module});
        if (feeder.joinable())
            feeder.join();
    }

    // The keyed frames appear in the box, each decoded as it lands, while the strip shows;
    // the chart keeps the quantity chosen. Stop ends it and the window returns to its size.
    void framesArriveAsTheyComplete() {
        const QSize before = form->size();
        ui->Text8->setPlainText(QStringLiteral("CQ CQ"));
        QTest::mouseClick(ui->Option2, Qt::LeftButton);
        const qint64 listened = QDateTime::currentMSecsSinceEpoch();
        Listen("beacon");
        QVERIFY(listening->Live());
        QTRY_COMPARE(form->size(), before + QSize(0, ListeningStrip::Height));
        Feed();
        QTRY_COMPARE_WITH_TIMEOUT(Module1::RecordCount, 3, 30000);
        QStringList expected{QStringLiteral("CQ CQ")};
        for (const std::string& line : Beacon)
            expected.append(QString::fromStdString(line));
        QCOMPARE(ui->Text8->toPlainText().split(QLatin1Char('\n')), expected);
        // Each frame by the clock, in the order received. The pipe source pours the audio in
        // faster than it was keyed, so the times are those of the audio's own clock, started when
        // its first block arrived: within a minute of when the test listened.
        double previous = static_cast<double>(listened) / 1000.0 - 60.0;
        for (int slot = 1; slot <= 3; ++slot) {
            const ReceiveTime time = ReceiveTime::OfFrame(*ui->Text8->document(), slot);
            QCOMPARE(time.kind(), ReceiveTime::Kind::Clock);
            QVERIFY(time.Seconds() > previous);
            QVERIFY(time.Seconds() < static_cast<double>(listened) / 1000.0 + 60.0);
            previous = time.Seconds();
        }
        QCOMPARE(ui->Frame1->title(), ui->Option2->text());
        QVERIFY(ui->Option2->isChecked());
        QVERIFY(Strip()
                    ->findChild<QLabel*>(QStringLiteral("HeardSpeed"))
                    ->text()
                    .contains(QStringLiteral("WPM")));

        QSignalSpy ended(listening, &Listening::Ended);
        listening->Stop();
        QVERIFY(ended.wait(10000));
        QVERIFY(!listening->Live());
        QVERIFY(listening->Message().isEmpty());
        QTRY_COMPARE(form->size(), before);
        QCOMPARE(Module1::RecordCount, 3);
    }

    // The input chosen again while listening: the old stream ends, listening goes on with the
    // new one, and only its own end stops it.
    void choosingTheInputAgainGoesOnListening() {
        Listen("beacon");
        QVERIFY(listening->Live());
        Listen("beacon");
        Feed();
        QTRY_COMPARE_WITH_TIMEOUT(Module1::RecordCount, 3, 30000);
        QVERIFY(listening->Live());
        QVERIFY(!Strip()->isHidden());
        QSignalSpy ended(listening, &Listening::Ended);
        listening->Stop();
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!listening->Live());
    }

    // Before the store fills, the strip says how many frames the text holds; "Start a new pass"
    // moves the text out of the box as one edit, undone by Ctrl+Z, and listening goes on into
    // the empty box.
    void storeAboutToFill() {
        QStringList frames;
        for (int i = 0; i < 95; ++i)
            frames.append(QStringLiteral("KORVANTEL S1 01 02 03"));
        ui->Text8->setPlainText(frames.join(QLatin1Char('\n')));
        Listen("beacon");
        Feed();
        QTRY_COMPARE_WITH_TIMEOUT(Module1::FramesFound, 98, 30000);
        auto* note = Strip()->findChild<QLabel*>(QStringLiteral("StoreNote"));
        QVERIFY(note->isVisibleTo(Strip()));
        QVERIFY2(note->text().contains(QStringLiteral("98 frames")), qPrintable(note->text()));
        // The position text keeps its words, and warns beside them.
        QCOMPARE(ui->Text4->text().section(QStringLiteral(" / "), 1), QStringLiteral("98"));
        QVERIFY2(ui->Text4->toolTip().contains(QStringLiteral("98 frames")),
                 qPrintable(ui->Text4->toolTip()));
        QCOMPARE(ui->Text4->palette().color(QPalette::Text),
                 ReadoutBox::WarningColour(ui->Text4->palette()));
        const QString text = ui->Text8->toPlainText();

        QTest::mouseClick(Strip()->findChild<QPushButton*>(QStringLiteral("StartNewPass")),
                          Qt::LeftButton);
        QVERIFY(ui->Text8->document()->isEmpty());
        QCOMPARE(Module1::FramesFound, 0);
        QVERIFY(!note->isVisibleTo(Strip()));
        QVERIFY(ui->Text4->toolTip().isEmpty());
        QVERIFY(listening->Live());
        ui->Text8->undo();
        QCOMPARE(ui->Text8->toPlainText(), text);
        listening->Stop();
    }

    // The input removed while listening: listening stops with a message; text and frames stay.
    void inputRemovedWhileListening() {
        Listen("beacon");
        Feed();
        QTRY_COMPARE_WITH_TIMEOUT(Module1::RecordCount, 3, 30000);
        const QString text = ui->Text8->toPlainText();
        QSignalSpy ended(listening, &Listening::Ended);
        QVERIFY(Pactl({QStringLiteral("unload-module"), module}).has_value());
        module.clear();
        QVERIFY(ended.wait(10000));
        QVERIFY(!listening->Live());
        QVERIFY2(listening->Message().startsWith(QStringLiteral("Listening stopped")),
                 qPrintable(listening->Message()));
        QCOMPARE(ui->Text8->toPlainText(), text);
        QCOMPARE(Module1::RecordCount, 3);
    }

    // The audio server gone while listening: the same. Last, since it ends the server.
    void serverGoneWhileListening() {
        ui->Text8->setPlainText(QStringLiteral("CQ CQ"));
        Listen("beacon");
        QSignalSpy ended(listening, &Listening::Ended);
        server.kill();
        QVERIFY(server.waitForFinished(10000));
        module.clear();
        QVERIFY(ended.wait(10000));
        QVERIFY(!listening->Live());
        QVERIFY2(listening->Message().startsWith(QStringLiteral("Listening stopped")),
                 qPrintable(listening->Message()));
        QCOMPARE(ui->Text8->toPlainText(), QStringLiteral("CQ CQ"));
    }
};

QTEST_MAIN(LiveListeningTest)
#include "LiveListeningTest.moc"
