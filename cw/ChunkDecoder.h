// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decodes the spectrum rows of one stretch of received audio (one or a few transmissions with
// the quiet around them) into lines.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "StreamDecoder.h"

namespace cw {

struct ChunkRows {
    std::span<const float> power;  // rows of BinCount power values, oldest first
    std::size_t bins = 0;
    double firstRowSeconds = 0.0;  // when row 0 was received
    double hopSeconds = 0.0;
    double firstBinHz = 0.0;
    double binSpacingHz = 0.0;
    double hopsPerIndependentSample = 1.0;
    std::size_t windowSamples = 0;  // the spectrum's window, in samples of the audio
    // The audio under the rows (from the fourth or so on), for sums at the tone over a stretch
    // of any length.
    std::span<const float> audio;
    double audioRate = 0.0;
    double audioFirstSeconds = 0.0;  // when audio[0] was received
};

// A decoded line and the rows its characters span.
struct ChunkLine {
    DecodedLine line;
    std::size_t firstRow = 0;
    std::size_t lastRow = 0;
};

// slow: the same stretch from the slow spectrum (windows twice as long), for slow keying; may be
// null.
std::vector<ChunkLine> DecodeChunk(const ChunkRows& chunk, const ChunkRows* slow,
                                   const DecoderOptions& options);

}  // namespace cw
