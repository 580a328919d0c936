// SPDX-License-Identifier: GPL-3.0-or-later
//
// korvantel-cw FILE...: decodes CW recordings and prints one line per transmission, each after
// the second it was received at ("12.34  KORVANTEL S1 8A 3F C0"). --confidence also prints each
// character's confidence in tenths (9 for 0.9 and above); --details the tone and speed of each
// line and whether it was decoded as a frame; --threshold P sets the confidence a
// frame digit needs to be written (default 0.95); --speed prints how fast the decode ran, by the
// clock and by processor time (the fairer figure on a busy machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "AudioFile.h"

int main(int argc, char** argv) {
    cw::DecoderOptions options;
    bool confidence = false, speed = false, details = false;
    int files = 0, status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--confidence") {
            confidence = true;
            continue;
        }
        if (arg == "--details") {
            details = true;
            continue;
        }
        if (arg == "--speed") {
            speed = true;
            continue;
        }
        if (arg == "--threshold" && i + 1 < argc) {
            options.digitConfidence = std::strtod(argv[++i], nullptr);
            continue;
        }
        if (arg.starts_with("--")) {
            std::fprintf(stderr,
                         "usage: korvantel-cw [--confidence] [--details] [--speed] [--threshold P] "
                         "FILE...\n");
            return 2;
        }
        ++files;
        try {
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t cpuStart = std::clock();
            const cw::RecordingDecode decode = cw::DecodeRecording(std::string(arg), options);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            for (const cw::DecodedLine& line : decode.lines) {
                if (details)
                    std::printf("%8.2f  %s  (%.0f Hz, %.1f wpm%s)\n", line.seconds,
                                line.text.c_str(), line.toneHz, line.wordsPerMinute,
                                line.frame ? ", frame" : "");
                else
                    std::printf("%8.2f  %s\n", line.seconds, line.text.c_str());
                if (confidence) {
                    std::string tenths;
                    for (const float c : line.confidence)
                        tenths += static_cast<char>('0' + std::min(9, static_cast<int>(c * 10.0F)));
                    std::printf("%8s  %s\n", "", tenths.c_str());
                }
            }
            if (speed)
                std::fprintf(stderr,
                             "%s: %.1f s of audio at %d Hz in %.3f s (%.3f s of processor time): "
                             "%.0f x real time (%.0f x by processor time)\n",
                             argv[i], decode.seconds, decode.sampleRate, took.count(), cpu,
                             decode.seconds / took.count(), decode.seconds / std::max(cpu, 1e-9));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "korvantel-cw: %s\n", error.what());
            status = 1;
        }
    }
    if (files == 0) {
        std::fprintf(
            stderr,
            "usage: korvantel-cw [--confidence] [--details] [--speed] [--threshold P] FILE...\n");
        return 2;
    }
    return status;
}
