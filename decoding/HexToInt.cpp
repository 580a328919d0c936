// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexToInt.h"

namespace Module1 {

namespace {

bool HasHexPrefix(std::u16string_view text) {
    if (text.size() < 2)
        return false;
    const bool zeroX = text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    const bool ampersandH = text[0] == u'&' && (text[1] == u'h' || text[1] == u'H');
    return zeroX || ampersandH;
}

bool IsSkippedBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

}  // namespace

std::int16_t HexToInt(std::u16string_view text) {
    const std::u16string_view digits = HasHexPrefix(text) ? text.substr(2) : text;

    constexpr std::uint32_t Saturated = 0x10000;  // anything above 0xFFFF reads as too big
    std::uint32_t value = 0;
    int count = 0;
    for (const char16_t c : digits) {
        if (IsSkippedBlank(c))
            continue;
        const int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
        if (value > Saturated)
            value = Saturated;
        ++count;
    }

    if (count <= 4) {
        // Four digits or fewer: 16-bit two's complement, so 8000 gives -32768.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    // A longer run does not fit a 16-bit signed integer unless its value is at most 7FFF.
    return value <= 0x7FFF ? static_cast<std::int16_t>(value) : std::int16_t{0};
}

}  // namespace Module1
