// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the tests, fuzzers and benchmarks of every layer share: the record store put back as the
// program starts and a snapshot of it, frame lines, and plain, slow references for the core's
// rules (splitting at CR LF, normalising a line, separators standing for line breaks) to hold
// the decoder's fast paths against. Header only and standard C++ only, so that the Qt tests can
// include it as well as the core's.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "HexToInt.h"
#include "RecordStore.h"

namespace TestSupport {

// Puts the record store back as the program starts: every value 0, no frames, no last line.
inline void ResetStore() {
    Module1::ResetStore();
}

// Every value in the store: [slot - 1][quantity - 1].
using StoreValues = std::array<std::array<double, Module1::QuantityCount>, Module1::RecordSlots>;

inline StoreValues Snapshot() {
    StoreValues values{};
    for (int slot = 1; slot <= Module1::RecordSlots; ++slot) {
        for (int q = 1; q <= Module1::QuantityCount; ++q)
            values[slot - 1][q - 1] = Module1::Records(slot).Value(q);
    }
    return values;
}

// True when two values agree bit for bit (so 0 and -0 differ, where == would not tell).
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameBits(const StoreValues& a, const StoreValues& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// "KORVANTEL S1 8A 7F B4": a beacon line holding a frame of three bytes (0..255 each).
inline std::u16string FrameLine(int rssi, int current = 0x7F, int voltage = 0xB4) {
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "KORVANTEL S1 %02X %02X %02X", rssi, current, voltage);
    return std::u16string(text, text + length);
}

// The lines of a text, split at each CR LF with no cleverness at all: an empty text has none,
// and the text after the last CR LF is the last line.
inline std::vector<std::u16string_view> PlainLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(u"\r\n", start)) != std::u16string_view::npos;
         start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// A line normalised one rule after the other: upper-cased unit by unit, every beacon word
// dropped in one left-to-right pass, then every space dropped.
// The line upper-cased with every beacon word removed in one left-to-right pass, spaces kept.
inline std::u16string PlainWithoutWord(std::u16string_view line) {
    std::u16string upper;
    for (const char16_t c : line)
        upper.push_back(Module1::UpperCase(c));
    std::u16string withoutWord;
    for (std::size_t i = 0; i < upper.size();) {
        if (std::u16string_view(upper).substr(i, Module1::BeaconWord.size()) ==
            Module1::BeaconWord) {
            i += Module1::BeaconWord.size();
        } else {
            withoutWord.push_back(upper[i++]);
        }
    }
    return withoutWord;
}

inline std::u16string PlainNormalised(std::u16string_view line) {
    std::u16string out;
    for (const char16_t c : PlainWithoutWord(line)) {
        if (c != u' ')
            out.push_back(c);
    }
    return out;
}

// How each field of a frame line reads, the slow way: the line normalised one rule after the
// other while each unit keeps its place in the line as received, then each field's units taken
// from it, checked for hexadecimal digits one by one and read with the hex reader; the fields
// are in place where no space splits one and the third does not run into more characters.
inline Module1::FrameReading PlainFieldReadings(std::u16string_view line) {
    struct Unit {
        char16_t c;
        std::size_t at;  // in the line as received
    };
    std::vector<Unit> upper;
    for (std::size_t i = 0; i < line.size(); ++i)
        upper.push_back({Module1::UpperCase(line[i]), i});
    std::vector<Unit> withoutWord;
    const std::size_t wordSize = Module1::BeaconWord.size();
    for (std::size_t i = 0; i < upper.size();) {
        bool word = upper.size() - i >= wordSize;
        for (std::size_t k = 0; word && k < wordSize; ++k)
            word = upper[i + k].c == Module1::BeaconWord[k];
        if (word)
            i += wordSize;
        else
            withoutWord.push_back(upper[i++]);
    }
    std::vector<Unit> normalised;
    std::vector<std::size_t> kept;  // where each normalised unit stands in withoutWord
    for (std::size_t i = 0; i < withoutWord.size(); ++i) {
        if (withoutWord[i].c != u' ') {
            normalised.push_back(withoutWord[i]);
            kept.push_back(i);
        }
    }
    const auto hex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    // The runs between spaces, over the first nine normalised units: each that holds a field
    // unit is one unit alone, or begins at the tag or a field and ends after a field or at the
    // line's end; one that runs on past the third field holds hexadecimal digits only.
    bool inPlace = true;
    const std::size_t count = std::min<std::size_t>(normalised.size(), 9);
    std::size_t runBegin = 0;
    for (std::size_t p = 1; p <= count; ++p) {
        if (p < count && kept[p] - kept[p - 1] == 1)
            continue;  // nothing, so no space, between the two: the run goes on
        const std::size_t runEnd = p;
        if (runEnd > 2 && runEnd - runBegin > 1) {
            if (runBegin >= 2 && runBegin % 2 == 1)
                inPlace = false;
            if (runEnd < 8 && runEnd % 2 == 1 && runEnd != count)
                inPlace = false;
            for (std::size_t k = std::max<std::size_t>(runBegin, 2); runEnd > 8 && k < runEnd; ++k)
                inPlace = inPlace && hex(normalised[k].c);
        }
        runBegin = p;
    }
    Module1::FrameReading reading;
    for (int quantity = 1; quantity <= Module1::QuantityCount; ++quantity) {
        Module1::FieldReading& field = reading.Field(quantity);
        bool digits = true;
        const auto first = static_cast<std::size_t>(quantity) * 2;
        for (std::size_t k = first; k < first + 2 && k < normalised.size(); ++k) {
            field.received[field.length++] = line[normalised[k].at];
            digits = digits && hex(normalised[k].c);
        }
        field.inPlace = inPlace;
        field.readsWhole = field.length == 2 && digits && inPlace;
        std::u16string normalisedField;
        for (std::size_t k = first; k < first + 2 && k < normalised.size(); ++k)
            normalisedField.push_back(normalised[k].c);
        field.byte = Module1::HexToInt(normalisedField);
    }
    return reading;
}

// A text widget's text with each paragraph or line separator (U+2029, U+2028) replaced by
// CR LF: what decoding the widget's text must give the same frames as.
inline std::u16string WithCrLfForSeparators(std::u16string_view text) {
    std::u16string converted;
    converted.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'\u2029' || c == u'\u2028')
            converted += u"\r\n";
        else
            converted += c;
    }
    return converted;
}

}  // namespace TestSupport
