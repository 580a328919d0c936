// SPDX-License-Identifier: GPL-3.0-or-later
//
// The whole keystroke path of the window beside the toolkit's floor, offscreen. "Window" is
// Form1: a typed character brings the store up to date, refreshes the record browser and the
// chart where anything changed, and marks the lines in view. "Bare" is a plain QPlainTextEdit of
// the paste box's size and font that does nothing on a change: the toolkit's own cost of the same
// keystroke. Both hold the same beacon text; each keystroke is typed at the end of it (or on the
// first line, or in the middle), alternately a letter and a backspace, and includes the event
// loop's turn (the chart's and the box's repaints). Paste: one paste of the whole text into a
// fresh window or box. After a paste: the first tooltip and the context menu's opening. The
// repair "Put each frame on its own line" and its undo, beside one replace and its undo; CLS
// after that undo. A move of the record selector (its goal is absolute: 16 ms). Hostile:
// a keystroke at the end of texts that are not beacon text at all.
//
//   keystroke_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Compare Window with Bare of the same size and run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <vector>

#include "BareBox.h"
#include "BeaconTexts.h"
#include "Form1.h"
#include "PasteBox.h"
#include "actions/RepairActions.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"

namespace {

QString Beacon(std::size_t size) {
    return QString::fromStdU16String(BeaconTexts::Make(BeaconTexts::Kind::Beacon, size));
}

// The texts of the hostile input checks, at the sizes of those checks.
enum Hostile : int { LongLine, Nul, Surrogates, Controls, ManyFrames, Binary, HugePaste };

QString HostileText(int which) {
    switch (which) {
        case LongLine:
            return QString(200'000, u'A');  // see LongLinePaste for longer ones
        case Nul: {
            QString text = Beacon(1'000'000);
            for (qsizetype i = 7; i < text.size(); i += 13)
                text[i] = QChar(u'\0');
            return text;
        }
        case Surrogates: {
            QString text = Beacon(1'000'000);
            for (qsizetype i = 5; i < text.size(); i += 11)
                text[i] =
                    QChar(static_cast<char16_t>(i % 2 ? 0xD800 + i % 0x400 : 0xDC00 + i % 0x400));
            return text;
        }
        case Controls: {
            QString text = Beacon(1'000'000);
            for (qsizetype i = 3; i < text.size(); i += 7)
                text[i] = QChar(static_cast<char16_t>(i % 32));
            return text;
        }
        case ManyFrames: {
            QString text;
            for (int i = 0; i < 100'000; ++i)
                text += QStringLiteral("KORVANTEL S1 %1 7F B4\r\n")
                            .arg(i % 256, 2, 16, QLatin1Char('0'));
            return text;
        }
        case Binary: {
            QByteArray bytes(1'000'000, Qt::Uninitialized);
            QRandomGenerator random(6);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            return QString::fromLatin1(bytes);
        }
        case HugePaste:
            return Beacon(50'000'000);
        default:
            return {};
    }
}

const char* HostileName(int which) {
    static const char* const names[] = {
        "200 KB line", "NUL", "lone surrogates", "controls", "100k frames", "binary", "50 MB"};
    return names[which];
}

// A window or a bare box, shown, with its text box.
struct Subject {
    std::unique_ptr<QWidget> top;
    QPlainTextEdit* box = nullptr;
};

Subject MakeWindow() {
    auto form = std::make_unique<Form1>();
    auto* box = form->findChild<QPlainTextEdit*>(QStringLiteral("Text8"));
    form->show();
    return {std::move(form), box};
}

Subject MakeBare() {
    std::unique_ptr<QPlainTextEdit> bare = BareBox();
    QPlainTextEdit* box = bare.get();
    bare->show();
    return {std::move(bare), box};
}

Subject Make(bool window) {
    Subject subject = window ? MakeWindow() : MakeBare();
    QCoreApplication::processEvents();
    return subject;
}

// Closes the window or box, untimed.
void CloseUntimed(benchmark::State& state, Subject& subject) {
    state.PauseTiming();
    subject.top.reset();
    state.ResumeTiming();
}

// Pastes the clipboard's text into the focused box, and lets the event loop run what the paste
// left for it (repaints, and the work that a zero-time timer put off until after them).
void Paste(QPlainTextEdit& box) {
    box.setFocus();
    box.paste();
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// The timed part of each iteration, also on its own: every benchmark here reports the counter
// "median_ms", their median (the reports need the same counters in every run).
class Times {
  public:
    void Start() { clock_.start(); }
    void Stop() { times_.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e6); }
    void Report(benchmark::State& state) {
        std::sort(times_.begin(), times_.end());
        state.counters["median_ms"] = times_.empty() ? 0.0 : times_[times_.size() / 2];
    }

  private:
    std::vector<double> times_;
    QElapsedTimer clock_;
};

// Types at the text cursor, alternately a letter and a backspace, each keystroke timed.
void Type(benchmark::State& state, QPlainTextEdit& box) {
    bool typed = false;
    Times times;
    for (auto _ : state) {
        times.Start();
        QTest::keyClick(&box, typed ? Qt::Key_Backspace : Qt::Key_X);
        QCoreApplication::processEvents();
        times.Stop();
        typed = !typed;
    }
    times.Report(state);
}

void TypeAtEnd(benchmark::State& state, QPlainTextEdit& box) {
    box.moveCursor(QTextCursor::End);
    Type(state, box);
}

// args: window (1) or bare (0), text size in characters
void Keystroke(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    QApplication::clipboard()->setText(Beacon(static_cast<std::size_t>(state.range(1))));
    Subject subject = Make(window);
    Paste(*subject.box);
    TypeAtEnd(state, *subject.box);
    state.SetLabel(window ? "window" : "bare");
}
BENCHMARK(Keystroke)
    ->ArgsProduct({{0, 1}, {10'000, 1'000'000, 10'000'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

// Keystrokes at the start of the text (its first line) and in the middle of a 10 MB text, in
// a frame line each: every frame after it moves one slot (start) or none does (middle, past the
// store's last slot).
// args: window (1) or bare (0), where (0 the first line, 1 the middle)
void KeystrokeInside(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    QApplication::clipboard()->setText(Beacon(10'000'000));
    Subject subject = Make(window);
    Paste(*subject.box);
    QTextDocument& document = *subject.box->document();
    QTextBlock block = state.range(1) == 0 ? document.firstBlock()
                                           : document.findBlockByNumber(document.blockCount() / 2);
    while (block.isValid() && PasteBoxMarks::MarksOf(block.text().toStdU16String()).count == 0)
        block = block.next();
    QTextCursor at(block);
    at.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
    subject.box->setTextCursor(at);
    QCoreApplication::processEvents();  // the box scrolls to the cursor, untimed
    Type(state, *subject.box);
    state.SetLabel(std::string(window ? "window, " : "bare, ") +
                   (state.range(1) == 0 ? "first line" : "middle"));
}
BENCHMARK(KeystrokeInside)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

// The first tooltip right after a 10 MB paste, on its last frame line, and the context menu's
// opening there: the window's (the frame's slot and values; the repairs' and copy entries) beside
// the bare box's (a Qt tooltip of the same length; the standard menu).
// args: window (1) or bare (0), what (0 tooltip, 1 context menu)
void AfterPaste(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const bool menu = state.range(1) != 0;
    QApplication::clipboard()->setText(Beacon(10'000'000));
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        Subject subject = Make(window);
        Paste(*subject.box);
        QTextBlock frame = subject.box->document()->lastBlock();
        while (PasteBoxMarks::MarksOf(frame.text().toStdU16String()).count == 0)
            frame = frame.previous();
        QTextCursor at(frame);
        subject.box->setTextCursor(at);
        state.ResumeTiming();
        times.Start();
        if (menu) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    subject.box->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(subject.box, &event);
        } else {
            const QString tip = window
                                    ? FrameToolTip::TextAt(*subject.box->document(), at.position())
                                    : QStringLiteral("#100: RSSI 138, -39.22 mA, 14.12 V");
            QToolTip::showText(QPoint(10, 10), tip, subject.box);
        }
        QCoreApplication::processEvents();
        times.Stop();
        state.PauseTiming();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QToolTip::hideText();
        QCoreApplication::processEvents();
        subject.top.reset();
        state.ResumeTiming();
    }
    times.Report(state);
    state.SetLabel(std::string(window ? "window, " : "bare, ") + (menu ? "menu" : "tooltip"));
}
BENCHMARK(AfterPaste)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// "Put each frame on its own line" in the window; in the bare box, one replace of the whole text
// by the same text with its breaks (`lines`). Then the event loop's turn.
void PutOnLines(Subject& subject, bool window, const QString& lines) {
    if (window) {
        RepairActions::PutFramesOnLines(*subject.box);
    } else {
        QTextCursor all(subject.box->document());
        all.select(QTextCursor::Document);
        all.insertText(lines);
    }
    QCoreApplication::processEvents();
}

// "Put each frame on its own line" on 5 MB of beacon text as one run-on line, then its undo: the
// window's repair beside one replace of the whole text by the same text with its breaks in the
// bare box, and that replace's undo.
// args: window (1) or bare (0), what (0 the repair, 1 its undo)
void PutFramesOnLines(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const bool undo = state.range(1) != 0;
    const QString lines = Beacon(5'000'000);
    QString runOn = lines;
    runOn.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        Subject subject = Make(window);
        QApplication::clipboard()->setText(runOn);
        Paste(*subject.box);
        const auto repair = [&] { PutOnLines(subject, window, lines); };
        if (undo)
            repair();
        state.ResumeTiming();
        times.Start();
        if (undo) {
            subject.box->undo();
            QCoreApplication::processEvents();
        } else {
            repair();
        }
        times.Stop();
        CloseUntimed(state, subject);
    }
    times.Report(state);
    state.SetLabel(std::string(window ? "window, " : "bare, ") + (undo ? "undo" : "repair"));
}
BENCHMARK(PutFramesOnLines)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// A move of the record selector on a 10 MB text: the window shows the frame everywhere (the
// position text, the readouts, the chart's mark) and highlights its line in the paste box,
// scrolling the box to it. Timed up to the end of the event loop's turn (the repaints). Either
// the first move right after the paste, in a fresh window each time, or later moves between the
// first, the middle and the last slot. The goal is absolute (16 ms, a frame at 60 Hz): the bare
// box has no selector.
// No arguments: the bare box has no selector, so neither run stands beside a floor.
void SelectorMove(benchmark::State& state, bool first) {
    QApplication::clipboard()->setText(Beacon(10'000'000));
    Subject subject;
    QScrollBar* selector = nullptr;
    const auto fresh = [&] {
        subject = Make(true);
        Paste(*subject.box);
        selector = subject.top->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    };
    if (!first)
        fresh();
    int move = 0;
    Times times;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            subject.top.reset();
            fresh();
            state.ResumeTiming();
        }
        const int places[] = {selector->maximum(), selector->maximum() / 2, selector->minimum()};
        times.Start();
        selector->setValue(places[move++ % 3]);
        QCoreApplication::processEvents();
        times.Stop();
    }
    times.Report(state);
    state.SetLabel(first ? "window, first move after a paste" : "window, later moves");
}
void SelectorMoveAfterPaste(benchmark::State& state) {
    SelectorMove(state, true);
}
BENCHMARK(SelectorMoveAfterPaste)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SelectorMoveLater(benchmark::State& state) {
    SelectorMove(state, false);
}
BENCHMARK(SelectorMoveLater)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// CLS after "Put each frame on its own line" on one run-on line of frames, and its undo: the
// window's clear beside the bare box's clear of the same text after one replace and its undo.
// Its cost should follow the text: the two sizes tell whether it grows faster.
// args: window (1) or bare (0), frames on the line
void ClearAfterUndoneSplit(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    QString runOn;
    QString lines;
    for (std::int64_t i = 0; i < state.range(1); ++i) {
        const QString frame =
            QStringLiteral("KORVANTEL S1 %1 7F B4").arg(i % 256, 2, 16, QLatin1Char('0'));
        runOn += frame + u' ';
        lines += frame + u'\n';
    }
    QApplication::clipboard()->setText(runOn);
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        Subject subject = Make(window);
        Paste(*subject.box);
        PutOnLines(subject, window, lines);
        if (subject.box->document()->blockCount() < state.range(1)) {
            state.SkipWithError("the text was not put on lines");
            state.ResumeTiming();
            break;
        }
        subject.box->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        times.Start();
        if (window) {
            subject.top->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        } else {
            QTextCursor all(subject.box->document());
            all.select(QTextCursor::Document);
            all.removeSelectedText();
        }
        QCoreApplication::processEvents();
        times.Stop();
        CloseUntimed(state, subject);
    }
    times.Report(state);
    state.SetLabel(window ? "window" : "bare");
}
BENCHMARK(ClearAfterUndoneSplit)
    ->ArgsProduct({{0, 1}, {100'000, 200'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Times pastes of the clipboard's text into a fresh window or bare box, one per iteration;
// making and closing the subject are not timed.
void TimePastes(benchmark::State& state, bool window) {
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        Subject subject = Make(window);
        state.ResumeTiming();
        times.Start();
        Paste(*subject.box);
        times.Stop();
        CloseUntimed(state, subject);
    }
    times.Report(state);
    state.SetLabel(window ? "window" : "bare");
}

// args: window (1) or bare (0)
void Paste10MB(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    QApplication::clipboard()->setText(Beacon(10'000'000));
    TimePastes(state, window);
}
BENCHMARK(Paste10MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// args: window (1) or bare (0), which hostile text
void HostileKeystroke(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    const int which = static_cast<int>(state.range(1));
    QApplication::clipboard()->setText(HostileText(which));
    Subject subject = Make(window);
    Paste(*subject.box);
    TypeAtEnd(state, *subject.box);
    state.SetLabel(std::string(window ? "window, " : "bare, ") + HostileName(which));
}
BENCHMARK(HostileKeystroke)
    ->ArgsProduct({{0, 1}, {LongLine, Nul, Surrogates, Controls, ManyFrames, Binary, HugePaste}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

// One line without a break, pasted: Qt lays the whole line out at once, so its cost grows
// faster than the line; the window and the bare box pay it alike.
// args: window (1) or bare (0), line length in characters
void LongLinePaste(benchmark::State& state) {
    const bool window = state.range(0) != 0;
    QApplication::clipboard()->setText(QString(state.range(1), u'A'));
    TimePastes(state, window);
}
BENCHMARK(LongLinePaste)
    ->ArgsProduct({{0, 1}, {125'000, 250'000, 500'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
