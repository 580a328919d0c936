// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keyer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "Morse.h"

namespace cw::keyer {

namespace {

// The full rise or fall time of a keyed edge, 5 ms, half of it on each side of the nominal time.
constexpr double EdgeSeconds = 0.005;

// The buffer holds two digits and snprintf's terminating null, which the returned string leaves
// out; 10 gives "0A".
std::string Byte(std::mt19937& rng) {
    std::array<char, 3> text{};
    std::snprintf(text.data(), text.size(), "%02X",
                  static_cast<unsigned>(std::uniform_int_distribution<int>(0, 255)(rng)));
    return std::string(text.data(), 2);
}

// Key-down stretches in seconds, and where each line starts.
struct Timeline {
    // Kept in time order, since the time only moves forward; the sample loop in Key relies on
    // that.
    std::vector<std::pair<double, double>> marks;
    double end = 0.0;
};

}  // namespace

// Zero or negative counts add no lines. Odd chatter turns walk through the talk list by i / 2:
// turn 1 takes entry 0, turn 3 entry 1, and turn 13 wraps to entry 0 again.
std::vector<std::string> BeaconScript(std::uint32_t seed, int frames, int chatter) {
    std::mt19937 rng(seed);
    const std::array<std::string, 6> talk{"CQ CQ DE KORVANTEL",   "TEST 599 TU",         "QRZ?",
                                          "DE KORVANTEL PSE QSL", "KORVANTEL BEACON ON", "VVV VVV"};
    std::vector<std::string> lines;
    for (int i = 0; i < frames; ++i)
        lines.push_back("KORVANTEL S1 " + Byte(rng) + " " + Byte(rng) + " " + Byte(rng));
    for (int i = 0; i < chatter; ++i) {
        if (i % 2 == 0)
            lines.push_back("KORVANTEL S2 " + Byte(rng) + " " + Byte(rng) + " " + Byte(rng));
        else
            lines.push_back(talk[static_cast<std::size_t>(i / 2) % talk.size()]);
    }
    std::shuffle(lines.begin(), lines.end(), rng);
    return lines;
}

// Works in two passes: the first lays out all key-down times and records them as the truth for
// each line, the second makes the samples from them. Both draw from one generator, so adding or
// moving a draw changes everything after it for the same seed.
Recording Key(const std::vector<std::string>& lines, const Settings& settings) {
    std::mt19937 rng(settings.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The floor of 0.3 keeps a length positive: with a jitter of 0.5, a draw of -2 would otherwise
    // give 0.
    const auto jittered = [&](double seconds) {
        return seconds * std::max(0.3, 1.0 + settings.jitter * gauss(rng));
    };

    Recording recording;
    Timeline timeline;
    double at = 1.0;
    for (const std::string& text : lines) {
        const double wpm = settings.minWpm + (settings.maxWpm - settings.minWpm) * uniform(rng);
        // The standard word is 50 units long, so a unit is 60 / 50 / wpm seconds: 60 ms at 20
        // words a minute, a dash 180 ms.
        const double unit = 1.2 / wpm;
        recording.lines.push_back({text, at, wpm, {}});
        for (const char c : text) {
            if (c == ' ') {
                at += jittered(4.0 * unit);  // with the 3 units after the character: 7
                continue;
            }
            const std::string_view code = MorseCode(c);
            // The end is filled in once the elements are laid out. Spaces get no entry, so indices
            // here don't match those of the text.
            recording.lines.back().characters.emplace_back(at, at);
            for (std::size_t e = 0; e < code.size(); ++e) {
                const double length = jittered((code[e] == '-' ? 3.0 : 1.0) * unit);
                timeline.marks.emplace_back(at, at + length);
                at += length;
                if (e + 1 < code.size())
                    at += jittered(unit);
            }
            recording.lines.back().characters.back().second = at;
            at += jittered(3.0 * unit);
        }
        // This comes on top of the 3 units already added after the last character.
        at += settings.minGapSeconds +
              (settings.maxGapSeconds - settings.minGapSeconds) * uniform(rng);
    }
    timeline.end = at + 0.5;

    const double rate = settings.sampleRate;
    const auto count = static_cast<std::size_t>(timeline.end * rate);
    recording.samples.assign(count, 0.0F);
    // Noise of standard deviation 0.1 over the whole band; the tone's amplitude follows from
    // the SNR in 2500 Hz: (A^2 / 2) / (sigma^2 * 2500 / (rate / 2)).
    const double sigma = 0.1;
    // At 0 dB and a rate of 8000 this gives sqrt(2 * 0.01 * 2500 / 4000), about 0.11.
    const double amplitude = settings.noiseless
                                 ? 0.5
                                 : std::sqrt(2.0 * std::pow(10.0, settings.snrDb / 10.0) * sigma *
                                             sigma * 2500.0 / (rate / 2.0));
    const double fadePhase = 2.0 * std::numbers::pi * uniform(rng);
    const double driftPhase = 2.0 * std::numbers::pi * uniform(rng);
    // The drift makes one whole cycle over a recording of 30 s or more, and only part of one over
    // a shorter one.
    const double driftPeriod = std::max(30.0, timeline.end);
    double phase = 2.0 * std::numbers::pi * uniform(rng);
    std::size_t mark = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz =
            settings.toneHz + 0.5 * settings.driftHz *
                                  std::sin(2.0 * std::numbers::pi * t / driftPeriod + driftPhase);
        // Summed sample by sample, so a drifting frequency never makes the phase jump; it also
        // runs on while the key is up.
        phase += 2.0 * std::numbers::pi * hz / rate;
        if (phase > 2.0 * std::numbers::pi)
            phase -= 2.0 * std::numbers::pi;
        // Time only grows, so marks that are over are never looked at again.
        while (mark < timeline.marks.size() && timeline.marks[mark].second + EdgeSeconds < t)
            ++mark;
        double key = 0.0;
        for (std::size_t m = mark;
             m < timeline.marks.size() && timeline.marks[m].first <= t + EdgeSeconds; ++m) {
            const auto [on, off] = timeline.marks[m];
            // Raised-cosine edges centred on the nominal key-down and key-up times.
            const auto edge = [](double x) {
                if (x <= -EdgeSeconds / 2)
                    return 0.0;
                if (x >= EdgeSeconds / 2)
                    return 1.0;
                return 0.5 - 0.5 * std::cos(std::numbers::pi * (x / EdgeSeconds + 0.5));
            };
            // The lower of the two edges shapes a mark at both ends; where neighbouring marks'
            // edges overlap, the stronger counts.
            key = std::max(key, std::min(edge(t - on), edge(off - t)));
        }
        // Swings between full level and fadeDb below it: with 20 dB, the amplitude goes down to
        // 0.1.
        const double fade =
            settings.fadeDb <= 0.0
                ? 1.0
                : std::pow(10.0,
                           -settings.fadeDb *
                               (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * settings.fadeHz * t +
                                                     fadePhase)) /
                               20.0);
        // Cuts the tone at once, without a shaped edge; the noise goes on and the recorded lines
        // stay as they were.
        for (const auto& [from, to] : settings.dropouts)
            if (t >= from && t < to)
                key = 0.0;
        double sample = amplitude * fade * key * std::sin(phase);
        if (!settings.noiseless)
            sample += sigma * gauss(rng);
        recording.samples[i] = static_cast<float>(sample);
    }
    return recording;
}

}  // namespace cw::keyer
