// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks/FrameGroups.h"

namespace FrameGroups {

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
