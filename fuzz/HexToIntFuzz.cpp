// SPDX-License-Identifier: GPL-3.0-or-later
//
// HexToInt on any text: never crashes, leaves the text alone, reads 0 where nothing readable
// comes first, stays within a byte for two characters and reads short digit runs exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzText.h"
#include "HexToInt.h"

namespace {

void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = FuzzText::Make(data, size, u"0123456789ABCDEFabcdefGgxX&hH \t\n-+");
    const std::u16string before = text;

    const std::int16_t result = Module1::HexToInt(text);
    Check(text == before);

    // The digits start after a 0x or &H prefix, in either case.
    std::size_t start = 0;
    if (text.size() >= 2) {
        const char16_t a = text[0];
        const char16_t b = text[1];
        if ((a == u'0' && (b == u'x' || b == u'X')) || (a == u'&' && (b == u'h' || b == u'H')))
            start = 2;
    }
    // The run of digits from there, blanks skipped; a value past 16 bits is held at 0x10000.
    std::uint32_t value = 0;
    int digits = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (IsBlank(text[i]))
            continue;
        const int digit = Module1::HexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = std::min<std::uint32_t>(value * 16 + static_cast<std::uint32_t>(digit), 0x10000);
        ++digits;
    }

    if (digits == 0)
        Check(result == 0);
    if (text.size() <= 2)
        Check(result >= 0 && result <= 255);
    if (digits <= 4)  // 16-bit two's complement: FFFF is -1
        Check(result == static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    else  // a longer run gives 0 unless it fits
        Check(result == (value <= 0x7FFF ? static_cast<std::int16_t>(value) : 0));
    return 0;
}
