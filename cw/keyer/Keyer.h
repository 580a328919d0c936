// SPDX-License-Identifier: GPL-3.0-or-later
//
// A seeded CW keyer for tests and benchmarks: keys lines of text as Morse audio with the
// impairments of a real pass (keying jitter, slow fading, drift, white noise at a stated SNR).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cw::keyer {

struct Settings {
    std::uint32_t seed = 1;
    int sampleRate = 8000;
    double toneHz = 700.0;
    // Key-down tone power over the noise power in 2500 Hz, in dB; no noise when noiseless.
    double snrDb = 0.0;
    bool noiseless = false;
    // Standard deviation of each element's and gap's length, as a share of its nominal length.
    double jitter = 0.0;
    // Fading: the level swings between 0 and -fadeDb at fadeHz (a random phase).
    double fadeDb = 0.0;
    double fadeHz = 0.2;
    // The tone wanders by up to this many hertz over the recording.
    double driftHz = 0.0;
    // Each line is keyed at a speed drawn from this range.
    double minWpm = 12.0;
    double maxWpm = 25.0;
    // Quiet between lines, drawn from this range.
    double minGapSeconds = 1.5;
    double maxGapSeconds = 3.0;
    // Stretches (seconds) where the tone is lost entirely, as in the deepest of fades.
    std::vector<std::pair<double, double>> dropouts;
};

struct KeyedLine {
    std::string text;
    double seconds = 0.0;  // when its first element starts
    double wordsPerMinute = 0.0;
    // Each character's first key down and last key up, spaces left out.
    std::vector<std::pair<double, double>> characters;
};

struct Recording {
    std::vector<float> samples;
    std::vector<KeyedLine> lines;
};

// A pass's text: frames "KORVANTEL S1 hh hh hh" with random bytes and chatter lines among them
// (some of them "KORVANTEL S2 hh hh hh"), in a seeded random order.
std::vector<std::string> BeaconScript(std::uint32_t seed, int frames, int chatter);

Recording Key(const std::vector<std::string>& lines, const Settings& settings);

}  // namespace cw::keyer
