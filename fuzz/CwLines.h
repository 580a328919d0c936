// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every line the CW decoder writes must be, whatever it was fed: characters of the Morse
// alphabet, spaces and '?' only, a confidence between 0 and 1 for each, times in order within
// the audio, and a line only reads as a frame in the paste box when the decoder decoded it as
// one, in the frame's exact shape.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "BeaconLine.h"
#include "Morse.h"
#include "StreamDecoder.h"

namespace CwLines {

inline void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}

inline bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

inline void CheckLines(const std::vector<cw::DecodedLine>& lines, double seconds) {
    double previous = -1.0;
    for (const cw::DecodedLine& line : lines) {
        Check(!line.text.empty());
        Check(line.confidence.size() == line.text.size());
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char c = line.text[i];
            Check(c == ' ' || c == '?' || !cw::MorseCode(c).empty());
            Check(line.confidence[i] >= 0.0F && line.confidence[i] <= 1.0F);
        }
        Check(std::isfinite(line.seconds) && line.seconds >= 0.0 && line.seconds <= seconds + 1.0);
        Check(line.seconds >= previous - 1e-9);
        previous = line.seconds;
        const std::u16string text(line.text.begin(), line.text.end());
        const bool readsAsFrame = Module1::ReadLineHead(text).IsFrame();
        Check(readsAsFrame == line.frame);
        if (line.frame) {
            Check(line.text.size() == 21 && line.text.starts_with("KORVANTEL S1 "));
            for (const std::size_t i : {13U, 14U, 16U, 17U, 19U, 20U})
                Check(IsHex(line.text[i]) || line.text[i] == '?');
        }
    }
}

}  // namespace CwLines
