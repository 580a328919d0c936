// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the paste box's marks cost, side by side with the same box without them: a paste of a
// 10 MB beacon text, a keystroke near the top of that text, and the tooltip of its last frame.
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

#include "BeaconDecoder.h"
#include "BeaconTexts.h"
#include "Utf16View.h"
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

}  // namespace
