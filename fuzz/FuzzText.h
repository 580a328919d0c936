// SPDX-License-Identifier: GPL-3.0-or-later
//
// Turns a fuzzer's bytes into the UTF-16 text of a paste box. The first byte picks how:
// every pair of bytes as one UTF-16 unit (any character at all, surrogates included), or each
// byte as one piece of beacon text, so that tags, fields, beacon words and line breaks meet
// often enough for frames to occur.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace FuzzText {

inline std::u16string Units(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

inline std::u16string Pieces(const std::uint8_t* data, std::size_t size,
                             std::u16string_view alphabet) {
    // The alphabet's first characters stand alone; bytes past them pick whole pieces.
    static constexpr std::u16string_view Words[] = {
        u"KORVANTEL", u"korvantel", u"KORV",   u"ANTEL",  u"S1",     u"s1",     u"\r\n",
        u"0x",        u"&H",        u"\u017F", u"\u0131", u"\u212A", u"\u00E9",
    };
    std::u16string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t pick = data[i] % (alphabet.size() + std::size(Words));
        if (pick < alphabet.size())
            text.push_back(alphabet[pick]);
        else
            text.append(Words[pick - alphabet.size()]);
    }
    return text;
}

inline std::u16string Make(const std::uint8_t* data, std::size_t size,
                           std::u16string_view alphabet) {
    if (size == 0)
        return {};
    if (data[0] % 2 == 0)
        return Units(data + 1, size - 1);
    return Pieces(data + 1, size - 1, alphabet);
}

}  // namespace FuzzText
