/*
 * Writes each fault as a line of text, led by the owner's name, into the caller's vector, and
 * carries on after a fault so that one run reports them all. check_members passes a record's
 * members in order through one DescriptionProblems, whose key list grows as it goes.
 */
#include "support/description_check.h"

namespace cad::json::detail {

void DescriptionProblems::key(std::string_view key) {
    if (key.empty()) problems.push_back(owner + ": a member has an empty key");
    for (auto k : keys)
        if (k == key) problems.push_back(owner + ": key `" + std::string(key) + "` given twice");
    // Stored even when repeated, so a key given three times yields 1 + 2 = 3 lines.
    keys.push_back(key);
}

void DescriptionProblems::default_breaks_rule(std::string_view key) {
    problems.push_back(owner + ": member `" + std::string(key) +
                       "` is left out when its rule holds, but its reading default breaks the rule");
}

void DescriptionProblems::unique_names(std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (names[i] == names[j])
                problems.push_back(owner + ": spelling `" + std::string(names[i]) + "` given twice");
}

void check_members(std::string owner, std::span<const CheckedMember> members, std::vector<std::string>& problems) {
    DescriptionProblems check{std::move(owner), problems, {}};
    for (const CheckedMember& m : members) {
        check.key(m.key);
        if (m.default_breaks_rule) check.default_breaks_rule(m.key);
    }
}

}  // namespace cad::json::detail
