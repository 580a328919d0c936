// SPDX-License-Identifier: GPL-3.0-or-later
//
// The CW decoder's file reader on any bytes, through libsndfile's virtual I/O: a recording
// decodes into lines that hold (CwLines.h), anything else gets an AudioError, never a crash.
#include <cstddef>
#include <cstdint>

#include "AudioFile.h"
#include "CwLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const cw::RecordingDecode decode =
            cw::DecodeRecordingBytes({reinterpret_cast<const std::byte*>(data), size});
        CwLines::Check(decode.sampleRate >= 8000 && decode.sampleRate <= 48000);
        CwLines::CheckLines(decode.lines, decode.seconds);
    } catch (const cw::AudioError&) {
    }
    return 0;
}
