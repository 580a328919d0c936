// SPDX-License-Identifier: GPL-3.0-or-later
//
// FrameGroups::ForEach: one walk over the normalised line, keeping the tag of the group being
// read and the last normalised character before it.
#pragma once

#include <array>

#include "BeaconLine.h"

namespace FrameGroups {

template <typename Visit>
void ForEach(std::u16string_view line, Visit&& visit, std::size_t limit) {
    const std::u16string_view word = Module1::BeaconWord;
    const std::size_t size = line.size() < limit ? line.size() : limit;
    std::size_t normalised = 0;  // normalised characters so far
    bool haveLast = false;       // a normalised character came before `last`
    std::size_t last = 0;        // origin of the last normalised character
    bool haveBeforeLast = false;
    std::size_t beforeLast = 0;  // origin of the one before it
    char16_t lastChar = 0;
    bool open = false;  // a group is being read
    Group group;
    std::array<std::size_t, 6> fieldOrigin{};
    std::size_t one = 0;  // origin of the open group's "1"

    // Closes the open group; its last field is dropped when it is the next tag's "S".
    const auto close = [&](bool dropLastField) {
        if (dropLastField)
            --group.fields;
        group.end = (group.fields > 0 ? fieldOrigin[group.fields - 1] : one) + 1;
        open = false;
        return static_cast<bool>(visit(static_cast<const Group&>(group)));
    };

    std::size_t i = 0;
    while (i < line.size()) {
        const char16_t c = Module1::UpperCase(line[i]);
        if (c == word[0] && line.size() - i >= word.size()) {
            std::size_t k = 1;
            while (k < word.size() && Module1::UpperCase(line[i + k]) == word[k])
                ++k;
            if (k == word.size()) {
                i += word.size();
                continue;
            }
        }
        if (c == u' ') {
            ++i;
            continue;
        }
        // A normalised character, at origin i.
        if (c == u'1' && haveLast && lastChar == u'S') {
            // A tag: its "S" at `last`, its "1" here.
            if (open && !close(group.fields > 0 && fieldOrigin[group.fields - 1] == last))
                return;
            if (last >= size)
                return;
            group = Group{};
            group.tag = last;
            group.normalised = normalised - 1;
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
                return;
        }
        haveBeforeLast = haveLast;
        beforeLast = last;
        haveLast = true;
        last = i;
        lastChar = c;
        ++normalised;
        ++i;
        // Past the limit only the open group's fields are still read, and the "S" of a tag
        // that may begin at the limit's last character.
        if (!open && i > size)
            return;
    }
    if (open)
        close(false);
}

}  // namespace FrameGroups
