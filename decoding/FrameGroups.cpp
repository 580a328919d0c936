// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameGroups.h"

#include <array>

#include "HexToInt.h"
#include "LineScan.h"

namespace FrameGroups {

namespace {

// The last normalised characters of a line, with where each stands in the line as received.
struct Tail {
    static constexpr std::size_t Size = 8;
    std::array<char16_t, Size> text{};
    std::array<std::size_t, Size> origin{};
    std::size_t seen = 0;  // normalised characters in all

    void Add(char16_t c, std::size_t at) {
        text[seen % Size] = c;
        origin[seen % Size] = at;
        ++seen;
    }
    // The k-th of the last eight, 0 the oldest.
    char16_t Text(std::size_t k) const { return text[(seen + k) % Size]; }
    std::size_t Origin(std::size_t k) const { return origin[(seen + k) % Size]; }
};

// The line's end in a frame's shape with a tag other than S1 (the line holds no "S1"): the
// group of the garbled tag.
bool GarbledTagAtEnd(std::u16string_view line, const Tail& tail, Group& group) {
    if (tail.seen < Tail::Size)
        return false;
    // "S2", "S3", ...: another kind of the beacon's lines, not a garble of S1.
    if (tail.Text(0) == u'S' && tail.Text(1) >= u'0' && tail.Text(1) <= u'9')
        return false;
    const auto apart = [&](std::size_t k) {  // a space between the (k-1)-th and k-th
        const std::size_t from = tail.Origin(k - 1) + 1;
        return line.substr(from, tail.Origin(k) - from).find(u' ') != std::u16string_view::npos;
    };
    for (std::size_t k = 2; k < Tail::Size; ++k) {
        if (Module1::HexDigitValue(tail.Text(k)) < 0)
            return false;
        // Each pair's digits together, the pairs apart; the first pair may touch the tag.
        if (k > 2 && apart(k) != (k % 2 == 0))
            return false;
    }
    group = Group{};
    group.start = tail.Origin(0);
    group.tag = tail.Origin(0);
    group.end = tail.Origin(Tail::Size - 1) + 1;
    group.normalised = tail.seen - Tail::Size;
    group.fields = 6;
    group.kind = Kind::GarbledTag;
    group.tagRead = {tail.Text(0), tail.Text(1)};
    return true;
}

}  // namespace

void Walk(std::u16string_view line, std::size_t limit, Visitor visit, void* context) {
    const std::size_t size = line.size() < limit ? line.size() : limit;
    std::size_t normalised = 0;  // normalised characters so far
    bool haveLast = false;       // a normalised character came before `last`
    std::size_t last = 0;        // origin of the last normalised character
    bool haveBeforeLast = false;
    std::size_t beforeLast = 0;  // origin of the one before it
    char16_t lastChar = 0;
    bool open = false;  // a group is being read
    bool stopped = false;
    Group group;
    bool anyGroup = false;
    Tail tail;
    std::array<std::size_t, 6> fieldOrigin{};
    std::size_t one = 0;  // origin of the open group's "1"

    // Closes the open group; its last field is dropped when it is the next tag's "S".
    const auto stop = [&stopped] {
        stopped = true;
        return false;
    };
    const auto close = [&](bool dropLastField) {
        if (dropLastField)
            --group.fields;
        group.end = (group.fields > 0 ? fieldOrigin[group.fields - 1] : one) + 1;
        open = false;
        return visit(context, group);
    };

    Module1::Scan::WalkNormalised(line, [&](char16_t c, std::size_t i) {
        if (c == u'1' && haveLast && lastChar == u'S') {
            // A tag: its "S" at `last`, its "1" here.
            if (open && !close(group.fields > 0 && fieldOrigin[group.fields - 1] == last))
                return stop();
            if (last >= size)
                return stop();
            group = Group{};
            anyGroup = true;
            group.tag = last;
            group.normalised = normalised - 1;
            // The group takes in what normalising removed just before its tag, spaces aside.
            std::size_t from = haveBeforeLast ? beforeLast + 1 : 0;
            while (line[from] == u' ')
                ++from;
            group.start = from;
            one = i;
            open = true;
        } else if (open) {
            if (group.fields < fieldOrigin.size())
                fieldOrigin[group.fields++] = i;
            else if (!close(false))
                return stop();
        }
        tail.Add(c, i);
        haveBeforeLast = haveLast;
        beforeLast = last;
        haveLast = true;
        last = i;
        lastChar = c;
        ++normalised;
        // Past the limit only the open group's fields are still read, and the "S" of a tag
        // that may begin at the limit's last character.
        if (!open && i + 1 > size)
            return stop();
        return true;
    });
    if (stopped)
        return;
    if (open && !close(false))
        return;
    // Read to its end, a line without a tag may end in a frame's shape with a garbled one.
    Group garbled;
    if (!anyGroup && size == line.size() && GarbledTagAtEnd(line, tail, garbled))
        visit(context, garbled);
}

std::vector<Group> Of(std::u16string_view line) {
    std::vector<Group> groups;
    ForEach(line, [&groups](const Group& group) {
        groups.push_back(group);
        return true;
    });
    return groups;
}

bool FirstNearMiss(std::u16string_view line, Group& found) {
    bool any = false;
    ForEach(line, [&](const Group& group) {
        if (group.BeginsLine())
            return true;  // the line's frame: look on
        found = group;
        any = true;
        return false;
    });
    return any;
}

std::u16string QuotedStart(std::u16string_view line, const Group& group, std::size_t longest) {
    std::u16string_view before = line.substr(0, group.start);
    while (!before.empty() && before.front() == u' ')
        before.remove_prefix(1);
    while (!before.empty() && before.back() == u' ')
        before.remove_suffix(1);
    if (before.size() <= longest)
        return std::u16string(before);
    std::u16string_view kept = before.substr(0, longest > 2 ? longest - 2 : 0);
    while (!kept.empty() && kept.back() == u' ')
        kept.remove_suffix(1);
    return std::u16string(kept) + u'\u2026';
}

}  // namespace FrameGroups
