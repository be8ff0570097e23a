#pragma once
// Text broken into lines at its spaces only. The toolkit's own wrap also breaks after a point or
// a comma, which cuts a number such as "14.000" into "14." and "000"; every text that wraps at a
// panel's edge goes through this instead.
#include <string>
#include <string_view>
#include <vector>

namespace cad::ui {

// The lines `text` followed by `tail` is shown in at `width` points of the current font: its own
// line breaks kept, each line broken at its spaces only, never inside a word, and never before
// `tail` (a unit suffix stays with its number). A word wider than the width stands on a line of
// its own. The spaces a line is broken at are dropped; at least one line, empty for no text.
std::vector<std::string> lines_broken_at_spaces(std::string_view text, float width, std::string_view tail = {});

// The same lines joined by line breaks, to be drawn unwrapped.
std::string text_broken_at_spaces(std::string_view text, float width, std::string_view tail = {});

}  // namespace cad::ui
