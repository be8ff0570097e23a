/*
 * Breaks text greedily by measured width, one source line at a time. The tail is joined on before
 * measuring, so it counts towards the width, while a limit passed along with each line keeps its
 * spaces from being break points. Widths come from the toolkit's current font, so a font must be
 * active when these functions are called.
 */
#include "ui/kit/text_lines.h"

#include <imgui.h>

#include <algorithm>

namespace cad::ui {

namespace {

// An empty view may hold a null pointer, and the toolkit reads a null end as "up to the
// terminator", so it is never asked.
float text_width(std::string_view s) { return s.empty() ? 0.0f : ImGui::CalcTextSize(s.data(), s.data() + s.size()).x; }

// One line of the text (no line break in it); spaces at or past `breakable` do not break.
void break_line(std::string_view line, std::size_t breakable, float width, std::vector<std::string>& out) {
    while (true) {
        if (text_width(line) <= width) break;
        // The last space before `breakable` whose head still fits; failing that, the first one.
        std::size_t cut = std::string_view::npos;
        // With room for 8 equal characters, "aaa bbb ccc" has spaces at 3 and 7; both heads fit,
        // so the cut is 7 and "ccc" goes round again.
        for (std::size_t s = line.find(' '); s != std::string_view::npos && s < breakable; s = line.find(' ', s + 1)) {
            // A cut with only spaces before it would put out an empty line, so indentation stays
            // with the first word.
            if (line.find_first_not_of(' ') >= s) continue;
            const bool fits = text_width(line.substr(0, s)) <= width;
            if (!fits && cut != std::string_view::npos) break;
            cut = s;
            if (!fits) break;
        }
        if (cut == std::string_view::npos) break;
        std::size_t head_end = cut;
        while (head_end > 0 && line[head_end - 1] == ' ') --head_end;
        std::size_t rest = cut;
        while (rest < line.size() && line[rest] == ' ') ++rest;
        out.emplace_back(line.substr(0, head_end));
        // The limit is an offset into the line, so it shrinks with the removed prefix: 9 becomes 5
        // after 4 characters go. It stops at 0 when the skipped spaces run into the tail.
        breakable = rest < breakable ? breakable - rest : 0;
        line.remove_prefix(rest);
    }
    out.emplace_back(line);
}

}  // namespace

std::vector<std::string> lines_broken_at_spaces(std::string_view text, float width, std::string_view tail) {
    const std::string whole = std::string(text) + std::string(tail);
    const std::string_view all(whole);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        // For "a b\n12" with tail " mm" the second line starts at 4 and gets min(6, 9) - 4 = 2, so
        // the space at offset 2 does not break.
        const std::size_t breakable = text.size() > start ? std::min(text.size(), end) - start : 0;
        break_line(all.substr(start, end - start), breakable, width, lines);
        // Tested after the line is put out, so empty text still gives one line, which the joining
        // function relies on, and a final line break gives an empty last line.
        if (end == all.size()) break;
        start = end + 1;
    }
    return lines;
}

std::string text_broken_at_spaces(std::string_view text, float width, std::string_view tail) {
    const std::vector<std::string> lines = lines_broken_at_spaces(text, width, tail);
    std::string out = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) out += "\n" + lines[i];
    return out;
}

}  // namespace cad::ui
