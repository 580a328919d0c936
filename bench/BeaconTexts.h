// SPDX-License-Identifier: GPL-3.0-or-later
//
// Generated paste-box texts for the decoder benchmarks: what a CW decoder writes down while it
// listens to the beacon, at any size, always the same for the same kind and size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace BeaconTexts {

enum class Kind {
    Beacon,   // beacon lines (some lower case, some garbled) mixed with chatter and noise
    Chatter,  // chatter and noise only: no line is a frame
    Blank,    // no frame, and no line ever reaches eight normalised characters: lines of
              // blanks and beacon words, so every character of every line must be looked at
    LfOnly,   // chatter and beacon lines broken by LF alone: one single line, no frame
};

std::string_view Name(Kind kind);

// A text of exactly `size` characters with CR LF line breaks (except LfOnly), lines of
// about 20 to 60 characters.
std::u16string Make(Kind kind, std::size_t size);

}  // namespace BeaconTexts
