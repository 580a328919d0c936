// SPDX-License-Identifier: GPL-3.0-or-later
//
// The hexadecimal field reader of a beacon frame.
#pragma once

#include <cstdint>
#include <string_view>

namespace Module1 {

// Reads a hexadecimal number written as "8A", "0x8A" or "&H8A" (prefix in either case).
// Blanks, tabs and line feeds anywhere in the digits are skipped; reading stops at the first
// other character that is not a hexadecimal digit. A run of one to four digits is a 16-bit
// two's-complement value (FFFF gives -1); a longer run is read as a plain number and gives 0
// unless it is at most 7FFF. Never fails: whatever cannot be read gives 0.
std::int16_t HexToInt(std::u16string_view text);

// The value of one hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
constexpr int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace Module1
