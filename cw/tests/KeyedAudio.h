// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helpers of the CW decoder's tests: short passes from the seeded keyer, and how the paste box
// would read a decoded line.
#pragma once

#include <string>
#include <vector>

#include "BeaconLine.h"
#include "StreamDecoder.h"
#include "keyer/Keyer.h"

namespace cw::testing {

// A few lines at 25 wpm with short gaps, so a test's recording lasts seconds.
inline keyer::Settings ShortPass(int sampleRate, double snrDb) {
    keyer::Settings settings;
    settings.seed = 5;
    settings.sampleRate = sampleRate;
    settings.toneHz = 700.0;
    settings.snrDb = snrDb;
    settings.minWpm = settings.maxWpm = 25.0;
    settings.minGapSeconds = settings.maxGapSeconds = 1.5;
    return settings;
}

inline std::vector<std::string> Texts(const std::vector<DecodedLine>& lines) {
    std::vector<std::string> texts;
    for (const DecodedLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

inline std::vector<DecodedLine> DecodeSamples(const std::vector<float>& samples, int sampleRate,
                                              std::size_t chunk = 4096,
                                              DecoderOptions options = {}) {
    StreamDecoder decoder(sampleRate, options);
    for (std::size_t at = 0; at < samples.size(); at += chunk)
        decoder.Feed(
            std::span<const float>(samples).subspan(at, std::min(chunk, samples.size() - at)));
    decoder.Finish();
    return decoder.TakeLines();
}

// The paste box's reading of a line: is it a frame, and does each of its fields read whole?
struct PasteBoxReading {
    bool frame = false;
    bool fieldsWhole[3] = {false, false, false};
};

inline PasteBoxReading ReadAsPasteBox(const std::string& line) {
    const std::u16string text(line.begin(), line.end());
    const Module1::LineHead head = Module1::ReadLineHead(text);
    PasteBoxReading reading;
    reading.frame = head.IsFrame();
    if (reading.frame)
        for (int q = 1; q <= 3; ++q)
            reading.fieldsWhole[q - 1] = head.FieldReadsWhole(q);
    return reading;
}

}  // namespace cw::testing
