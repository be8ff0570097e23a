#pragma once
// Lists typed as one line of text: the instance numbers a pattern leaves out ("2 4,,7") and the
// cells of a feature control frame ("⌖ | 0.1 | A"). Pure functions, any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// The numbers in typed order (duplicates kept), cut at every white-space character and comma;
// empty pieces are passed over. Each piece is an optional '+' and decimal digits up to
// 4294967295; the first other piece fails with "'{piece}' is not an instance number".
std::expected<std::vector<std::uint32_t>, std::string> parse_instance_numbers(std::string_view text);

// The next non-empty cell of a frame text, cut at '|' and trimmed of white space; `rest` moves
// past it. None when the text is used up.
std::optional<std::string_view> next_frame_cell(std::string_view& rest);

// Every cell in order, or "Feature control frame: enter one or more cells separated by |".
std::expected<std::vector<std::string>, std::string> parse_feature_control_frame(std::string_view text);

}  // namespace cad
