// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace cw {

namespace {

// Owns the handle, so it is closed on a normal return and also when Decode throws. unique_ptr
// skips the deleter for null, so a failed open never reaches sf_close.
struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, CloseFile>;

// Reads the opened file block by block into the decoder.
RecordingDecode Decode(SNDFILE* file, const SF_INFO& info, const DecoderOptions& options) {
    // Checked before the buffers are sized from it: 64 channels of 4096 frames make at most 262144
    // floats.
    if (info.channels < 1 || info.channels > 64)
        throw AudioError("the recording has " + std::to_string(info.channels) + " channels");
    if (info.samplerate < 8000 || info.samplerate > 48000)
        throw AudioError("the recording's sample rate, " + std::to_string(info.samplerate) +
                         " Hz, is outside 8000..48000 Hz: resample it first");
    if (info.frames <= 0)
        throw AudioError("the recording holds no samples");
    RecordingDecode out;
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    StreamDecoder decoder(info.samplerate, options);
    constexpr sf_count_t Block = 4096;
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(Block) * channels);
    std::vector<float> mono(static_cast<std::size_t>(Block));
    std::size_t total = 0;
    for (;;) {
        // Counts frames, not single values, so a stereo block fills up to 8192 floats.
        const sf_count_t read = sf_readf_float(file, interleaved.data(), Block);
        if (read <= 0)
            break;
        const auto frames = static_cast<std::size_t>(read);
        // Averages the channels into one: a stereo frame of 0.5 and -0.1 becomes 0.2.
        for (std::size_t i = 0; i < frames; ++i) {
            float sum = 0.0F;
            for (std::size_t c = 0; c < channels; ++c)
                sum += interleaved[i * channels + c];
            mono[i] = sum / static_cast<float>(channels);
        }
        // Passes only the frames just read; after a short last block, the rest of mono still holds
        // the block before.
        decoder.Feed(std::span<const float>(mono.data(), frames));
        total += frames;
    }
    // The check above trusts the header's frame count; this one catches a file whose first read
    // yields nothing.
    if (total == 0)
        throw AudioError("the recording holds no samples");
    decoder.Finish();
    out.lines = decoder.TakeLines();
    // The length comes from the frames actually read: 480000 at 48000 Hz give 10 seconds.
    out.seconds = static_cast<double>(total) / info.samplerate;
    return out;
}

// libsndfile's virtual I/O over bytes in memory.
struct Memory {
    // A view, not a copy: the caller's bytes must stay alive until decoding ends.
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
    // The end itself is a valid position. In 100 bytes, -10 from the end gives 90; a further +20
    // from there fails and leaves the position at 90.
    if (target < 0 || target > size)
        return -1;
    m->at = target;
    return m->at;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    // Clamps to what is left: at 90 of 100 bytes, a request for 4096 copies 10, and the next
    // returns 0.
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

RecordingDecode DecodeRecording(const std::string& path, const DecoderOptions& options) {
    SF_INFO info{};
    File file(sf_open(path.c_str(), SFM_READ, &info));
    // With no handle to ask, a null argument fetches the error of the failed open.
    if (!file)
        throw AudioError("cannot read " + path + " as audio: " + sf_strerror(nullptr));
    return Decode(file.get(), info, options);
}

RecordingDecode DecodeRecordingBytes(std::span<const std::byte> bytes,
                                     const DecoderOptions& options) {
    if (bytes.empty())
        throw AudioError("the recording is empty");
    // Declared before the file so that it is destroyed after it: libsndfile keeps this pointer and
    // may call back until sf_close.
    Memory memory{bytes, 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    File file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file)
        throw AudioError(std::string("cannot read the recording as audio: ") +
                         sf_strerror(nullptr));
    return Decode(file.get(), info, options);
}

}  // namespace cw
