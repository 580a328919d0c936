// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listening.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <utility>

#include "DecodeWorker.h"
#include "ListeningStrip.h"
#include "LiveInput.h"
#include "OpenedFile.h"
#include "RecordStore.h"
#include "Waterfall.h"

namespace {

// From this many frames in the text on, the strip says that the store is about to fill.
constexpr std::int64_t StoreNoteFrom = Module1::RecordSlots - 10;

// The file chooser, made once and never destroyed: Qt's file dialog saves its history and
// places to a settings file when it is destroyed, and this program writes nothing.
QFileDialog& Chooser() {
    static auto* const dialog = [] {
        auto* made = new QFileDialog;
        made->setObjectName(QStringLiteral("OpenDialog"));
        made->setWindowTitle(QStringLiteral("Open a decoder's log or a recording"));
        made->setFileMode(QFileDialog::ExistingFile);
        made->setAcceptMode(QFileDialog::AcceptOpen);
        made->setOption(QFileDialog::DontUseNativeDialog);
        made->setNameFilters({QStringLiteral("Logs and recordings (*.txt *.log *.wav *.flac *.ogg "
                                             "*.oga)"),
                              QStringLiteral("All files (*)")});
        made->setWindowModality(Qt::ApplicationModal);
        return made;
    }();
    return *dialog;
}

QString Clock(double seconds) {
    const auto whole = static_cast<qint64>(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

Listening::Listening(QPlainTextEdit& box, QWidget& client, QMenu& listenMenu, QObject* parent)
    : QObject(parent),
      box_(box),
      client_(client),
      listenMenu_(listenMenu),
      appender_(box),
      strip_(new ListeningStrip(&client)),
      input_(new LiveInput(this)),
      worker_(new DecodeWorker),
      stripDelay_(new QTimer(this)),
      clientSize_(client.size()) {
    strip_->setGeometry(0, clientSize_.height(), clientSize_.width(), ListeningStrip::Height);
    strip_->hide();
    stripDelay_->setSingleShot(true);
    stripDelay_->setInterval(300);
    connect(stripDelay_, &QTimer::timeout, this, [this] { ShowStrip(true); });

    worker_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("CW decoder"));
    thread_.start();
    connect(worker_, &DecodeWorker::Lines, this, &Listening::LinesDecoded);
    connect(worker_, &DecodeWorker::Column, this, &Listening::ColumnHeard);
    connect(worker_, &DecodeWorker::Progress, strip_, &ListeningStrip::SetProgress);
    connect(worker_, &DecodeWorker::Finished, this, &Listening::WorkerFinished);
    connect(input_, &LiveInput::Samples, worker_, &DecodeWorker::Feed);
    connect(input_, &LiveInput::Failed, this, &Listening::InputFailed);

    connect(strip_, &ListeningStrip::CancelClicked, this, &Listening::CancelRecording);
    connect(strip_, &ListeningStrip::StopClicked, this, &Listening::Stop);
    connect(strip_, &ListeningStrip::NewPassClicked, this, &Listening::StartNewPass);
    connect(strip_, &ListeningStrip::DismissClicked, this, &Listening::Dismiss);
    connect(strip_->waterfall(), &Waterfall::Clicked, this, &Listening::FollowTrace);
    // After the window's own decode of every change, which this connection follows.
    connect(&box_, &QPlainTextEdit::textChanged, this, &Listening::AfterDecode);
    connect(box_.document(), &QTextDocument::redoAvailable, this, [this](bool available) {
        if (!available)
            QMetaObject::invokeMethod(this, &Listening::LetHeldLinesIn, Qt::QueuedConnection);
    });
    // The inputs are asked for when the menu opens; until then it holds Stop and Start a new pass.
    connect(&listenMenu_, &QMenu::aboutToShow, this, [this] { FillListenMenu(true); });
    FillListenMenu(false);
}

Listening::~Listening() {
    // Nothing more reaches this object while it goes: the audio source's shutdown runs queued
    // events, among them the worker's last ones; and nothing leaves it for a window that is
    // going too.
    blockSignals(true);
    worker_->disconnect(this);
    input_->disconnect(this);
    delete input_;
    worker_->Cancel();
    thread_.quit();
    thread_.wait();
    delete worker_;
}

void Listening::Open(const QString& path) {
    const OpenedFile file = OpenedFile::Read(path);
    switch (file.kind) {
        case OpenedFile::Kind::Refused:
            ShowMessage(file.message);
            return;
        case OpenedFile::Kind::TextLog:
            if (!Active())
                Dismiss();
            appender_.Append(file.text);
            return;
        case OpenedFile::Kind::Recording:
            break;
    }
    const QString name = QFileInfo(path).fileName();
    if (Active()) {
        ShowMessage(
            live_ ? QStringLiteral("Stop listening before opening the recording %1.").arg(name)
                  : QStringLiteral("%1 is still being decoded: cancel it before opening "
                                   "the recording %2.")
                        .arg(recordingName_, name));
        return;
    }
    recording_ = true;
    recordingName_ = name;
    recordingSeconds_ = 0.0;
    message_.clear();
    strip_->Begin(ListeningStrip::Mode::Recording, QStringLiteral("Decoding %1").arg(name));
    if (strip_->isHidden())
        stripDelay_->start();
    worker_->Rearm();
    worker_->ForgetTone();  // a click meant for the stream before
    QMetaObject::invokeMethod(worker_, [worker = worker_, path, session = ++session_] {
        worker->DecodeRecording(path, session);
    });
    emit Began();
}

void Listening::ChooseFile(QWidget& window) {
    QFileDialog& chooser = Chooser();
    chooser.disconnect(this);
    connect(&chooser, &QFileDialog::fileSelected, this, &Listening::Open);
    chooser.adjustSize();
    chooser.move(window.frameGeometry().center() - chooser.rect().center());
    chooser.open();
}

void Listening::FillListenMenu(bool withInputs) {
    listenMenu_.clear();
    const QList<QAudioDevice> inputs = withInputs ? LiveInput::Inputs() : QList<QAudioDevice>();
    if (withInputs && inputs.isEmpty()) {
        listenMenu_.addAction(QStringLiteral("No audio input (is the sound server running?)"))
            ->setEnabled(false);
    }
    for (const QAudioDevice& device : inputs) {
        QAction* entry = listenMenu_.addAction(device.description());
        entry->setData(device.id());
        entry->setCheckable(true);
        entry->setChecked(live_ && device.id() == input_->DeviceId());
        entry->setEnabled(!recording_);
        connect(entry, &QAction::triggered, this, [this, id = device.id()] { Listen(id); });
    }
    listenMenu_.addSeparator();
    QAction* stop = listenMenu_.addAction(QStringLiteral("Stop"));
    stop->setObjectName(QStringLiteral("MenuListenStop"));
    stop->setEnabled(live_);
    connect(stop, &QAction::triggered, this, &Listening::Stop);
    QAction* newPass = listenMenu_.addAction(QStringLiteral("Start a new pass"));
    newPass->setObjectName(QStringLiteral("MenuListenNewPass"));
    newPass->setEnabled(!box_.document()->isEmpty());
    connect(newPass, &QAction::triggered, this, &Listening::StartNewPass);
}

void Listening::Listen(const QByteArray& deviceId) {
    if (recording_) {
        ShowMessage(QStringLiteral("%1 is still being decoded: cancel it before listening.")
                        .arg(recordingName_));
        return;
    }
    if (live_) {
        // Another input, or the same one again: the stream so far ends (its last lines still
        // come in), and its end, when the worker reports it, is not this stream's.
        Stop();
        live_ = false;
        ++session_;
    }
    if (!input_->Start(deviceId))
        return;
    live_ = true;
    message_.clear();
    strip_->Begin(ListeningStrip::Mode::Live,
                  QStringLiteral("Listening to %1").arg(input_->DeviceName()));
    ShowStrip(true);
    worker_->ForgetTone();  // a click meant for the stream before
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, rate = input_->SampleRate(), session = ++session_] {
            worker->StartStream(rate, session);
        });
    AfterDecode();
    emit Began();
}

void Listening::Stop() {
    if (!live_)
        return;
    input_->Stop();
    // The lines still held are decoded; they arrive before the end of the stream.
    QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->EndStream(); });
}

void Listening::CancelRecording() {
    if (recording_)
        worker_->Cancel();
}

void Listening::StartNewPass() {
    appender_.Clear();
    box_.setFocus();
}

void Listening::InputFailed(const QString& message) {
    if (live_)
        QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->EndStream(); });
    ShowMessage(message);
}

void Listening::LinesDecoded(const QStringList& lines, const QList<ReceiveTime>& times, int,
                             double wordsPerMinute, double toneHz) {
    strip_->SetHeard(wordsPerMinute, toneHz);
    // After an undo the box has edits to redo, and any change throws them away: that would
    // lose what the operator undid (a received line, or the text before "Start a new pass").
    // The lines wait, and come in at the operator's next edit or when nothing is left to redo.
    if (box_.document()->isRedoAvailable() || !heldLines_.isEmpty()) {
        heldLines_ += lines;
        heldTimes_ += times;
        ShowMessage(QStringLiteral("%1 decoded lines wait: the box has undone edits to redo "
                                   "(Ctrl+Shift+Z), which new lines would throw away. They come "
                                   "in at your next edit.")
                        .arg(QLocale().toString(heldLines_.size())));
        return;
    }
    appender_.Append(lines, times);
}

void Listening::LetHeldLinesIn() {
    if (heldLines_.isEmpty())
        return;
    const QStringList lines = std::exchange(heldLines_, {});
    const QList<ReceiveTime> times = std::exchange(heldTimes_, {});
    Dismiss();
    appender_.Append(lines, times);
}

void Listening::FollowTrace(double hz) {
    if (!Active())
        return;
    // The decoder takes the strongest trace near the click (or of the band, for 0); the mark
    // shows the click until the next column says where that trace is.
    if (hz > 0.0)
        strip_->waterfall()->SetTone(hz);
    worker_->FollowTone(hz);
}

void Listening::ColumnHeard(const QList<float>& decibels, float levelDb, double toneHz,
                            double seconds) {
    if (!Active())
        return;
    strip_->waterfall()->AddColumn(decibels);
    strip_->waterfall()->SetTone(toneHz);
    strip_->SetLevel(levelDb);
    if (live_) {
        strip_->SetTime(QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss 'UTC'")));
    } else {
        recordingSeconds_ = seconds;
        strip_->SetTime(QStringLiteral("At %1 of the recording").arg(Clock(seconds)));
    }
}

void Listening::WorkerFinished(const QString& problem, bool cancelled, int lines, int frames,
                               int session) {
    if (session != session_)
        return;  // an input left for another: listening goes on
    const bool wasRecording = recording_;
    recording_ = false;
    live_ = false;
    stripDelay_->stop();
    strip_->End();
    QString message = problem;
    if (message.isEmpty() && wasRecording) {
        const QLocale locale;
        if (cancelled)
            message = QStringLiteral(
                          "Decoding of %1 cancelled at %2; the lines decoded so far "
                          "stay.")
                          .arg(recordingName_, Clock(recordingSeconds_));
        else if (lines == 0)
            message = QStringLiteral("No CW heard in %1.").arg(recordingName_);
        else if (frames == 0)
            message = QStringLiteral("No beacon in %1: %2 lines of CW, none a telemetry frame.")
                          .arg(recordingName_, locale.toString(lines));
    }
    if (!message.isEmpty())
        ShowMessage(message);
    else if (!message_.isEmpty())
        ShowMessage(message_);
    else
        ShowStrip(false);
    AfterDecode();
    emit Ended();
}

void Listening::AfterDecode() {
    const std::int64_t frames = Module1::FramesFound;
    QString note;
    if (Active() && frames >= StoreNoteFrom) {
        const QLocale locale;
        note = frames < Module1::RecordSlots
                   ? QStringLiteral(
                         "The text holds %1 frames; the store keeps the first %2, and "
                         "frames after those will not be stored.")
                         .arg(locale.toString(frames), locale.toString(Module1::RecordSlots))
                   : QStringLiteral("The text holds %1 frames: new frames are not stored.")
                         .arg(locale.toString(frames));
    }
    strip_->SetStoreNote(note);
}

void Listening::ShowMessage(const QString& message) {
    message_ = message;
    if (!Active())
        strip_->Begin(ListeningStrip::Mode::Message, {});
    strip_->SetMessage(message);
    ShowStrip(true);
}

void Listening::Dismiss() {
    message_.clear();
    strip_->SetMessage({});
    if (!Active())
        ShowStrip(false);
}

void Listening::ShowStrip(bool shown) {
    if (strip_->isHidden() != shown)
        return;
    strip_->setVisible(shown);
    client_.setFixedSize(clientSize_ + QSize(0, shown ? ListeningStrip::Height : 0));
}
