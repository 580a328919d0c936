// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconLine.h"

#include <stdexcept>

#include "HexToInt.h"
#include "LineScan.h"

namespace Module1 {

const char16_t* FindLineBreak(const char16_t* from, const char16_t* end) {
    return Scan::FindBreak<Scan::Breaks::CrLf>(from, end);
}

const char16_t* FindDisplayedLineBreak(const char16_t* from, const char16_t* end) {
    return Scan::FindBreak<Scan::Breaks::CrLfAndSeparators>(from, end);
}

char16_t UpperCase(char16_t c) {
    return Scan::Upper(c);
}

void NormaliseLine(std::u16string_view line, std::u16string& out) {
    // Never longer than the line; growing only when needed keeps a long line from being
    // written twice.
    if (out.size() < line.size())
        out.resize(line.size());
    // The pointer stays valid through the walk because the string is not resized again until the
    // walk is over.
    char16_t* const first = out.data();
    char16_t* o = first;
    Scan::WalkNormalised(line, [&o](char16_t c, std::size_t) {
        *o++ = c;
        return true;
    });
    // Cuts off what an earlier, longer line or the removed characters left behind the last one
    // written.
    out.resize(static_cast<std::size_t>(o - first));
}

// For "S 1 8A" the head gets the text S18A, the origins 0, 2, 4, 5 and length 4.
LineHead ReadLineHead(std::u16string_view line) {
    LineHead head;
    Scan::WalkNormalised(line, [&head](char16_t c, std::size_t origin) {
        head.text[head.length] = c;
        head.origin[head.length] = origin;
        ++head.length;
        // A line known not to be a frame is read no further.
        if (head.length == 1 && c != u'S')
            return false;
        if (head.length == 2 && c != u'1')
            return false;
        // Stopping at the eighth character keeps the next visit from writing past both arrays.
        return head.length < LineHead::Size;
    });
    return head;
}

std::u16string_view LineHead::Field(int quantity) const {
    if (quantity < 1 || quantity > 3)
        throw std::out_of_range("field quantity outside 1..3");
    const std::size_t first = static_cast<std::size_t>(quantity) * 2;
    // Must come before the subtraction below, which is unsigned and would wrap around.
    if (length <= first)
        return {};
    const std::size_t count = length - first < 2 ? length - first : 2;
    // The view points into this head, so it must not outlive it. With length 7, quantity 3 starts
    // at 6 and gets one character.
    return std::u16string_view(text.data() + first, count);
}

bool LineHead::FieldReadsWhole(int quantity) const {
    const std::u16string_view field = Field(quantity);
    // The size is tested first, so a short field is never indexed past its end.
    return field.size() == 2 && HexDigitValue(field[0]) >= 0 && HexDigitValue(field[1]) >= 0;
}

}  // namespace Module1
