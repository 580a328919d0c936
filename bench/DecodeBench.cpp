// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decoding whole paste-box texts, side by side with the least any decoder must pay: one plain
// pass over the same text that finds its CR LF breaks.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "BeaconDecoder.h"
#include "BeaconLine.h"
#include "BeaconTexts.h"
#include "RecordStore.h"
#include "TestSupport.h"

namespace {

using BeaconTexts::Kind;

const std::u16string& Text(Kind kind, std::size_t size) {
    static std::map<std::pair<Kind, std::size_t>, std::u16string> texts;
    auto [at, added] = texts.try_emplace({kind, size});
    if (added)
        at->second = BeaconTexts::Make(kind, size);
    return at->second;
}

// The same text as a text widget holds it: each CR LF as a paragraph separator.
const std::u16string& DisplayedText(Kind kind, std::size_t size) {
    static std::map<std::pair<Kind, std::size_t>, std::u16string> texts;
    auto [at, added] = texts.try_emplace({kind, size});
    if (added) {
        std::u16string& displayed = at->second;
        const auto lines = TestSupport::PlainLines(Text(kind, size));
        for (std::size_t i = 0; i < lines.size(); ++i)
            displayed.append(i > 0 ? u"\u2029" : u"").append(lines[i]);
    }
    return at->second;
}

// The baseline: the fastest plain scan we know for the line breaks, counting them so that the
// scan cannot be left out. Branch-free, so the compiler turns it into vector compares.
std::size_t CountLines(std::u16string_view text) {
    if (text.empty())
        return 0;
    const char16_t* const data = text.data();
    const std::size_t last = text.size() - 1;
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < last; ++i)
        breaks += static_cast<std::size_t>((data[i] == u'\r') & (data[i + 1] == u'\n'));
    return breaks + 1;
}

void SetThroughput(benchmark::State& state, const std::u16string& text) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
}

void LineBreaks(benchmark::State& state, Kind kind, std::size_t size) {
    const std::u16string& text = Text(kind, size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(CountLines(text));
    }
    SetThroughput(state, text);
}

// The decoder's own line splitter alone, visiting every line.
void Split(benchmark::State& state, Kind kind, std::size_t size) {
    const std::u16string& text = Text(kind, size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        std::size_t lines = 0;
        Module1::ForEachLine(text, [&lines](std::u16string_view, std::size_t) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
    SetThroughput(state, text);
}

void Decode(benchmark::State& state, Kind kind, std::size_t size) {
    const std::u16string& text = Text(kind, size);
    Module1::DecodeBeaconText(text);  // the working buffer reaches its size once, as in use
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        Module1::DecodeBeaconText(text);
        benchmark::DoNotOptimize(Module1::RecordCount);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, text);
}

// The widget's text decoded as it is; the throughput counts the CR LF text's size, so that
// times compare with the baseline on that text.
void DecodeDisplayed(benchmark::State& state, Kind kind, std::size_t size) {
    const std::u16string& text = DisplayedText(kind, size);
    Module1::DecodeDisplayedText(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        Module1::DecodeDisplayedText(text);
        benchmark::DoNotOptimize(Module1::RecordCount);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, Text(kind, size));
}

struct Size {
    const char* name;
    std::size_t characters;
};

const int registered = [] {
    const Size sizes[] = {{"10K", 10 * 1024}, {"1M", 1024 * 1024}, {"10M", 10 * 1024 * 1024}};
    const Kind kinds[] = {Kind::Beacon, Kind::Chatter, Kind::Blank, Kind::LfOnly};
    for (const Kind kind : kinds) {
        for (const Size& size : sizes) {
            const auto name = [&](std::string_view what) {
                std::string text(what);
                text.append("/").append(BeaconTexts::Name(kind)).append("/").append(size.name);
                return text;
            };
            benchmark::RegisterBenchmark(name("LineBreaks").c_str(), LineBreaks, kind,
                                         size.characters);
            benchmark::RegisterBenchmark(name("Split").c_str(), Split, kind, size.characters);
            benchmark::RegisterBenchmark(name("Decode").c_str(), Decode, kind, size.characters);
            benchmark::RegisterBenchmark(name("DecodeDisplayed").c_str(), DecodeDisplayed, kind,
                                         size.characters);
        }
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
