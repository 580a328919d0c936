// SPDX-License-Identifier: GPL-3.0-or-later
//
// The audio at the tone summed over rows: a keyed element adds up in phase at the tone's own
// frequency, found to a fraction of a hertz, and only over the rows the element lies under.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "ToneSums.h"

namespace cw {
namespace {

constexpr double Rate = 8000.0;
constexpr double Hop = 0.003;  // 24 samples

// Rows every 3 ms from 13.5 ms; audio from 0 s; one element keyed under rows [100, 200).
struct KeyedElement : ::testing::Test {
    KeyedElement() : samples(static_cast<std::size_t>(2.0 * Rate), 0.0F) {
        rows.hopSeconds = Hop;
        rows.firstRowSeconds = 0.0135;
        rows.audioRate = Rate;
        rows.audioFirstSeconds = 0.0;
        const double on = RowSeconds(100) - Hop / 2, off = RowSeconds(200) - Hop / 2;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const double t = static_cast<double>(k) / Rate;
            if (t >= on && t < off)
                samples[k] = static_cast<float>(
                    Amplitude * std::sin(2.0 * std::numbers::pi * Hz * t + 0.7));
        }
        rows.audio = samples;
    }
    double RowSeconds(int row) const { return rows.firstRowSeconds + row * Hop; }

    static constexpr double Hz = 703.4, Amplitude = 0.5;
    // The sum of a tone of that amplitude in phase over an element of 100 rows.
    static constexpr double InPhase = Amplitude / 2 * 100 * 24;
    std::vector<float> samples;
    ChunkRows rows;
};

TEST_F(KeyedElement, AddsUpInPhaseOnceTheToneIsFound) {
    ToneSums sums(rows, 0, 400, 700.0);
    EXPECT_EQ(sums.SamplesOver(100, 200), 100 * 24);
    // 3.4 Hz off, the 0.3 s element turns through a whole cycle and nearly cancels.
    EXPECT_LT(std::abs(sums.Over(100, 200)), 0.2 * InPhase);
    sums.Refine({{100, 200}}, 6.0, 0.0);
    EXPECT_NEAR(sums.Hz(), Hz, 0.13);
    EXPECT_GT(std::abs(sums.Over(100, 200)), 0.98 * InPhase);
}

TEST_F(KeyedElement, HoldsTheElementUnderItsOwnRowsOnly) {
    ToneSums sums(rows, 0, 400, Hz);
    EXPECT_NEAR(std::abs(sums.Over(100, 200)), InPhase, 0.01 * InPhase);
    EXPECT_LT(std::abs(sums.Over(0, 100)), 0.01 * InPhase);
    EXPECT_LT(std::abs(sums.Over(200, 400)), 0.01 * InPhase);
    // A row's worth on either side of its edges: a row of the element each.
    EXPECT_NEAR(std::abs(sums.Over(99, 101)), InPhase / 100, 0.1 * InPhase / 100);
    EXPECT_NEAR(std::abs(sums.Over(199, 201)), InPhase / 100, 0.1 * InPhase / 100);
}

TEST_F(KeyedElement, RowsWithoutAudioSumToNothing) {
    // The audio lasts 2 s: rows past it, or before the first row asked for, hold no samples.
    ToneSums sums(rows, 50, 1000, Hz);
    const int last = static_cast<int>((2.0 - rows.firstRowSeconds) / Hop);
    EXPECT_EQ(sums.SamplesOver(last + 2, 1000), 0.0);
    EXPECT_EQ(sums.SamplesOver(-100, 50), 0.0);
    EXPECT_NEAR(std::abs(sums.Over(-100, 1000)), InPhase, 0.01 * InPhase);
    rows.audio = {};
    EXPECT_EQ(ToneSums(rows, 0, 400, Hz).Over(0, 400), std::complex<double>(0.0));
}

TEST(ToneSums, FollowsAToneThatDriftsAcrossTheStretches) {
    // Elements of 0.3 s every 0.9 s for 7 s; the tone passes 700 Hz at 3.5 s rising by
    // 2.5 Hz a second, and that rise itself grows by 0.2 Hz a second (Doppler near its turn).
    ChunkRows rows;
    rows.hopSeconds = Hop;
    rows.audioRate = Rate;
    std::vector<float> samples(static_cast<std::size_t>(7.5 * Rate), 0.0F);
    std::vector<std::array<int, 2>> elements;
    for (int start = 50; start + 100 < 2400; start += 300)
        elements.push_back({start, start + 100});
    double phase = 0.0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double t = static_cast<double>(k) / Rate, u = t - 3.5;
        phase += 2.0 * std::numbers::pi * (700.0 + 2.5 * u + 0.1 * u * u) / Rate;
        const int row = static_cast<int>(std::floor(t / Hop + 0.5));
        for (const auto& [begin, end] : elements)
            if (row >= begin && row < end)
                samples[k] = static_cast<float>(std::sin(phase));
    }
    rows.audio = samples;
    ToneSums sums(rows, 0, 2450, 697.0);
    sums.Refine(elements, 6.0, 4.0);
    const double inPhase = 0.5 * 100 * 24;
    for (const auto& [begin, end] : elements)
        EXPECT_GT(std::abs(sums.Over(begin, end)), 0.95 * inPhase) << "element at row " << begin;
    EXPECT_NEAR(sums.Drift(), 2.5, 0.15);
}

}  // namespace
}  // namespace cw
