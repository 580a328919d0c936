// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CW stream decoder on any samples: never crashes or hangs, and every line it writes holds
// (CwLines.h). The first bytes pick the sample rate, the chunk size and how the rest becomes
// audio: raw float samples (NaN, infinities, huge values), 16-bit samples, or keying: each byte
// a key-down or key-up stretch of a tone with noise, so that whole characters, lines and frames
// are decoded too.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "CwLines.h"
#include "StreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const int rate = 8000 + (data[0] | (data[1] << 8)) % 40001;
    const std::size_t chunk = 1 + data[2] * 37U;
    const int mode = data[3] % 3;
    data += 4;
    size -= 4;

    std::vector<float> samples;
    if (mode == 0) {
        samples.resize(size / 4);
        std::memcpy(samples.data(), data, samples.size() * 4);
    } else if (mode == 1) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            samples.push_back(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)) / 32768.0F);
    } else {
        // Keying: the low 6 bits a stretch in 8 ms steps, the top bit key down; a tone of
        // 300..1500 Hz from the byte after the mode; at most 4 seconds, so a run stays quick.
        const double hz = 300.0 + (size > 0 ? data[0] : 0) * 4.7;
        std::uint32_t noise = 12345;
        double phase = 0.0;
        for (std::size_t i = 1; i < size && samples.size() < static_cast<std::size_t>(4 * rate);
             ++i) {
            const auto length = static_cast<std::size_t>(((data[i] & 63) + 1) * 0.008 * rate);
            const bool down = (data[i] & 128) != 0;
            for (std::size_t k = 0; k < length; ++k) {
                noise = noise * 1664525U + 1013904223U;
                phase += 2.0 * std::numbers::pi * hz / rate;
                const float n = (static_cast<float>(noise >> 8) / 16777216.0F - 0.5F) * 0.2F;
                samples.push_back(n + (down ? 0.3F * static_cast<float>(std::sin(phase)) : 0.0F));
            }
        }
    }

    cw::StreamDecoder decoder(rate);
    std::vector<cw::DecodedLine> lines;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        decoder.Feed(
            std::span<const float>(samples).subspan(at, std::min(chunk, samples.size() - at)));
        for (cw::DecodedLine& line : decoder.TakeLines())
            lines.push_back(std::move(line));
    }
    decoder.Finish();
    for (cw::DecodedLine& line : decoder.TakeLines())
        lines.push_back(std::move(line));
    CwLines::CheckLines(lines, decoder.SecondsFed());
    return 0;
}
