// SPDX-License-Identifier: GPL-3.0-or-later
//
// Listening beside its floors, offscreen:
//   Append        a decoded line appended to the paste box at 1 MB of beacon text: the window
//                 (decode, browser, chart, marks) beside a bare QPlainTextEdit of the paste box's
//                 size and font that does nothing on a change, each getting the same edit
//                 (PasteBoxAppender) and the event loop's turn.
//   Strip         the listening strip's share of a core while listening: one second of audio is
//                 ten waterfall columns, each with the level and the time, painted as they come,
//                 beside a bare widget of the strip's size painted as often. CPU time of the
//                 window's thread per second of audio (10 ms per second: 1 % of a core).
//   StripWorker   the same on the decoder's thread: the waterfall's spectrum, the level and the
//                 columns sent, beside the CW decoder alone (CPU time per second of audio).
//   OpenRecording a 9-minute 48 kHz recording from our keyer opened in the window until its
//                 last frame is shown, beside the CW decoder alone on the same file.
//
//   listening_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "BareBox.h"
#include "BeaconTexts.h"
#include "Form1.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "StreamDecoder.h"
#include "keyer/Keyer.h"
#include "listening/DecodeWorker.h"
#include "listening/Listening.h"
#include "listening/ListeningStrip.h"
#include "listening/PasteBoxAppender.h"
#include "listening/Waterfall.h"

namespace {

struct Subject {
    std::unique_ptr<QWidget> top;
    QPlainTextEdit* box = nullptr;
};

Subject Make(bool window) {
    Subject subject;
    if (window) {
        subject.top = std::make_unique<Form1>();
        subject.box = subject.top->findChild<QPlainTextEdit*>(QStringLiteral("Text8"));
    } else {
        std::unique_ptr<QPlainTextEdit> bare = BareBox();
        subject.box = bare.get();
        subject.top = std::move(bare);
    }
    subject.top->show();
    QCoreApplication::processEvents();
    return subject;
}

// args: window (1) or bare (0)
void Append(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    Subject subject = Make(window);
    subject.box->setPlainText(
        QString::fromStdU16String(BeaconTexts::Make(BeaconTexts::Kind::Beacon, 1'000'000)));
    subject.box->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    PasteBoxAppender appender(*subject.box);
    const QStringList line{QStringLiteral("KORVANTEL S1 8A 7F B4")};
    const QList<ReceiveTime> time{ReceiveTime::Clock(QDateTime::currentMSecsSinceEpoch())};
    for (auto _ : state) {
        appender.Append(line, time);
        QCoreApplication::processEvents();
    }
    state.SetLabel(window ? "window" : "bare");
}
BENCHMARK(Append)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The columns of ten seconds of a beacon at 48 kHz as the decoder's worker makes them.
struct Columns {
    std::vector<QList<float>> decibels;
    std::vector<float> levels;
};

const Columns& HeardColumns() {
    static const Columns columns = [] {
        cw::keyer::Settings settings;
        settings.sampleRate = 48000;
        settings.snrDb = 0.0;
        const cw::keyer::Recording keyed =
            cw::keyer::Key({"KORVANTEL S1 8A 7F B4", "KORVANTEL S1 10 20 30"}, settings);
        Columns made;
        DecodeWorker worker;
        QObject::connect(&worker, &DecodeWorker::Column,
                         [&](const QList<float>& decibels, float level, double, double) {
                             made.decibels.push_back(decibels);
                             made.levels.push_back(level);
                         });
        worker.StartStream(settings.sampleRate, 1);
        QList<float> samples(keyed.samples.begin(), keyed.samples.end());
        worker.Feed(samples);
        worker.EndStream();
        return made;
    }();
    return columns;
}

class BareStrip : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), palette().window()); }
};

// args: strip (1) or a bare widget of its size (0). One iteration: a second of audio.
void Strip(benchmark::State& state) {
    const bool strip = state.range(0) != 0;
    const Columns& columns = HeardColumns();
    std::unique_ptr<QWidget> widget;
    ListeningStrip* listening = nullptr;
    if (strip) {
        auto made = std::make_unique<ListeningStrip>();
        listening = made.get();
        listening->Begin(ListeningStrip::Mode::Live, QStringLiteral("Listening to a test input"));
        widget = std::move(made);
    } else {
        widget = std::make_unique<BareStrip>();
    }
    widget->resize(787, ListeningStrip::Height);
    widget->show();
    QCoreApplication::processEvents();
    std::size_t next = 0;
    constexpr int PerSecond = 10;  // a column every tenth of a second
    for (auto _ : state) {
        for (int i = 0; i < PerSecond; ++i, next = (next + 1) % columns.decibels.size()) {
            if (listening) {
                listening->waterfall()->AddColumn(columns.decibels[next]);
                listening->waterfall()->SetTone(700.0);
                listening->SetLevel(columns.levels[next]);
                listening->SetTime(
                    QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss 'UTC'")));
            } else {
                widget->update();
            }
            widget->repaint();
            QCoreApplication::processEvents();
        }
    }
    state.SetLabel(strip ? "strip" : "bare");
}
// The CPU time of an iteration, a second of audio, is the share of a core: 10 ms is 1 %.
BENCHMARK(Strip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The strip's share of the decoder's thread: a second of 48 kHz audio through the decoder's
// worker (the CW decoder, the level and the waterfall's spectrum, its columns sent) beside the
// CW decoder alone. The difference is what the strip costs there.
// args: worker (1) or the decoder alone (0). One iteration: a second of audio.
void StripWorker(benchmark::State& state) {
    const bool worker = state.range(0) != 0;
    cw::keyer::Settings settings;
    settings.sampleRate = 48000;
    settings.snrDb = 0.0;
    const cw::keyer::Recording keyed =
        cw::keyer::Key({"KORVANTEL S1 8A 7F B4", "KORVANTEL S1 10 20 30"}, settings);
    const QList<float> samples(keyed.samples.begin(), keyed.samples.end());
    DecodeWorker decodeWorker;
    decodeWorker.StartStream(settings.sampleRate, 1);
    cw::StreamDecoder decoder(settings.sampleRate);
    qsizetype at = 0;
    constexpr qsizetype Block = 4800;  // a tenth of a second, as the audio input delivers
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i, at = (at + Block) % (samples.size() - Block)) {
            if (worker) {
                decodeWorker.Feed(samples.mid(at, Block));
            } else {
                decoder.Feed(std::span<const float>(samples.constData() + at,
                                                    static_cast<std::size_t>(Block)));
                decoder.TakeLines();
            }
        }
    }
    state.SetLabel(worker ? "worker" : "decoder");
}
BENCHMARK(StripWorker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// A 9-minute recording at 48 kHz: written once, 16-bit WAV; the frames keyed in it.
int keyedFrames = 0;

QString NineMinutes() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("nine-minutes.wav"));
        cw::keyer::Settings settings;
        settings.sampleRate = 48000;
        settings.snrDb = 0.0;
        settings.seed = 9;
        std::vector<std::string> lines = cw::keyer::BeaconScript(9, 56, 8);
        cw::keyer::Recording keyed = cw::keyer::Key(lines, settings);
        keyed.samples.resize(static_cast<std::size_t>(9 * 60 * settings.sampleRate), 0.0F);
        for (const cw::keyer::KeyedLine& line : keyed.lines) {
            if (line.text.starts_with("KORVANTEL S1 ") && !line.characters.empty() &&
                line.characters.back().second < 9 * 60)
                ++keyedFrames;
        }
        SF_INFO info{};
        info.samplerate = settings.sampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        sf_writef_float(out, keyed.samples.data(), static_cast<sf_count_t>(keyed.samples.size()));
        sf_close(out);
        return file;
    }();
    return path;
}

// args: window (1) or the decoder alone (0)
void OpenRecording(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const QString path = NineMinutes();
    int frames = 0;
    for (auto _ : state) {
        if (!window) {
            const cw::RecordingDecode decoded = cw::DecodeRecording(path.toStdString());
            frames = 0;
            for (const cw::DecodedLine& line : decoded.lines)
                frames += line.frame ? 1 : 0;
            continue;
        }
        state.PauseTiming();
        Module1::ResetStore();
        auto form = std::make_unique<Form1>();
        form->show();
        auto* listening = form->findChild<Listening*>();
        QSignalSpy ended(listening, &Listening::Ended);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->Open(path);
        if (!ended.wait(60'000))
            state.SkipWithError("the recording's decode did not end");
        QCoreApplication::processEvents();
        frames = static_cast<int>(Module1::FramesFound);
    }
    // In the label, not as counters: the CSV report wants the same counters in every benchmark.
    state.SetLabel((window ? "window, " : "decoder, ") + std::to_string(frames) + " of " +
                   std::to_string(keyedFrames) + " frames keyed");
}
BENCHMARK(OpenRecording)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
