// SPDX-License-Identifier: GPL-3.0-or-later
//
// Morse audio for the listening tests, from our seeded keyer: clean, quick lines, written as a
// recording or handed over as 16-bit samples for the audio server.
#pragma once

#include <sndfile.h>

#include <QFile>
#include <QString>
#include <string>
#include <vector>

#include "keyer/Keyer.h"

namespace KeyedAudio {

inline cw::keyer::Settings Quick(int sampleRate = 8000) {
    cw::keyer::Settings settings;
    settings.seed = 7;
    settings.sampleRate = sampleRate;
    settings.snrDb = 20.0;
    settings.minWpm = 22.0;
    settings.maxWpm = 24.0;
    settings.minGapSeconds = 1.5;
    settings.maxGapSeconds = 2.0;
    return settings;
}

// Writes samples as a recording in the format the file name's ending says.
inline bool WriteSamples(const QString& path, const std::vector<float>& samples, int sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = path.endsWith(QStringLiteral(".flac"))  ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                  : path.endsWith(QStringLiteral(".ogg")) ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                                          : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Noise peaks beyond full scale are clipped, not wrapped round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto count = static_cast<sf_count_t>(samples.size());
    const bool whole = sf_writef_float(file, samples.data(), count) == count;
    return sf_close(file) == 0 && whole;
}

// Writes the lines keyed as a recording.
inline bool WriteRecording(const QString& path, const std::vector<std::string>& lines,
                           const cw::keyer::Settings& settings = Quick()) {
    return WriteSamples(path, cw::keyer::Key(lines, settings).samples, settings.sampleRate);
}

}  // namespace KeyedAudio
