// SPDX-License-Identifier: GPL-3.0-or-later
//
// korvantel-cw-keyer OUTPUT [NAME=VALUE...]: keys a seeded beacon pass as a recording (the
// format from OUTPUT's extension: .wav 16-bit, .flac, .ogg) and writes the lines sent, each
// after the second it starts at, to OUTPUT.txt. Settings: seed, rate, tone, snr (dB in 2500 Hz;
// "none" for no noise), jitter, fade (dB), fadehz, drift (Hz), minwpm, maxwpm, mingap, maxgap (s),
// frames, chatter.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "keyer/Keyer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvantel-cw-keyer OUTPUT [NAME=VALUE...]\n");
        return 2;
    }
    const std::string output = argv[1];
    cw::keyer::Settings settings;
    int frames = 28, chatter = 6;
    std::vector<std::string> lines;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "korvantel-cw-keyer: %s is not NAME=VALUE\n", arg.c_str());
            return 2;
        }
        const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
        const double number = std::strtod(value.c_str(), nullptr);
        const std::map<std::string, double*> numbers{
            {"tone", &settings.toneHz},          {"snr", &settings.snrDb},
            {"jitter", &settings.jitter},        {"fade", &settings.fadeDb},
            {"fadehz", &settings.fadeHz},        {"drift", &settings.driftHz},
            {"minwpm", &settings.minWpm},        {"maxwpm", &settings.maxWpm},
            {"mingap", &settings.minGapSeconds}, {"maxgap", &settings.maxGapSeconds}};
        const std::map<std::string, int*> counts{
            {"rate", &settings.sampleRate}, {"frames", &frames}, {"chatter", &chatter}};
        if (name == "seed") {
            settings.seed = static_cast<std::uint32_t>(number);
        } else if (name == "snr" && value == "none") {
            settings.noiseless = true;
        } else if (numbers.contains(name)) {
            *numbers.at(name) = number;
        } else if (counts.contains(name)) {
            *counts.at(name) = static_cast<int>(number);
        } else if (name == "lines") {
            // Lines of its own, separated by '|', in place of a beacon pass.
            for (std::size_t at = 0; at <= value.size();) {
                const std::size_t bar = std::min(value.find('|', at), value.size());
                lines.push_back(value.substr(at, bar - at));
                at = bar + 1;
            }
        } else {
            std::fprintf(stderr, "korvantel-cw-keyer: unknown setting %s\n", name.c_str());
            return 2;
        }
    }
    if (lines.empty())
        lines = cw::keyer::BeaconScript(settings.seed, frames, chatter);
    const cw::keyer::Recording recording = cw::keyer::Key(lines, settings);

    SF_INFO info{};
    info.samplerate = settings.sampleRate;
    info.channels = 1;
    if (output.ends_with(".flac"))
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    else if (output.ends_with(".ogg"))
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(output.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "korvantel-cw-keyer: cannot write %s: %s\n", output.c_str(),
                     sf_strerror(nullptr));
        return 1;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    double quality = 0.0;  // Vorbis at its smallest
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const auto written = sf_writef_float(file, recording.samples.data(),
                                         static_cast<sf_count_t>(recording.samples.size()));
    sf_close(file);
    if (written != static_cast<sf_count_t>(recording.samples.size())) {
        std::fprintf(stderr, "korvantel-cw-keyer: could not write all of %s\n", output.c_str());
        return 1;
    }
    std::ofstream truth(output + ".txt");
    for (const cw::keyer::KeyedLine& line : recording.lines)
        truth << line.seconds << '\t' << line.wordsPerMinute << '\t' << line.text << '\n';
    return truth ? 0 : 1;
}
