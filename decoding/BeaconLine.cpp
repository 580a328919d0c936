// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconLine.h"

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
const char16_t* NormaliseStep(const char16_t* p, const char16_t* end, const UpperTable& upper,
                              char16_t*& out) {
    const char16_t c = upper[*p];
    if (c == BeaconWord[0] && static_cast<std::size_t>(end - p) >= BeaconWord.size() &&
        Scan::WordAt(p, upper))
        return p + BeaconWord.size();
    *out = c;
    out += c != u' ' ? 1 : 0;
    return p + 1;
}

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
    // Eight units at a time while they are ASCII without a 'K' (which may begin the word).
    const __m128i blank = _mm_set1_epi16(u' ');
    const __m128i k = _mm_set1_epi16(u'k');
    const __m128i bit5 = _mm_set1_epi16(0x20);
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i beforeA = _mm_set1_epi16(u'a' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'z' + 1);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto ascii = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)));
        const auto ks =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(units, bit5), k)));
        const unsigned odd = ks | (ascii ^ 0xFFFFU);
        // The units before the first odd one (all eight when there is none) are plain ASCII.
        const int plain = odd != 0 ? __builtin_ctz(odd) / 2 : 8;
        const __m128i lower =
            _mm_and_si128(_mm_cmpgt_epi16(units, beforeA), _mm_cmplt_epi16(units, afterZ));
        const __m128i upperCased = _mm_sub_epi16(units, _mm_and_si128(lower, bit5));
        const auto spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, blank)));
        if (plain == 8 && spaces == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), upperCased);
            o += 8;
            p += 8;
            continue;
        }
        alignas(16) char16_t chunk[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(chunk), upperCased);
        for (int i = 0; i < plain; ++i) {
            *o = chunk[i];
            o += chunk[i] != u' ' ? 1 : 0;
        }
        p += plain;
        if (plain < 8)
            p = NormaliseStep(p, end, upper, o);  // the odd unit, or the word it begins
    }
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
