// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Morse code: each character as its elements, and each character's keying in dot units.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace cw {

struct MorseSymbol {
    char character;
    std::string_view code;  // '.' and '-'
};

// Letters, digits and the punctuation CW operators send.
std::span<const MorseSymbol> MorseAlphabet();

// The code of a character (upper case), or an empty view where it has none.
std::string_view MorseCode(char character);

// One key-down stretch of a character, in dot units from the character's start.
struct KeyDown {
    int begin = 0;
    int end = 0;
};

// A character's key-down stretches (a dot is one unit, a dash three, one unit between) and its
// length in units up to the end of its last element.
struct Keying {
    char character = 0;
    std::vector<KeyDown> marks;
    int length = 0;
};

Keying KeyingOf(const MorseSymbol& symbol);

}  // namespace cw
