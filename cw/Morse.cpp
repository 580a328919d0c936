// SPDX-License-Identifier: GPL-3.0-or-later
#include "Morse.h"

#include <array>

namespace cw {

namespace {

// MorseAlphabet hands out a view of this table and MorseCode searches it, so a new row reaches
// both. The count in the type has to grow with it: too small a count does not compile, and too
// large a one adds an entry with an empty code.
constexpr std::array<MorseSymbol, 46> Alphabet{{
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
    {'9', "----."},  {'.', ".-.-.-"}, {',', "--..--"}, {'?', "..--.."}, {'/', "-..-."},
    {'=', "-...-"},  {'-', "-....-"}, {'+', ".-.-."},  {'(', "-.--."},  {')', "-.--.-"},
    {':', "---..."},
}};

}  // namespace

std::span<const MorseSymbol> MorseAlphabet() {
    return Alphabet;
}

std::string_view MorseCode(char character) {
    for (const MorseSymbol& symbol : Alphabet)
        if (symbol.character == character)
            return symbol.code;
    return {};
}

Keying KeyingOf(const MorseSymbol& symbol) {
    Keying keying;
    keying.character = symbol.character;
    int at = 0;
    for (const char element : symbol.code) {
        const int length = element == '-' ? 3 : 1;
        keying.marks.push_back({at, at + length});
        // The extra unit is the gap before the next element. For 'A', the dot is {0, 1}, the dash
        // {2, 5}, and at ends on 6.
        at += length + 1;
    }
    // Takes off the gap after the last element, so 'A' is 5 units long; an empty code stays at 0.
    keying.length = at > 0 ? at - 1 : 0;
    return keying;
}

}  // namespace cw
