// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame groups of a line: where, in a line as received, an "S1" tag with its fields stands,
// also when it does not begin the line and so does not count as a frame.
//
// A frame group is read on the normalised line (upper-cased, every "KORVANTEL" removed in one
// left-to-right pass, spaces removed: the decoder's own rules, BeaconLine.h):
//   - every "S1" of the normalised line is the tag of a group;
//   - the group's fields are the up to six normalised characters after its tag, fewer where the
//     line ends or the next group's tag comes first ("S" is no hex digit, so an "S1" in a field
//     is never a reading of it);
//   - the group begins, in the line as received, at the first character after the normalised
//     character before its tag that is not a space: the beacon word (or words) that normalising
//     removed just before the tag belongs to the group; otherwise the group begins at its tag.
// A line is a frame exactly when its first group stands at normalised position 0; its other
// groups, and every group of a line that is no frame, are near misses.
//
// A line with no "S1" at all whose end has a frame's shape with another tag is a near miss of a
// second kind, a garbled tag: two characters (the tag as it reads), then three pairs of
// hexadecimal digits, the pairs apart from each other by spaces and each pair's digits together
// ("D1 6B 9D A8", "<____....>74 91 B8"); "S" and another digit is another kind of the beacon's
// lines ("S2 8A 7F B4"), no garble. Its group begins at the tag's first character. That the
// tag was S1 cannot be known, so no repair offers itself for it. A reading limited short of the
// line's end does not look for it. Positions are those of
// the line as received, so they map straight back to the paste box. The groups are read on the
// decoder's own walk of the normalised line, so they never disagree with it. Standard C++ only.
//
// Each answer is about one line: what a text's lines are is for ForEachLine and
// ForEachDisplayedLine (BeaconLine.h) to say.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace FrameGroups {

// What a near miss is: a tag with its fields that does not begin its line (Tagged; a line's
// frame is the Tagged group that BeginsLine()), or a frame's shape whose tag reads as something
// other than S1 (GarbledTag).
enum class Kind : unsigned char { Tagged, GarbledTag };

struct Group {
    std::size_t start = 0;       // where the group begins (the beacon word before it, or its tag)
    std::size_t tag = 0;         // the tag's "S"
    std::size_t end = 0;         // one past its last character (the tag's "1" or last field)
    std::size_t normalised = 0;  // where its tag stands in the normalised line
    std::size_t fields = 0;      // how many field characters it has, 0 to 6
    Kind kind = Kind::Tagged;
    std::array<char16_t, 2> tagRead{u'S', u'1'};  // the tag as it reads, upper-cased

    // True when the group stands at the start of the normalised line: the line's frame.
    bool BeginsLine() const { return kind == Kind::Tagged && normalised == 0; }
};

// The walk behind ForEach: calls visit(context, group) for each group until it returns false.
using Visitor = bool (*)(void* context, const Group& group);
void Walk(std::u16string_view line, std::size_t limit, Visitor visit, void* context);

// Calls visit(group) for each group of the line, first to last, until visit returns false.
// Reads the line only as far as needed. `limit` stops the reading at that position of the line
// (groups whose tag stands at or after it are not visited).
template <typename Visit>
void ForEach(std::u16string_view line, Visit&& visit,
             std::size_t limit = std::u16string_view::npos) {
    using Callable = std::remove_reference_t<Visit>;
    Walk(
        line, limit,
        [](void* context, const Group& group) {
            return static_cast<bool>((*static_cast<Callable*>(context))(group));
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(visit))));
}

// Every group of the line.
std::vector<Group> Of(std::u16string_view line);

// The line's first near miss: its first group when the line is no frame, else its second
// group; none (false) when the line holds no such group.
bool FirstNearMiss(std::u16string_view line, Group& group);

// The start of a line before a group, as a tooltip quotes it: the characters before
// group.start without leading and trailing spaces; when longer than `longest`, its first
// `longest` - 2 characters (trailing spaces dropped) and "…".
std::u16string QuotedStart(std::u16string_view line, const Group& group, std::size_t longest = 12);

}  // namespace FrameGroups
