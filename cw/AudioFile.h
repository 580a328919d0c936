// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decoding a recording: any file libsndfile reads (WAV, FLAC, OGG/Vorbis among them; 8/16/24/
// 32-bit or float samples), channels mixed down to mono, fed through the stream decoder in
// blocks, so that no recording is held whole.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "StreamDecoder.h"

namespace cw {

// A recording that cannot be decoded: unreadable, of an unknown format, empty, or of a sample
// rate outside 8000..48000 Hz. what() says which, for the operator.
class AudioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RecordingDecode {
    std::vector<DecodedLine> lines;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0.0;
};

// Throws AudioError.
RecordingDecode DecodeRecording(const std::string& path, const DecoderOptions& options = {});

// The same for a recording held in memory (its file's bytes).
RecordingDecode DecodeRecordingBytes(std::span<const std::byte> bytes,
                                     const DecoderOptions& options = {});

}  // namespace cw
