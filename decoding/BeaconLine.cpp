// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconLine.h"

#include <locale>
#include <memory>
#include <stdexcept>

#include "HexToInt.h"

namespace Module1 {

namespace {

using UpperTable = std::array<char16_t, 0x10000>;

// Single-unit upper-case mapping of the whole basic multilingual plane, from the C library's
// Unicode tables (the C.UTF-8 locale); without that locale only a-z are mapped.
std::unique_ptr<UpperTable> BuildUpperTable() {
    auto table = std::make_unique<UpperTable>();
    for (std::size_t c = 0; c < table->size(); ++c) {
        (*table)[c] = static_cast<char16_t>(c);
    }
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        (*table)[c] = static_cast<char16_t>(c - u'a' + u'A');
    }
    try {
        const std::locale unicode("C.UTF-8");
        const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicode);
        for (std::size_t c = 0x80; c < table->size(); ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;  // surrogates are not characters
            const wchar_t upper = ctype.toupper(static_cast<wchar_t>(c));
            if (upper >= 0 && upper <= 0xFFFF && !(upper >= 0xD800 && upper <= 0xDFFF)) {
                (*table)[c] = static_cast<char16_t>(upper);
            }
        }
    } catch (const std::runtime_error&) {
        // No Unicode locale: a-z alone are mapped, which is all a frame depends on.
    }
    return table;
}

const UpperTable& UpperCaseTable() {
    static const std::unique_ptr<UpperTable> table = BuildUpperTable();
    return *table;
}

// Walks a line as normalisation sees it, calling emit(character, origin) for each character
// of the normalised line in order, until emit returns false or the line ends.
template <typename Emit>
void WalkNormalised(std::u16string_view line, Emit&& emit) {
    const UpperTable& upper = UpperCaseTable();
    const std::size_t size = line.size();
    const std::size_t wordSize = BeaconWord.size();
    std::size_t i = 0;
    while (i < size) {
        const char16_t c = upper[line[i]];
        if (c == BeaconWord[0] && size - i >= wordSize) {
            std::size_t k = 1;
            while (k < wordSize && upper[line[i + k]] == BeaconWord[k])
                ++k;
            if (k == wordSize) {
                // The word has no prefix that is also its suffix, so removing each occurrence
                // left to right never skips one; copies that removal brings together stay.
                i += wordSize;
                continue;
            }
        }
        if (c != u' ' && !emit(c, i))
            return;
        ++i;
    }
}

}  // namespace

char16_t UpperCase(char16_t c) {
    return UpperCaseTable()[c];
}

void NormaliseLine(std::u16string_view line, std::u16string& out) {
    out.clear();
    out.reserve(line.size());
    WalkNormalised(line, [&out](char16_t c, std::size_t) {
        out.push_back(c);
        return true;
    });
}

LineHead ReadLineHead(std::u16string_view line) {
    LineHead head;
    WalkNormalised(line, [&head](char16_t c, std::size_t origin) {
        head.text[head.length] = c;
        head.origin[head.length] = origin;
        ++head.length;
        return head.length < LineHead::Size;
    });
    return head;
}

std::u16string_view LineHead::Field(int quantity) const {
    if (quantity < 1 || quantity > 3)
        throw std::out_of_range("field quantity outside 1..3");
    const std::size_t first = static_cast<std::size_t>(quantity) * 2;
    if (length <= first)
        return {};
    const std::size_t count = length - first < 2 ? length - first : 2;
    return std::u16string_view(text.data() + first, count);
}

bool LineHead::FieldReadsWhole(int quantity) const {
    const std::u16string_view field = Field(quantity);
    return field.size() == 2 && HexDigitValue(field[0]) >= 0 && HexDigitValue(field[1]) >= 0;
}

}  // namespace Module1
