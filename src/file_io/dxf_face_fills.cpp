/*
 * Splices solid HATCH entities into finished DXF text by working on its lines, without building a
 * model of it. `dxf_insert_face_fills` scans the code and value pairs once, noting where the
 * handle seed, the entities and the objects lie and which handles are taken. It then generates the
 * hatches and, where the model space record allows, a sort table that keeps the file order as draw
 * order. The noted positions refer to the unchanged text, so `rejoin` puts in the pieces and the
 * new handle seed together at the end.
 */
#include "file_io/dxf_face_fills.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "drawing/drawing_fill.h"

namespace cad {

namespace {

CadError cannot_place() { return CadError::other("DXF export: could not place face fills"); }

// The lines of the text, each without its CR; the piece after the last LF is a line too.
std::vector<std::string_view> split_lines(std::string_view text) {
    // The views point into `text`, so it must outlive them. A text of two lines, both ended by a
    // break, gives three pieces, the last one empty.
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

// Lines to put in before line `before_line` of the text, each ended by LF.
struct Insertion {
    std::size_t before_line;
    std::string lines;
};

// The lines joined again with the text's own break, the insertions (in line order) in their
// places and one line replaced.
std::string rejoin(const std::vector<std::string_view>& lines, std::string_view line_break,
                   const std::vector<Insertion>& insertions, const std::pair<std::size_t, std::string>& replaced) {
    std::size_t size = 0;
    for (std::string_view line : lines) size += line.size() + line_break.size();
    // Doubling covers the worst case, an insertion of empty lines whose LFs each become CR and LF.
    for (const Insertion& insertion : insertions) size += insertion.lines.size() * 2;
    std::string out;
    out.reserve(size);
    auto next = insertions.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Breaks go between lines, not after them, so the empty last piece restores the final
        // break without adding another.
        if (i > 0) out += line_break;
        // `next` only moves forward: an insertion out of line order, or placed at or past the line
        // count, would be left out.
        for (; next != insertions.end() && next->before_line == i; ++next) {
            const std::string& more = next->lines;
            for (std::size_t pos = 0; pos < more.size();) {
                const std::size_t lf = more.find('\n', pos);
                out.append(more, pos, lf - pos);
                out += line_break;
                pos = lf + 1;
            }
        }
        out += i == replaced.first ? std::string_view(replaced.second) : lines[i];
    }
    return out;
}

// The generated pairs, each line ended by LF; the caller re-joins them with the text's break.
std::string hatch_pairs(const std::vector<DxfFillRegion>& regions, std::uint64_t first_handle,
                        std::optional<std::string_view> owner) {
    HatchLines w;
    std::uint64_t handle = first_handle;
    for (const DxfFillRegion& region : regions) {
        w.pair(0, "HATCH");
        // Handles run on from `first_handle`, one per region; the caller counts on that when it
        // works out the next free one.
        w.pair(5, std::string_view(fmt::format("{:X}", handle++)));
        if (owner) w.pair(330, *owner);
        w.pair(100, "AcDbEntity");
        w.pair(8, region.layer);
        // One number packs the colour: the bytes 1, 2 and 3 give 65536 + 512 + 3 = 66051.
        w.pair(420, std::uint64_t{region.colour[0]} * 65536 + std::uint64_t{region.colour[1]} * 256 + region.colour[2]);
        w.pair(100, "AcDbHatch");
        for (int code : {10, 20, 30, 210, 220}) w.pair(code, "0");
        w.pair(230, "1");
        w.pair(2, "SOLID");
        w.pair(70, "1");
        w.pair(71, "0");
        w.pair(91, region.loops.size());
        for (std::size_t k = 0; k < region.loops.size(); ++k) {
            // The value is a bit field: 2 marks a polyline loop and the added 1 the external one,
            // so only the first loop is declared the outer boundary.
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
    const std::array<float, 3> c = face_tone_rgb(tone);
    // Rounds instead of truncating, so 0.5 gives 127.5 and then 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    return {byte(c[0]), byte(c[1]), byte(c[2])};
}

std::optional<std::uint64_t> parse_dxf_handle(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Stopping before the end means trailing text: `1F` gives 31, `1G` gives nothing. A value that
    // needs more than 64 bits fails through `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::expected<std::string, CadError> dxf_insert_face_fills(std::string_view text,
                                                           const std::vector<DxfFillRegion>& regions) {
    // A single CR LF anywhere makes the whole output use CR LF.
    const std::string_view line_break = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::vector<std::string_view> lines = split_lines(text);
    const std::size_t pairs = lines.size() / 2;
    auto code = [&](std::size_t k) { return trim_unicode_whitespace(lines[2 * k]); };
    auto value = [&](std::size_t k) { return trim_unicode_whitespace(lines[2 * k + 1]); };

    std::optional<std::size_t> seed_pair, start_pair, end_pair, objects_end_pair;
    std::optional<std::string_view> owner;
    bool in_entities = false, in_objects = false;
    std::optional<std::uint64_t> highest;
    // What a draw order needs: the entities' handles in file order, and the block records (their
    // handle pair, handle text and whether they already carry an extension dictionary).
    std::vector<std::uint64_t> entity_handles;
    bool entity_needs_handle = false;
    struct BlockRecord {
        std::size_t handle_pair;
        std::string_view handle;
        bool has_dictionary = false;
    };
    std::vector<BlockRecord> block_records;
    bool in_block_record = false, record_needs_handle = false;
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::string_view c = code(k), v = value(k);
        if (c == "9" && v == "$HANDSEED" && k + 1 < pairs) seed_pair = k + 1;
        // Handles are gathered from all sections, not just the entities, because the new ones must
        // differ from every one in use.
        if (c == "5" || c == "105")
            if (auto h = parse_dxf_handle(v)) highest = std::max(highest.value_or(0), *h);
        // Each 0 pair begins a new item, so it either opens a block record or ends the current
        // one.
        if (c == "0") in_block_record = record_needs_handle = v == "BLOCK_RECORD";
        if (in_block_record && c == "5" && record_needs_handle) {
            record_needs_handle = false;
            block_records.push_back({k, v});
        }
        // Waiting for the handle ensures that `back()` is this record and not an earlier one, and
        // that the list is not empty.
        if (in_block_record && !record_needs_handle && c == "102" && v == "{ACAD_XDICTIONARY")
            block_records.back().has_dictionary = true;
        if (in_objects && !objects_end_pair && c == "0" && v == "ENDSEC") objects_end_pair = k;
        if (end_pair) {
            if (c == "2" && v == "OBJECTS" && k > 0 && code(k - 1) == "0" && value(k - 1) == "SECTION")
                in_objects = true;
            continue;
        }
        if (!in_entities && c == "2" && v == "ENTITIES") {
            in_entities = true;
            start_pair = k + 1;
            continue;
        }
        if (!in_entities) continue;
        // The first owner found in the section serves for all the fills. It is kept untrimmed, as
        // it is written back; the comparison with the block records trims it.
        if (!owner && c == "330") owner = lines[2 * k + 1];
        if (c == "0" && v == "ENDSEC") {
            end_pair = k;
            continue;
        }
        if (c == "0") entity_needs_handle = true;
        // Only the first 5 after a 0 counts as the entity's handle; later ones in the same entity
        // are skipped.
        if (c == "5" && entity_needs_handle) {
            entity_needs_handle = false;
            if (auto h = parse_dxf_handle(v)) entity_handles.push_back(*h);
        }
    }
    // `end_pair` is set only after `start_pair`, so this check covers both.
    if (!end_pair || !seed_pair) return std::unexpected(cannot_place());
    const auto seed = parse_dxf_handle(value(*seed_pair));
    if (!seed) return std::unexpected(cannot_place());

    // New handles start above the highest one used and not below the seed: with highest 2F and
    // seed 2A the first is 30, and two fills leave 32 as the next free.
    std::uint64_t first = highest ? *highest + 1 : 1;
    if (*seed > first) first = *seed;
    const std::string hatches = hatch_pairs(regions, first, owner);
    std::uint64_t next_free = first + regions.size();

    // First in the section: a viewer that paints in file order draws the edges over the shading.
    std::vector<Insertion> insertions{{2 * *start_pair, hatches}};

    // Viewers that paint by handle (the fills carry the highest ones) follow a sort table when
    // the model space has one, so the file order is written down as the draw order: the
    // entities' own handles, sorted, handed out again in file order.
    const auto model_space = std::ranges::find_if(block_records, [&](const BlockRecord& record) {
        return owner && record.handle == trim_unicode_whitespace(*owner);
    });
    // When one of these conditions fails, the fills are still placed and only the sort table is
    // left out.
    if (objects_end_pair && model_space != block_records.end() && !model_space->has_dictionary) {
        std::vector<std::uint64_t> in_file_order;
        in_file_order.reserve(regions.size() + entity_handles.size());
        for (std::uint64_t h = first; h < next_free; ++h) in_file_order.push_back(h);
        in_file_order.insert(in_file_order.end(), entity_handles.begin(), entity_handles.end());
        // Fills 30 and 31 placed before entities 20 and 21 give the file order 30, 31, 20, 21 and
        // the sorted list 20, 21, 30, 31, so 30 sorts as 20 and 20 as 30.
        std::vector<std::uint64_t> sorted = in_file_order;
        std::ranges::sort(sorted);
        // Both objects take handles after those of the fills, and the new seed has to pass them
        // too.
        const std::uint64_t dictionary = next_free, table = next_free + 1;
        next_free += 2;
        HatchLines w;
        w.pair(102, "{ACAD_XDICTIONARY");
        w.pair(360, std::string_view(fmt::format("{:X}", dictionary)));
        w.pair(102, "}");
        insertions.push_back({2 * (model_space->handle_pair + 1), w.take()});
        w.pair(0, "DICTIONARY");
        w.pair(5, std::string_view(fmt::format("{:X}", dictionary)));
        w.pair(330, model_space->handle);
        w.pair(100, "AcDbDictionary");
        w.pair(280, "1");
        w.pair(281, "1");
        w.pair(3, "ACAD_SORTENTS");
        w.pair(350, std::string_view(fmt::format("{:X}", table)));
        w.pair(0, "SORTENTSTABLE");
        w.pair(5, std::string_view(fmt::format("{:X}", table)));
        w.pair(330, std::string_view(fmt::format("{:X}", dictionary)));
        w.pair(100, "AcDbSortentsTable");
        w.pair(330, model_space->handle);
        for (std::size_t i = 0; i < in_file_order.size(); ++i) {
            if (in_file_order[i] == sorted[i]) continue;
            w.pair(331, std::string_view(fmt::format("{:X}", in_file_order[i])));
            w.pair(5, std::string_view(fmt::format("{:X}", sorted[i])));
        }
        insertions.push_back({2 * *objects_end_pair, w.take()});
    }
    // `rejoin` needs line order, while the list was built with the fills ahead of the block
    // record, which may stand earlier in the file.
    std::ranges::sort(insertions, {}, &Insertion::before_line);
    return rejoin(lines, line_break, insertions, {2 * *seed_pair + 1, fmt::format("{:X}", next_free)});
}

}  // namespace cad
