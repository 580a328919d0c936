// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stream decoder on passes from the seeded keyer: the text and times it writes, the same
// lines whatever the chunk sizes, a digit it cannot hear never written as a good one, chatter
// that never becomes a frame, and hostile samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "KeyedAudio.h"

namespace cw {
namespace {

using testing::DecodeSamples;
using testing::ReadAsPasteBox;
using testing::ShortPass;
using testing::Texts;

const std::vector<std::string> Pass{"KORVANTEL S1 7B B3 35", "KORVANTEL S2 09 B8 AE",
                                    "CQ CQ DE KORVANTEL", "KORVANTEL S1 E0 5A 1F"};

struct RateCase {
    int sampleRate;
    double snrDb;
};

class KeyedPass : public ::testing::TestWithParam<RateCase> {};

TEST_P(KeyedPass, DecodesEachLineWithItsTime) {
    const keyer::Settings settings = ShortPass(GetParam().sampleRate, GetParam().snrDb);
    const keyer::Recording recording = keyer::Key(Pass, settings);
    const std::vector<DecodedLine> lines = DecodeSamples(recording.samples, settings.sampleRate);
    EXPECT_EQ(Texts(lines), Pass);
    for (std::size_t i = 0; i < std::min(lines.size(), recording.lines.size()); ++i) {
        EXPECT_NEAR(lines[i].seconds, recording.lines[i].seconds, 0.05) << Pass[i];
        EXPECT_EQ(lines[i].confidence.size(), lines[i].text.size());
        EXPECT_EQ(lines[i].frame, Pass[i].starts_with("KORVANTEL S1"));
        EXPECT_NEAR(lines[i].toneHz, 700.0, 20.0);
        EXPECT_NEAR(lines[i].wordsPerMinute, 25.0, 2.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, KeyedPass,
                         ::testing::Values(RateCase{8000, 0.0}, RateCase{11025, -3.0},
                                           RateCase{48000, 3.0}));

TEST(StreamDecoder, GivesTheSameLinesWhateverTheChunkSizes) {
    const keyer::Settings settings = ShortPass(8000, -3.0);
    const keyer::Recording recording = keyer::Key({Pass[0], Pass[1]}, settings);
    const std::vector<DecodedLine> whole =
        DecodeSamples(recording.samples, settings.sampleRate, recording.samples.size());
    ASSERT_EQ(whole.size(), 2U);
    for (const std::size_t chunk : {1U, 7U, 333U, 4097U})
        EXPECT_EQ(DecodeSamples(recording.samples, settings.sampleRate, chunk), whole)
            << "chunks of " << chunk;
}

TEST(StreamDecoder, DecodesSlowKeyingWithItsTimesWhateverTheChunkSizes) {
    // Slow keying is decoded from the second spectrum, whose rows the stream holds beside the
    // first's: lines run on with short gaps past the longest chunk, so that chunks are cut
    // inside a transmission and both kinds of rows are handed on.
    keyer::Settings settings = ShortPass(11025, -6.0);
    settings.minWpm = settings.maxWpm = 12.0;
    settings.minGapSeconds = settings.maxGapSeconds = 1.6;
    const std::vector<std::string> sent{Pass[0], Pass[2], Pass[3]};
    const keyer::Recording recording = keyer::Key(sent, settings);
    const std::vector<DecodedLine> lines = DecodeSamples(recording.samples, settings.sampleRate);
    EXPECT_EQ(Texts(lines), sent);
    for (std::size_t i = 0; i < std::min(lines.size(), recording.lines.size()); ++i) {
        EXPECT_NEAR(lines[i].seconds, recording.lines[i].seconds, 0.05) << sent[i];
        EXPECT_NEAR(lines[i].wordsPerMinute, 12.0, 1.2) << sent[i];
    }
    for (const std::size_t chunk : {7U, 333U, 65536U})
        EXPECT_EQ(DecodeSamples(recording.samples, settings.sampleRate, chunk), lines)
            << "chunks of " << chunk;
}

TEST(StreamDecoder, WritesADigitItCannotHearAsUnreadable) {
    // The tone is lost over one digit at a time; the frame may still be found, but that digit
    // must read unreadable and every other digit as sent or unreadable, never another digit.
    const std::string sent = "KORVANTEL S1 7B B3 35";
    const std::string digits = "7BB335";
    const keyer::Recording timing = keyer::Key({sent}, ShortPass(8000, 0.0));
    for (std::size_t lost = 0; lost < digits.size(); ++lost) {
        keyer::Settings settings = ShortPass(8000, 0.0);
        // Characters: KORVANTEL (9), S, 1, then the six digits.
        const auto [from, to] = timing.lines[0].characters[11 + lost];
        settings.dropouts = {{from - 0.02, to + 0.02}};
        const keyer::Recording recording = keyer::Key({sent}, settings);
        const std::vector<DecodedLine> lines = DecodeSamples(recording.samples, 8000);
        for (const DecodedLine& line : lines) {
            const auto reading = ReadAsPasteBox(line.text);
            if (!reading.frame)
                continue;
            EXPECT_FALSE(reading.fieldsWhole[lost / 2]) << line.text;
            ASSERT_EQ(line.text.size(), sent.size()) << line.text;
            for (std::size_t i = 0; i < sent.size(); ++i)
                EXPECT_TRUE(line.text[i] == sent[i] || line.text[i] == '?')
                    << line.text << ", digit " << lost << " lost";
        }
    }
}

TEST(StreamDecoder, NeverReadsDigitsPastTheEndOfTheAudio) {
    // Audio that stops inside a frame (a recording cut short, or a stretch the stream decodes
    // on its own after the tone faded): the digits it does not hold must read unreadable, not
    // as the shortest characters that fit in what is left.
    const std::string sent = "KORVANTEL S1 7B B3 35";
    const keyer::Recording whole = keyer::Key({sent}, ShortPass(8000, 0.0));
    for (const std::size_t cut : {2U, 3U, 4U, 5U}) {
        // Characters: KORVANTEL (9), S, 1, then the six digits; the audio ends 10 ms into
        // digit `cut`.
        const double end = whole.lines[0].characters[11 + cut].first + 0.01;
        const std::vector<float> samples(
            whole.samples.begin(), whole.samples.begin() + static_cast<long>(end * 8000));
        for (const DecodedLine& line : DecodeSamples(samples, 8000)) {
            if (!ReadAsPasteBox(line.text).frame)
                continue;
            ASSERT_EQ(line.text.size(), sent.size()) << line.text;
            for (std::size_t i = 0; i < sent.size(); ++i) {
                const bool digit = i >= 13;
                const std::size_t d = digit ? (i - 13) - (i - 13) / 3 : 0;
                if (digit && (i - 13) % 3 != 2 && d >= cut)
                    EXPECT_EQ(line.text[i], '?') << line.text << ", cut in digit " << cut;
                else
                    EXPECT_TRUE(line.text[i] == sent[i] || line.text[i] == '?')
                        << line.text << ", cut in digit " << cut;
            }
        }
    }
}

TEST(StreamDecoder, NeverMakesAFrameOfChatterOrNoise) {
    keyer::Settings settings = ShortPass(8000, -6.0);
    const keyer::Recording chatter =
        keyer::Key({"KORVANTEL S2 12 34 56", "KORVANTEL S3 AB CD EF", "S1 S1 S1"}, settings);
    for (const DecodedLine& line : DecodeSamples(chatter.samples, settings.sampleRate)) {
        EXPECT_FALSE(line.frame) << line.text;
        EXPECT_FALSE(ReadAsPasteBox(line.text).frame) << line.text;
    }
    // A minute of noise alone.
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0F, 0.1F);
    std::vector<float> samples(8000 * 60);
    for (float& s : samples)
        s = noise(rng);
    for (const DecodedLine& line : DecodeSamples(samples, 8000))
        EXPECT_FALSE(ReadAsPasteBox(line.text).frame) << line.text;
}

TEST(StreamDecoder, FollowsTheToneItIsToldTo) {
    // The beacon at 600 Hz (0 dB) under a station 13 dB louder at 1000 Hz keying at the same
    // time (the keyer's noiseless tone).
    keyer::Settings beacon = ShortPass(8000, 0.0);
    beacon.toneHz = 600.0;
    keyer::Settings other = ShortPass(8000, 0.0);
    other.toneHz = 1000.0;
    other.noiseless = true;
    other.seed = 9;
    std::vector<float> samples = keyer::Key({Pass[0]}, beacon).samples;
    const keyer::Recording loud = keyer::Key({"CQ CQ DE TEST TEST TEST"}, other);
    samples.resize(std::max(samples.size(), loud.samples.size()), 0.0F);
    for (std::size_t i = 0; i < loud.samples.size(); ++i)
        samples[i] += loud.samples[i];

    EXPECT_NE(Texts(DecodeSamples(samples, 8000)), std::vector<std::string>{Pass[0]});
    DecoderOptions follow;
    follow.followHz = 610.0;
    const std::vector<DecodedLine> followed = DecodeSamples(samples, 8000, 4096, follow);
    EXPECT_EQ(Texts(followed), std::vector<std::string>{Pass[0]});
    for (const DecodedLine& line : followed)
        EXPECT_NEAR(line.toneHz, 600.0, 20.0);
    // Told while the stream runs: half a second in, before the line's first character.
    StreamDecoder decoder(8000);
    const std::span<const float> all(samples);
    decoder.Feed(all.first(4000));
    decoder.FollowTone(590.0);
    decoder.Feed(all.subspan(4000));
    decoder.Finish();
    EXPECT_EQ(Texts(decoder.TakeLines()), std::vector<std::string>{Pass[0]});
}

TEST(StreamDecoder, FollowsTheChosenToneAsItDrifts) {
    // Two minutes of the beacon wandering up to 50 Hz either way from where it was picked,
    // beside a louder station at 1200 Hz keying all the while.
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i)
        lines.insert(lines.end(), Pass.begin(), Pass.end());
    keyer::Settings beacon = ShortPass(8000, 0.0);
    beacon.toneHz = 600.0;
    beacon.driftHz = 100.0;
    std::vector<float> samples = keyer::Key(lines, beacon).samples;
    keyer::Settings other = ShortPass(8000, 0.0);
    other.toneHz = 1200.0;
    other.noiseless = true;
    other.seed = 9;
    const std::vector<std::string> chatter(16, "CQ CQ DE TEST TEST TEST");
    const std::vector<float> loud = keyer::Key(chatter, other).samples;
    for (std::size_t i = 0; i < std::min(loud.size(), samples.size()); ++i)
        samples[i] += loud[i];
    DecoderOptions follow;
    follow.followHz = 600.0;
    EXPECT_EQ(Texts(DecodeSamples(samples, 8000, 4096, follow)), lines);
}

TEST(StreamDecoder, TakesHostileSamplesWithoutHarm) {
    const keyer::Settings settings = ShortPass(8000, 0.0);
    keyer::Recording recording = keyer::Key({Pass[0]}, settings);
    const std::vector<DecodedLine> expected = DecodeSamples(recording.samples, 8000);
    ASSERT_EQ(Texts(expected), std::vector<std::string>{Pass[0]});
    // Silence, clipping, NaN and infinities before the pass: the pass still decodes.
    std::vector<float> hostile(8000 * 2, 0.0F);
    for (std::size_t i = 0; i < 4000; ++i)
        hostile.push_back(i % 2 ? 1.0F : -1.0F);
    for (std::size_t i = 0; i < 1000; ++i)
        hostile.push_back(i % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
                          : i % 3 == 1 ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::max());
    hostile.insert(hostile.end(), 8000 * 2, 0.0F);
    hostile.insert(hostile.end(), recording.samples.begin(), recording.samples.end());
    const std::vector<DecodedLine> lines = DecodeSamples(hostile, 8000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, Pass[0]);
    for (const DecodedLine& line : lines)
        EXPECT_TRUE(line.text == Pass[0] || !ReadAsPasteBox(line.text).frame) << line.text;
}

TEST(StreamDecoder, RefusesRatesOutsideItsRange) {
    EXPECT_THROW(StreamDecoder(7999), std::invalid_argument);
    EXPECT_THROW(StreamDecoder(48001), std::invalid_argument);
    EXPECT_NO_THROW(StreamDecoder(8000));
    EXPECT_NO_THROW(StreamDecoder(48000));
}

}  // namespace
}  // namespace cw
