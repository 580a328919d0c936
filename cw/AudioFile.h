// SPDX-License-Identifier: GPL-3.0-or-later
//
// Decoding a recording: any file libsndfile reads (WAV, FLAC, OGG/Vorbis among them; 8/16/24/
// 32-bit or float samples), channels mixed down to mono, fed through the stream decoder in
// blocks, so that no recording is held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// An open recording, read block by block with its channels mixed down to mono.
class Recording {
  public:
    // Opens a file; throws AudioError where it is unreadable, of an unknown format, without
    // samples, or of a sample rate outside 8000..48000 Hz (what() says which).
    explicit Recording(const std::string& path);
    // The same for a recording's bytes held in memory (kept by the caller while it is read).
    explicit Recording(std::span<const std::byte> bytes);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::int64_t Frames() const { return frames_; }  // as the file's header says

    // The next block of mono samples; empty at the end.
    std::span<const float> Read();

  private:
    struct Source;
    void Check();
    std::unique_ptr<Source> source_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::vector<float> interleaved_;
    std::vector<float> mono_;
};

// Throws AudioError.
RecordingDecode DecodeRecording(const std::string& path, const DecoderOptions& options = {});

// The same for a recording held in memory (its file's bytes).
RecordingDecode DecodeRecordingBytes(std::span<const std::byte> bytes,
                                     const DecoderOptions& options = {});

}  // namespace cw
