// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconLine.h"

#include <cstdint>
#include <locale>
#include <memory>
#include <stdexcept>

#include "HexToInt.h"
#include "LineScan.h"

namespace Module1 {

namespace {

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
            // wchar_t is signed on some systems, unsigned or 16 bits wide on others.
            const auto upper =
                static_cast<std::uint32_t>(ctype.toupper(static_cast<wchar_t>(c)));
            if (upper <= 0xFFFF && !(upper >= 0xD800 && upper <= 0xDFFF)) {
                (*table)[c] = static_cast<char16_t>(upper);
            }
        }
    } catch (const std::runtime_error&) {
        // No Unicode locale: a-z alone are mapped, which is all a frame depends on.
    }
    return table;
}

}  // namespace

const UpperTable& UpperCaseTable() {
    static const std::unique_ptr<UpperTable> table = BuildUpperTable();
    return *table;
}

namespace {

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

namespace {

// One step of the plain rules at p: passes over a beacon word, or writes the upper case of the
// unit at out, moving out on unless it is a space. Returns where the next step starts.
[[gnu::always_inline]] inline const char16_t* NormaliseStep(const char16_t* p, const char16_t* end,
                                                            const UpperTable& upper,
                                                            char16_t*& out) {
    const char16_t c = upper[*p];
    if (c == BeaconWord[0] && static_cast<std::size_t>(end - p) >= BeaconWord.size() &&
        Scan::WordAt(p, upper))
        return p + BeaconWord.size();
    *out = c;
    out += c != u' ' ? 1 : 0;
    return p + 1;
}

#if defined(__SSE2__)

// Normalises eight units at a time while at least eight are left: the plain units of each chunk
// go out at once, the first odd one (and the word it may begin) one step at a time. Returns
// where it stopped; out moves past what was written. Out may be written eight units ahead, as
// normalising never writes more units than it reads.
template <typename SqueezeChunk>
[[gnu::always_inline]] inline const char16_t* NormaliseChunks(const char16_t* p,
                                                              const char16_t* end,
                                                              const UpperTable& upper,
                                                              char16_t*& out,
                                                              SqueezeChunk squeeze) {
    while (end - p >= 8) {
        const Scan::AsciiChunk chunk = Scan::ReadAsciiChunk(p);
        out = squeeze(chunk, out);
        // A whole plain chunk moves on by a constant, so the next load need not wait for
        // this one.
        if (chunk.plain == 8) {
            p += 8;
            continue;
        }
        p += chunk.plain;
        p = NormaliseStep(p, end, upper, out);  // the odd unit, or the word it begins
    }
    return p;
}

const char16_t* NormaliseChunksPlain(const char16_t* p, const char16_t* end,
                                     const UpperTable& upper, char16_t*& out) {
    return NormaliseChunks(p, end, upper, out, Scan::SqueezeUnits);
}

__attribute__((target("ssse3"))) const char16_t* NormaliseChunksShuffled(const char16_t* p,
                                                                         const char16_t* end,
                                                                         const UpperTable& upper,
                                                                         char16_t*& out) {
    return NormaliseChunks(p, end, upper, out, Scan::SqueezeShuffled);
}

#endif

}  // namespace

void NormaliseLine(std::u16string_view line, std::u16string& out) {
    const UpperTable& upper = UpperCaseTable();
    // Never longer than the line; growing only when needed keeps a long line from being
    // written twice.
    if (out.size() < line.size())
        out.resize(line.size());
    char16_t* const first = out.data();
    char16_t* o = first;
    const char16_t* p = line.data();
    const char16_t* const end = p + line.size();
#if defined(__SSE2__)
    p = Scan::HasShuffle() ? NormaliseChunksShuffled(p, end, upper, o)
                           : NormaliseChunksPlain(p, end, upper, o);
#endif
    while (p < end)
        p = NormaliseStep(p, end, upper, o);
    out.resize(static_cast<std::size_t>(o - first));
}

LineHead ReadLineHead(std::u16string_view line) {
    LineHead head;
    WalkNormalised(line, [&head](char16_t c, std::size_t origin) {
        head.text[head.length] = c;
        head.origin[head.length] = origin;
        ++head.length;
        // A line known not to be a frame is read no further.
        if (head.length == 1 && c != u'S')
            return false;
        if (head.length == 2 && c != u'1')
            return false;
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
