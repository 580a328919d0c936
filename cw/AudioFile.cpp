// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace cw {

namespace {

struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, CloseFile>;

// libsndfile's virtual I/O over bytes in memory.
struct Memory {
    std::span<const std::byte> bytes;
    sf_count_t at = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = m->at + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    if (target < 0 || target > size)
        return -1;
    m->at = target;
    return m->at;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->at));
    if (n > 0)
        std::memcpy(destination, m->bytes.data() + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<Memory*>(user)->at;
}

}  // namespace

// The file, and for a recording in memory where libsndfile reads it from.
struct Recording::Source {
    Memory memory;
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    File file;
};

Recording::Recording(const std::string& path) : source_(std::make_unique<Source>()) {
    SF_INFO info{};
    source_->file.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!source_->file)
        throw AudioError("cannot read " + path + " as audio: " + sf_strerror(nullptr));
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = info.frames;
    Check();
}

Recording::Recording(std::span<const std::byte> bytes) : source_(std::make_unique<Source>()) {
    if (bytes.empty())
        throw AudioError("the recording is empty");
    source_->memory = Memory{bytes, 0};
    SF_INFO info{};
    source_->file.reset(sf_open_virtual(&source_->io, SFM_READ, &info, &source_->memory));
    if (!source_->file)
        throw AudioError(std::string("cannot read the recording as audio: ") +
                         sf_strerror(nullptr));
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = info.frames;
    Check();
}

Recording::~Recording() = default;

void Recording::Check() {
    if (channels_ < 1 || channels_ > 64)
        throw AudioError("the recording has " + std::to_string(channels_) + " channels");
    if (sampleRate_ < 8000 || sampleRate_ > 48000)
        throw AudioError("the recording's sample rate, " + std::to_string(sampleRate_) +
                         " Hz, is outside 8000..48000 Hz: resample it first");
    if (frames_ <= 0)
        throw AudioError("the recording holds no samples");
    constexpr std::size_t Block = 4096;
    interleaved_.resize(Block * static_cast<std::size_t>(channels_));
    mono_.resize(Block);
}

std::span<const float> Recording::Read() {
    const auto channels = static_cast<std::size_t>(channels_);
    const sf_count_t read = sf_readf_float(source_->file.get(), interleaved_.data(),
                                           static_cast<sf_count_t>(mono_.size()));
    if (read <= 0)
        return {};
    const auto frames = static_cast<std::size_t>(read);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0F;
        for (std::size_t c = 0; c < channels; ++c)
            sum += interleaved_[i * channels + c];
        mono_[i] = sum / static_cast<float>(channels);
    }
    return {mono_.data(), frames};
}

namespace {

// Reads the recording block by block into the decoder.
RecordingDecode Decode(Recording& recording, const DecoderOptions& options) {
    RecordingDecode out;
    out.sampleRate = recording.SampleRate();
    out.channels = recording.Channels();
    StreamDecoder decoder(recording.SampleRate(), options);
    std::size_t total = 0;
    for (std::span<const float> block = recording.Read(); !block.empty();
         block = recording.Read()) {
        decoder.Feed(block);
        total += block.size();
    }
    if (total == 0)
        throw AudioError("the recording holds no samples");
    decoder.Finish();
    out.lines = decoder.TakeLines();
    out.seconds = static_cast<double>(total) / recording.SampleRate();
    return out;
}

}  // namespace

RecordingDecode DecodeRecording(const std::string& path, const DecoderOptions& options) {
    Recording recording(path);
    return Decode(recording, options);
}

RecordingDecode DecodeRecordingBytes(std::span<const std::byte> bytes,
                                     const DecoderOptions& options) {
    Recording recording(bytes);
    return Decode(recording, options);
}

}  // namespace cw
