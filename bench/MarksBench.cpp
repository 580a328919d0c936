// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the paste box's marks cost, side by side with the same box without them: a paste of a
// 10 MB beacon text, a keystroke near the top of that text, and the tooltip of its last frame.
// Also the tooltip of a near miss at the end of that text, the last frame's tooltip right after
// an edit near the top (the frame counts of one block taken again), and "Put each frame on its
// own line" on a 1 MB text without line breaks.
// Both boxes decode their whole text on every change, as the window does, so the figures are
// those an operator sees. Runs offscreen; compare the medians of one run:
//
//   marks_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>
#include <string>

#include "BeaconDecoder.h"
#include "BeaconTexts.h"
#include "RecordStore.h"
#include "Utf16View.h"
#include "actions/RepairActions.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"

namespace {

constexpr std::size_t TextSize = 10'000'000;

const QString& BeaconText() {
    static const QString text =
        QString::fromStdU16String(BeaconTexts::Make(BeaconTexts::Kind::Beacon, TextSize));
    return text;
}

// A shown paste box that decodes its text on every change, with or without the marks.
std::unique_ptr<QPlainTextEdit> MakeBox(bool marks) {
    auto box = std::make_unique<QPlainTextEdit>();
    box->resize(500, 400);
    QPlainTextEdit* raw = box.get();
    QObject::connect(raw, &QPlainTextEdit::textChanged, raw, [raw] {
        const QString text = raw->document()->toRawText();
        Module1::DecodeDisplayedText(Utf16View(text));
    });
    if (marks)
        new PasteBoxMarks(raw);
    box->show();
    QCoreApplication::processEvents();
    return box;
}

void Paste(benchmark::State& state) {
    const bool marks = state.range(0) != 0;
    QApplication::clipboard()->setText(BeaconText());
    for (auto _ : state) {
        state.PauseTiming();
        auto box = MakeBox(marks);
        state.ResumeTiming();

        box->paste();
        QCoreApplication::processEvents();

        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
    state.SetLabel(marks ? "with marks" : "without marks");
}
BENCHMARK(Paste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Typing at the start of a frame line near the top, alternately a letter (the line stops being
// a frame, so every later frame moves one slot) and a backspace (it is a frame again).
void Keystroke(benchmark::State& state) {
    const bool marks = state.range(0) != 0;
    auto box = MakeBox(marks);
    box->setPlainText(BeaconText());
    QCoreApplication::processEvents();

    QTextBlock frame = box->document()->findBlockByNumber(20);
    while (!PasteBoxMarks::MarksOf(frame.text().toStdU16String()).count)
        frame = frame.next();
    QTextCursor cursor(frame);
    box->setTextCursor(cursor);

    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(box.get(), typed ? Qt::Key_Backspace : Qt::Key_X);
        QCoreApplication::processEvents();
        typed = !typed;
    }
    state.SetLabel(marks ? "with marks" : "without marks");
}
BENCHMARK(Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Resting the mouse on the last frame of the text: its slot is counted over every block.
void ToolTipOfLastFrame(benchmark::State& state) {
    const bool marks = state.range(0) != 0;
    auto box = MakeBox(marks);
    box->setPlainText(BeaconText());
    QCoreApplication::processEvents();
    QTextBlock frame = box->document()->lastBlock();
    while (!PasteBoxMarks::MarksOf(frame.text().toStdU16String()).count)
        frame = frame.previous();

    for (auto _ : state)
        benchmark::DoNotOptimize(FrameToolTip::TextAt(*box->document(), frame.position()));
    state.SetLabel(marks ? "with marks" : "without marks");
}
BENCHMARK(ToolTipOfLastFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The last frame's tooltip after an edit near the top: a character typed and taken back.
void ToolTipAfterEdit(benchmark::State& state) {
    auto box = MakeBox(true);
    box->setPlainText(BeaconText());
    QCoreApplication::processEvents();
    QTextBlock frame = box->document()->lastBlock();
    while (!PasteBoxMarks::MarksOf(frame.text().toStdU16String()).count)
        frame = frame.previous();
    benchmark::DoNotOptimize(FrameToolTip::TextAt(*box->document(), frame.position()));
    QTextCursor top(box->document()->findBlockByNumber(20));
    for (auto _ : state) {
        state.PauseTiming();
        top.insertText(QStringLiteral("X"));
        top.deletePreviousChar();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FrameToolTip::TextAt(*box->document(), frame.position()));
    }
}
BENCHMARK(ToolTipAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Resting the mouse on a near miss ("XORVANTEL S1 ...") at the end of the 10 MB text.
void ToolTipOfNearMiss(benchmark::State& state) {
    auto box = MakeBox(true);
    box->setPlainText(BeaconText());
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nXORVANTEL S1 8B 9C AA"));
    QCoreApplication::processEvents();
    const int at = box->document()->characterCount() - 5;
    if (!FrameToolTip::TextAt(*box->document(), at).startsWith(QStringLiteral("not counted")))
        state.SkipWithError("no near-miss tooltip");
    for (auto _ : state)
        benchmark::DoNotOptimize(FrameToolTip::TextAt(*box->document(), at));
}
BENCHMARK(ToolTipOfNearMiss)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Put each frame on its own line" on 1 MB of beacon text as a decoder that never breaks lines
// writes it, one line; one edit, in a box with the marks that decodes every change.
void PutFramesOnLines(benchmark::State& state) {
    QString oneLine =
        QString::fromStdU16String(BeaconTexts::Make(BeaconTexts::Kind::Beacon, 1'000'000));
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    qint64 frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto box = MakeBox(true);
        box->setPlainText(oneLine);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        RepairActions::PutFramesOnLines(*box);
        QCoreApplication::processEvents();

        state.PauseTiming();
        frames = Module1::FramesFound;
        box.reset();
        state.ResumeTiming();
    }
    // A label, not a counter: every benchmark of a CSV report needs the same counters.
    state.SetLabel(std::to_string(frames) + " frames");
}
BENCHMARK(PutFramesOnLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
