/*
 * Turns table rows and note text into text and line entities on a sheet's layers, and turns
 * feature control frame cells into their printed symbols. The three layout functions work downward
 * from an origin by subtracting from y, and they finish their checks before pushing an entity, so
 * an error leaves the sheet or layer as it was. They keep no state between calls and append to
 * what the layer holds, so placing the same table twice draws it twice. BOM snapshot validation
 * stands apart from BOM placement: placement makes only its own, narrower checks. Frame cells pass
 * through one conversion routine, which is handed to the shared cell splitter as a callback.
 */
#include "drawing/drawing_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "cad_core/vec_checks.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout_steps.h"

namespace cad {

namespace {

drawing_entity::Text text_at(double x, double y, std::string value, double height) {
    return drawing_entity::Text{Point2{x, y}, std::move(value), height, 0.0, TextRole::Auto};
}

void push_text(Layer& layer, double x, double y, std::string value, double height) {
    push_entity(layer, text_at(x, y, std::move(value), height));
}

void push_line(Layer& layer, double x0, double y0, double x1, double y1) {
    push_entity(layer, drawing_entity::Line{Point2{x0, y0}, Point2{x1, y1}});
}

// Whitespace alone counts as blank, so a cell holding only spaces is treated like an empty one.
bool blank(std::string_view text) { return trim_unicode_whitespace(text).empty(); }

std::string join_words(const std::vector<std::string_view>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ' ';
        out += words[i];
    }
    return out;
}

// The pointer aims into the map and lasts only while that entry does. Null means the key is
// absent, which callers can tell apart from a key stored with an empty value. Keys match exactly,
// case included.
const std::string* find_value(const PropertyMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// ---- bill of materials ----

BomColumn description_bom_column() { return BomColumn{"DESCRIPTION", "Description"}; }

// Column and row offsets are written at paper size and divided by `scale`, so at scale 0.5 the 6
// between rows becomes 12 sheet units; text heights are passed on undivided. The scale is a
// divisor and has to be finite and nonzero. Item numbers must be nonzero here but may repeat;
// uniqueness is checked only in validate_drawing_bom.
std::expected<void, CadError> place_bom_table(DrawingSheet& sheet, const std::vector<BomRow>& rows, double x, double y,
                                              const std::vector<BomColumn>& extra_columns, double scale) {
    if (!finite(x) || !finite(y)) return std::unexpected(CadError::other("assembly drawing: BOM origin is not finite"));
    for (const BomRow& row : rows) {
        if (row.index == 0 || row.quantity == 0)
            return std::unexpected(CadError::other("assembly drawing: BOM rows need positive item and quantity"));
    }
    // DESCRIPTION is already one of the four fixed columns, so an extra column with that header,
    // in any ASCII case and with surrounding whitespace ignored, is dropped rather than printed
    // twice. The pointers refer into `extra_columns`, which outlives them.
    std::vector<const BomColumn*> columns;
    for (const BomColumn& column : extra_columns) {
        if (!ascii_iequals(trim_unicode_whitespace(column.header), "description")) columns.push_back(&column);
    }

    const double s = scale;
    auto across = [&](double d) { return x + d / s; };
    auto down = [&](double d) { return y - d / s; };
    Layer& layer = sheet_layer_mut(sheet, "BOM");

    push_text(layer, across(1.5), y, "BILL OF MATERIALS", 3.5);
    push_text(layer, across(1.5), down(8), "ITEM NO.", 2.5);
    push_text(layer, across(18), down(8), "PART NUMBER", 2.5);
    push_text(layer, across(58), down(8), "DESCRIPTION", 2.5);
    push_text(layer, across(104), down(8), "QTY.", 2.5);
    for (std::size_t j = 0; j < columns.size(); ++j)
        push_text(layer, across(119.5 + 32.0 * static_cast<double>(j)), down(8), columns[j]->header, 2.5);

    // Counting from 1 leaves the header its own line: header texts sit at offset 8, row 1 at 14,
    // row 2 at 20. Each row's closing rule, drawn further down at 9.5 + 6i, falls 1.5 below its
    // text.
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        const BomRow& row = rows[i - 1];
        const double row_y = down(8 + 6.0 * static_cast<double>(i));
        std::string description;
        // A nonblank DESCRIPTION column value wins over the part's own Description property. A
        // blank one falls through to the property, and with neither the cell stays empty.
        if (const std::string* v = find_value(row.column_values, "DESCRIPTION"); v && !blank(*v)) {
            description = *v;
        } else if (const std::string* p = find_value(row.custom_properties, "Description")) {
            description = *p;
        }
        const std::array<std::pair<double, std::string>, 4> cells{{{1.5, std::to_string(row.index)},
                                                                   {18, row.part_file_stem},
                                                                   {58, std::move(description)},
                                                                   {104, std::to_string(row.quantity)}}};
        for (const auto& [offset, value] : cells) {
            // Blank fixed cells produce no entity, whereas the extra columns below push a text for
            // every row, empty when the row has no value under that header.
            if (!blank(value)) push_text(layer, across(offset), row_y, value, 2.5);
        }
        for (std::size_t j = 0; j < columns.size(); ++j) {
            const std::string* v = find_value(row.column_values, columns[j]->header);
            push_text(layer, across(119.5 + 32.0 * static_cast<double>(j)), row_y, v ? *v : std::string(), 2.5);
        }
    }

    // The fixed columns take 118 and each extra one 32, so two extra columns give a width of 182.
    // Dividers stand 1.5 left of the texts they precede (16.5 before 18, 118 before 119.5); a
    // changed text offset needs its divider changed with it.
    const double width = 118.0 + 32.0 * static_cast<double>(columns.size());
    const double right = across(width);
    const double top = y + 5.0 / s;
    push_line(layer, x, top, right, top);
    push_line(layer, x, down(1.5), right, down(1.5));
    push_line(layer, x, down(9.5), right, down(9.5));
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        const double ry = down(9.5 + 6.0 * static_cast<double>(i));
        push_line(layer, x, ry, right, ry);
    }
    // At least one row's height is kept, so for an empty table the vertical lines still run to
    // 15.5, past the header rule at 9.5.
    const double bottom = down(9.5 + 6.0 * static_cast<double>(std::max<std::size_t>(rows.size(), 1)));
    std::vector<double> inner{16.5, 56.5, 102.5};
    for (std::size_t j = 0; j < columns.size(); ++j) inner.push_back(118.0 + 32.0 * static_cast<double>(j));
    // Inner dividers start at the rule under the title, leaving the title band undivided; the two
    // outer lines start at the top.
    for (double offset : inner) push_line(layer, across(offset), down(1.5), across(offset), bottom);
    push_line(layer, x, top, x, bottom);
    push_line(layer, right, top, right, bottom);
    return {};
}

// Rows are read first because the component check at the end looks up the item numbers gathered
// from them. A snapshot without rows therefore passes only if it has no component items either. A
// missing origin is valid.
std::expected<void, CadError> validate_drawing_bom(const DrawingBom& bom) {
    std::set<std::uint64_t> items;
    for (const BomRow& row : bom.rows) {
        // insert reports false for a number already in the set, so one condition rejects both zero
        // and duplicates.
        if (row.index == 0 || !items.insert(row.index).second)
            return std::unexpected(CadError::other("drawing BOM snapshot row item ids must be nonzero and unique"));
        if (row.quantity == 0)
            return std::unexpected(CadError::other("drawing BOM snapshot row quantities must be positive"));
    }
    if (bom.origin && (!finite(bom.origin->x) || !finite(bom.origin->y)))
        return std::unexpected(CadError::other("drawing BOM snapshot origin must be finite"));
    for (const auto& [component, item] : bom.component_items) {
        if (!items.contains(item))
            return std::unexpected(CadError::other("drawing BOM snapshot component items must refer to rows"));
    }
    return {};
}

// ---- revision history ----

std::expected<void, CadError> place_revision_table(DrawingSheet& sheet, const std::vector<RevisionRow>& rows, double x,
                                                   double y) {
    // No rows is a success that draws nothing, not even the heading, and it returns before the
    // origin is looked at.
    if (rows.empty()) return {};
    if (!finite(x) || !finite(y))
        return std::unexpected(CadError::other("drawing: revision-table origin is not finite"));
    Layer& layer = sheet_layer_mut(sheet, "REVISION_TABLE");
    push_text(layer, x, y, "REVISION HISTORY", 3.0);
    push_text(layer, x, y - 6, "REV", 2.0);
    push_text(layer, x + 32, y - 6, "DESCRIPTION", 2.0);
    push_text(layer, x + 100, y - 6, "DATE", 2.0);
    push_text(layer, x + 132, y - 6, "APPROVED BY", 2.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The heading is at y, the column names 6 lower and the first row 12 lower, then 5 per
        // row: the third row lands at y - 22. Offsets here are plain sheet units with no paper
        // scale applied.
        const double row_y = y - 12 - 5.0 * static_cast<double>(i);
        push_text(layer, x, row_y, rows[i].rev, 2.0);
        push_text(layer, x + 32, row_y, rows[i].description, 2.0);
        push_text(layer, x + 100, row_y, rows[i].date, 2.0);
        push_text(layer, x + 132, row_y, rows[i].approved, 2.0);
    }
    return {};
}

// ---- feature control frames ----

// The one cell routine of every frame: "true-position" and "0.1 M" become their symbols here
// rather than staying as typed, so a frame shows one form however its cells were written.
std::string gdt_frame_texts(std::string_view text, bool characteristic) {
    struct Characteristic {
        std::string_view name;
        std::string_view symbol;
    };
    // Names are compared whole with an upper-case key, its words parted by single spaces, so a new
    // entry must be spelled that way. Synonyms are separate rows sharing a symbol; a bare PROFILE
    // takes the surface symbol and a bare RUNOUT the circular one. Keep the array size equal to
    // the number of rows: a spare element would have an empty name and match an empty cell.
    static constexpr std::array<Characteristic, 24> kCharacteristics{{
        {"POSITION", "\u2316"},
        {"TRUE POSITION", "\u2316"},
        {"FLATNESS", "\u23E5"},
        {"STRAIGHTNESS", "\u23E4"},
        {"CIRCULARITY", "\u25CB"},
        {"ROUNDNESS", "\u25CB"},
        {"CYLINDRICITY", "\u232D"},
        {"PROFILE OF A LINE", "\u2312"},
        {"LINE PROFILE", "\u2312"},
        {"PROFILE OF LINE", "\u2312"},
        {"PROFILE OF A SURFACE", "\u2313"},
        {"SURFACE PROFILE", "\u2313"},
        {"PROFILE OF SURFACE", "\u2313"},
        {"PROFILE", "\u2313"},
        {"ANGULARITY", "\u2220"},
        {"PERPENDICULARITY", "\u27C2"},
        {"SQUARENESS", "\u27C2"},
        {"PARALLELISM", "\u2225"},
        {"CONCENTRICITY", "\u25CE"},
        {"COAXIALITY", "\u25CE"},
        {"SYMMETRY", "\u232F"},
        {"CIRCULAR RUNOUT", "\u2197"},
        {"RUNOUT", "\u2197"},
        {"TOTAL RUNOUT", "\u2330"},
    }};
    const std::string_view trimmed = trim_unicode_whitespace(text);
    const auto joined = [](const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
        return out;
    };
    if (characteristic) {
        // "true_position", "True-Position" and "TRUE   POSITION" all name one characteristic.
        const std::string key = ascii_upper(joined(characteristic_words(trimmed)));
        for (const Characteristic& entry : kCharacteristics) {
            if (entry.name == key) return std::string(entry.symbol);
        }
        // An unlisted characteristic is kept as typed, case and hyphens included, with only its
        // runs of whitespace reduced to single spaces.
        return join_words(unicode_words(trimmed));
    }
    const std::vector<std::string_view> pieces = unicode_words(trimmed);
    const std::vector<std::string> words(pieces.begin(), pieces.end());
    return joined(modifier_symbol_words(words));
}

// The splitter calls gdt_frame_texts for the cells and supplies the flag that says whether a cell
// is a characteristic.
std::vector<std::string> collect_frame_cell_texts(const std::vector<std::string>& segments) {
    return frame_cell_texts(segments, gdt_frame_texts);
}

// ---- engineering notes band ----

namespace {

// `indent` counts characters, not sheet units; it is multiplied by the 1.5 character width when
// the line is placed.
struct NotesLine {
    std::size_t indent = 0;
    std::string text;
};

CadError notes_error(const char* text) { return CadError::other(text); }

// The item prefix a line was numbered with by its author ("3)", "12."), its rest and its number.
struct UserNumber {
    std::string prefix;
    // Both views point into the line being parsed, so they are valid only as long as the caller's
    // notes text. The prefix is an owned copy and includes the punctuation.
    std::string_view rest;
    std::string_view digits;
};

// "3) Deburr" gives prefix "3)", rest "Deburr" and digits "3". "3.5 mm holes" is not a numbered
// item, because a character other than whitespace follows the point. A bare "12." is accepted with
// an empty rest.
std::optional<UserNumber> user_number(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] >= '0' && line[n] <= '9') ++n;
    if (n == 0 || n >= line.size() || (line[n] != '.' && line[n] != ')')) return std::nullopt;
    std::size_t after = n + 1;
    if (after < line.size()) {
        std::size_t pos = after;
        auto c = decode_utf8(line, pos);
        if (!c || !is_unicode_whitespace(*c)) return std::nullopt;
    }
    std::string_view rest = line.substr(after);
    // Trimmed at the start only; the line itself is already trimmed at its end.
    rest = trim_unicode_whitespace(rest);
    return UserNumber{std::string(line.substr(0, after)), rest, line.substr(0, n)};
}

}  // namespace

// Treats a character as 1.5 units wide, so a width of 180 gives 120 columns. Finished lines are
// collected first and drawn only once all of them are known to fit, which keeps a failed call from
// leaving half a band behind.
std::expected<void, CadError> layout_notes_band(Layer& layer, std::string_view notes, double width) {
    const double quotient = std::floor(width / 1.5);
    std::size_t columns = 0;
    // A zero, negative or NaN width fails this test and leaves 0 columns, so any nonblank note is
    // then reported as too narrow. Huge widths are clamped because converting a double beyond the
    // range of size_t is undefined.
    if (quotient > 0) {
        columns = quotient >= static_cast<double>(std::numeric_limits<std::size_t>::max())
                      ? std::numeric_limits<std::size_t>::max()
                      : static_cast<std::size_t>(quotient);
    }

    std::vector<NotesLine> lines;
    std::uint64_t counter = 1;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::size_t start = 0;
    // `<=` lets the text after the last newline through even when it is empty; setting start to
    // size + 1 is what ends the loop. Blank lines are skipped below without using up an item
    // number.
    while (start <= notes.size()) {
        std::size_t end = notes.find('\n', start);
        std::string_view raw =
            notes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end == std::string_view::npos ? notes.size() + 1 : end + 1;
        std::string_view line = trim_unicode_whitespace(raw);
        if (line.empty()) continue;

        std::string prefix;
        std::string_view body;
        if (auto numbered = user_number(line)) {
            std::uint64_t value = 0;
            auto [ptr, ec] =
                std::from_chars(numbered->digits.data(), numbered->digits.data() + numbered->digits.size(), value);
            // The largest value is refused along with unparsable ones, since value + 1 would wrap
            // the counter to 0.
            if (ec != std::errc() || value == kMax)
                return std::unexpected(notes_error("engineering sheet: NOTES item number is out of range"));
            prefix = std::move(numbered->prefix);
            body = numbered->rest;
            // Automatic numbering continues from the typed number: "5) A" followed by "B" prints
            // "5) A" and "6. B". A lower typed number moves the counter back.
            counter = value + 1;
        } else {
            if (counter == kMax)
                return std::unexpected(notes_error("engineering sheet: NOTES item number is out of range"));
            prefix = fmt::format("{}.", counter);
            body = line;
            ++counter;
        }

        const std::size_t indent = text_char_count(prefix) + 1;
        // Has to come before the subtraction: both values are unsigned, and the check guarantees
        // at least one character of room.
        if (indent >= columns) return std::unexpected(notes_error("engineering sheet: NOTES region is too narrow"));
        const std::size_t room = columns - indent;

        // Starting with one empty line keeps back() valid and lets an item with no words still
        // print its prefix.
        std::vector<std::string> wrapped(1);
        std::size_t current_chars = 0;
        for (std::string_view word : unicode_words(body)) {
            const std::size_t chars = text_char_count(word);
            // Words are never split, so one longer than the room fails the whole band.
            if (chars > room)
                return std::unexpected(notes_error("engineering sheet: NOTES word does not fit the fixed notes band"));
            // The 1 is the joining space. With room for 17 and 10 characters used, a 6-letter word
            // fits exactly, while a 7-letter word needs 18 and starts a new line.
            if (!wrapped.back().empty() && current_chars + 1 + chars > room) {
                wrapped.emplace_back();
                current_chars = 0;
            }
            if (!wrapped.back().empty()) {
                wrapped.back() += ' ';
                ++current_chars;
            }
            wrapped.back() += word;
            current_chars += chars;
        }
        // The first line carries the prefix within its text and so has no indent. Continuation
        // lines are shifted by the prefix plus its space, 3 characters or 4.5 units for "1.", to
        // align under the body.
        lines.push_back(NotesLine{0, wrapped[0].empty() ? prefix : prefix + " " + wrapped[0]});
        for (std::size_t i = 1; i < wrapped.size(); ++i) lines.push_back(NotesLine{indent, std::move(wrapped[i])});
    }

    // The limit counts wrapped lines, not items, so a single long note can exceed it by itself.
    if (lines.size() > 4)
        return std::unexpected(notes_error("engineering sheet: NOTES overflows the fixed notes band"));
    if (lines.empty()) return {};
    push_text(layer, 12, 80, "NOTES:", 2.5);
    // Lines follow the heading at 80 in steps of 3, so the four allowed ones sit at 77, 74, 71 and
    // 68.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        push_text(layer, 12 + 1.5 * static_cast<double>(lines[i].indent), 80 - 3.0 * static_cast<double>(i + 1),
                  std::move(lines[i].text), 2.5);
    }
    return {};
}

}  // namespace cad
