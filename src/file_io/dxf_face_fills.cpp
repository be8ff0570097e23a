#include "file_io/dxf_face_fills.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "cad_core/format.h"
#include "cad_core/unicode.h"

namespace cad {

namespace {

CadError cannot_place() { return CadError::other("DXF export: could not place face fills"); }

// The lines of the text, each without its CR; the piece after the last LF is a line too.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

// Pairs as lines ended by LF; the caller joins them with the text's own break.
class HatchLines {
public:
    void pair(int code, std::string_view value) {
        fmt::format_to(std::back_inserter(lines_), "{:>3}", code);
        lines_.push_back('\n');
        lines_ += value;
        lines_.push_back('\n');
    }
    void pair(int code, std::uint64_t value) { pair(code, std::string_view(fmt::format("{}", value))); }
    std::string take() { return std::move(lines_); }

private:
    std::string lines_;
};

// The generated pairs, each line ended by LF; the caller re-joins them with the text's break.
std::string hatch_pairs(const std::vector<DxfFillRegion>& regions, std::uint64_t first_handle,
                        std::optional<std::string_view> owner) {
    HatchLines w;
    std::uint64_t handle = first_handle;
    for (const DxfFillRegion& region : regions) {
        w.pair(0, "HATCH");
        w.pair(5, std::string_view(fmt::format("{:X}", handle++)));
        if (owner) w.pair(330, *owner);
        w.pair(100, "AcDbEntity");
        w.pair(8, region.layer);
        w.pair(420, std::uint64_t{region.colour[0]} * 65536 + std::uint64_t{region.colour[1]} * 256 + region.colour[2]);
        w.pair(100, "AcDbHatch");
        for (int code : {10, 20, 30, 210, 220}) w.pair(code, "0");
        w.pair(230, "1");
        w.pair(2, "SOLID");
        w.pair(70, "1");
        w.pair(71, "0");
        w.pair(91, region.loops.size());
        for (std::size_t k = 0; k < region.loops.size(); ++k) {
            w.pair(92, k == 0 ? "3" : "2");
            w.pair(72, "0");
            w.pair(73, "1");
            w.pair(93, region.loops[k].size());
            for (const Point2& p : region.loops[k]) {
                w.pair(10, std::string_view(format_number(p.x)));
                w.pair(20, std::string_view(format_number(p.y)));
            }
            w.pair(97, "0");
        }
        w.pair(75, "0");
        w.pair(76, "1");
        w.pair(98, "0");
    }
    return w.take();
}

}  // namespace

std::array<std::uint8_t, 3> dxf_fill_colour(FaceTone tone) {
    switch (tone) {
        case FaceTone::Side: return {226, 231, 236};
        case FaceTone::End: return {207, 214, 222};
        case FaceTone::Top:
        case FaceTone::Hole: break;
    }
    return {255, 255, 255};
}

std::optional<std::uint64_t> parse_dxf_handle(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::expected<std::string, CadError> dxf_insert_face_fills(std::string_view text,
                                                           const std::vector<DxfFillRegion>& regions) {
    const std::string_view line_break = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::vector<std::string_view> lines = split_lines(text);
    const std::size_t pairs = lines.size() / 2;
    auto code = [&](std::size_t k) { return trim_unicode_whitespace(lines[2 * k]); };
    auto value = [&](std::size_t k) { return trim_unicode_whitespace(lines[2 * k + 1]); };

    std::optional<std::size_t> seed_pair, start_pair, end_pair;
    std::optional<std::string_view> owner;
    bool in_entities = false;
    std::optional<std::uint64_t> highest;
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::string_view c = code(k), v = value(k);
        if (c == "9" && v == "$HANDSEED" && k + 1 < pairs) seed_pair = k + 1;
        if (c == "5" || c == "105")
            if (auto h = parse_dxf_handle(v)) highest = std::max(highest.value_or(0), *h);
        if (end_pair) continue;
        if (!in_entities && c == "2" && v == "ENTITIES") {
            in_entities = true;
            start_pair = k + 1;
            continue;
        }
        if (!in_entities) continue;
        if (!owner && c == "330") owner = lines[2 * k + 1];
        if (c == "0" && v == "ENDSEC") end_pair = k;
    }
    if (!end_pair || !seed_pair) return std::unexpected(cannot_place());
    const auto seed = parse_dxf_handle(value(*seed_pair));
    if (!seed) return std::unexpected(cannot_place());

    std::uint64_t first = highest ? *highest + 1 : 1;
    if (*seed > first) first = *seed;
    const std::string hatches = hatch_pairs(regions, first, owner);
    const std::string new_seed = fmt::format("{:X}", first + regions.size());

    std::string out;
    out.reserve(text.size() + hatches.size() * 2);
    // First in the section: a viewer paints in file order, and the edges go over the shading.
    const std::size_t insert_at = 2 * *start_pair;
    const std::size_t seed_line = 2 * *seed_pair + 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += line_break;
        if (i == insert_at) {
            for (std::size_t pos = 0; pos < hatches.size();) {
                const std::size_t lf = hatches.find('\n', pos);
                out.append(hatches, pos, lf - pos);
                out += line_break;
                pos = lf + 1;
            }
        }
        out += i == seed_line ? std::string_view(new_seed) : lines[i];
    }
    return out;
}

}  // namespace cad
