#pragma once
// Numbered names for new documents, features and sketches: Part1, Assembly3, Extrude2. Plain functions over names; the
// tab list (document_tabs.h) hands in the names of its open tabs.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cad {

// `base` followed by one more than the largest number that a name made of `base` and ASCII
// digits carries (Part007 counts as 7), or by 1 when none does. A number too large for 64 bits
// does not count; the result stops at the largest 64-bit number instead of wrapping.
// The tab list counts its titles by this same rule, so a title such as "Assembly+9" names no
// number: a sign is not part of a name the program gives, and one rule for every numbered name
// keeps New Assembly and the tabs from disagreeing about which number comes next.
// Features and sketches are numbered by this rule too (Extrude3, Sketch2), over their names.
std::string next_numbered_name(std::string_view base, std::span<const std::string> existing);
std::string next_numbered_name(std::string_view base, std::span<const std::string_view> existing);

// The name a document takes from its file, as the title bar shows it: the file name without its
// extension ("plate" for plate.cadpart). Nothing when that is not valid UTF-8 or is blank.
std::optional<std::string> document_name_from_file(const std::filesystem::path& path);

}  // namespace cad
