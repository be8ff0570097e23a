/*
 * Builds the fixed layout of an engineering sheet as three layers and lists the rectangles the
 * scaled drawing must avoid. engineering_title_blocks drives it: it refuses paper that is too
 * narrow, fills the frame, title and revision layers in that order, then measures the texts that
 * landed above the title block. The helpers append to a layer passed by reference, and the first
 * cell that does not fit ends the whole page with its error. Title and revision cells are placed
 * back from the right edge W, so they keep their size on wider paper.
 */
#include "drawing/engineering_blocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "cad_core/unicode.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/drawing_tables.h"
#include "drawing/engineering_cells.h"
#include "drawing/sheet_paper.h"
#include "drawing/standard_views.h"

namespace cad {

namespace {

using namespace drawing_entity;

// The newline puts each tolerance on its own row under the "TOLERANCES:" prefix. That makes three
// rows, exactly the limit tolerance_block passes, so a further line here would overflow.
constexpr std::string_view kDefaultTolerances = ".XX = \u00b10.25 mm\n.XXX = \u00b10.1 mm";

void push_line(Layer& layer, double x0, double y0, double x1, double y1) {
    push_entity(layer, Line{Point2{x0, y0}, Point2{x1, y1}});
}

// Through the four corners with the far ones written as given, so that they land exactly on
// W - 3 and H - 3 and not on 3 + (W - 6).
void push_box(Layer& layer, double x0, double y0, double x1, double y1) {
    push_entity(layer, Polyline{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true, std::nullopt, {}});
}

std::string trimmed(std::string_view text) { return std::string(trim_unicode_whitespace(text)); }

// The REV cell: the title block's own revision, else the newest row's.
std::string revision_text(const TitleBlock& texts, const std::vector<RevisionRow>& rows) {
    // Rows are stored oldest first, so back() is the newest. A revision of nothing but whitespace
    // counts as absent.
    std::string own = trimmed(texts.revision);
    if (!own.empty()) return own;
    return rows.empty() ? std::string() : trimmed(rows.back().rev);
}

// The convention is shown only for a standard-view record that checks out against the views.
bool projection_shown(const DrawingSheetPage& page) {
    return page.standard_views && validate_standard_views(*page.standard_views, page.views).has_value();
}

std::string projection_text(const DrawingSheetPage& page, bool shown) {
    if (!shown) return "PROJECTION: UNSPECIFIED";
    return page.projection_convention == ProjectionConvention::ThirdAngle ? "PROJECTION: THIRD ANGLE"
                                                                          : "PROJECTION: FIRST ANGLE";
}

// Two circles on a centre line beside a truncated cone seen from the side: the narrow end faces
// the circles in third angle, the wide end in first angle.
void projection_symbol(Layer& layer, double s0, ProjectionConvention convention) {
    constexpr double yc = 17;
    push_entity(layer, Circle{Point2{s0 + 4, yc}, 3});
    push_entity(layer, Circle{Point2{s0 + 4, yc}, 1});
    push_line(layer, s0, yc, s0 + 19, yc);
    push_line(layer, s0 + 4, yc - 4, s0 + 4, yc + 4);
    const bool third = convention == ProjectionConvention::ThirdAngle;
    // Half heights of the cone's left and right ends. Third angle gives a = 1 and b = 3: the end
    // beside the circles runs from y 16 to 18, the far one from 14 to 20.
    const double a = third ? 1 : 3, b = third ? 3 : 1;
    push_entity(
        layer,
        Polyline{{{s0 + 10, yc - a}, {s0 + 17, yc - b}, {s0 + 17, yc + b}, {s0 + 10, yc + a}}, true, std::nullopt, {}});
}

// The cells of the approvals and title columns, left to right and top down.
std::expected<void, CadError> title_cells(Layer& layer, const DrawingSheetPage& page, const TitleBlock& texts,
                                          SheetFormat format, double W, std::uint64_t sheet_number,
                                          std::uint64_t sheet_count) {
    // This column, 50 wide, fills y 60 down to 10 without gaps: 5 for the header, three rows of 7,
    // then 8 each for material, finish and the bottom box. Changing one height means moving the
    // cells below it.
    approvals_header_cell(layer, W - 130, 30, "APPROVALS");
    approvals_header_cell(layer, W - 100, 20, "DATE");
    if (auto r = labeled_cell(layer, W - 130, 48, 30, 7, "DRAFTER", trimmed(texts.author), 2.2, 1); !r) return r;
    // The DATE header already captions this cell, so it is drawn without labeled_cell but with the
    // same insets: 1.5 from the left, 2 from the bottom, 3 off the width.
    push_rectangle(layer, W - 100, 48, 20, 7);
    if (auto r = place_fitted_text(layer, W - 98.5, 50, 17, 2.2, trimmed(texts.date), "DATE", 1); !r) return r;
    // Signed by hand on the print: the cells stay empty.
    for (const auto& [caption, y] : std::array{std::pair{"CHECKED", 41.0}, std::pair{"ENGINEER", 34.0}}) {
        if (auto r = labeled_cell(layer, W - 130, y, 30, 7, caption, "", 2.2, 1); !r) return r;
        push_rectangle(layer, W - 100, y, 20, 7);
    }
    if (auto r = labeled_cell(layer, W - 130, 26, 50, 8, "MATERIAL", trimmed(texts.material), 2.2, 1); !r) return r;
    if (auto r = labeled_cell(layer, W - 130, 18, 50, 8, "FINISH", trimmed(texts.finish), 2.2, 1); !r) return r;
    if (auto r = bottom_box(layer, W - 130, 50, 8, "DO NOT SCALE DRAWING", "DO NOT SCALE DRAWING"); !r) return r;

    // This column is 70 wide and ends on the inner border at W - 10. Its heights are 12 + 14 + 12
    // + 12 = 50; the row at y 22 splits into 10 + 14 + 34 + 12 and the bottom row into 38 + 32.
    if (auto r = labeled_cell(layer, W - 80, 48, 70, 12, "ORGANIZATION", trimmed(texts.project), 3.0, 1); !r) return r;
    if (auto r =
            labeled_cell(layer, W - 80, 34, 70, 14, "TITLE", trimmed_or_default(texts.part, "UNSPECIFIED"), 3.5, 2);
        !r)
        return r;
    if (auto r = labeled_cell(layer, W - 80, 22, 10, 12, "SIZE", sheet_format_size_letters(format), 2.2, 1); !r)
        return r;
    if (auto r = labeled_cell(layer, W - 70, 22, 14, 12, "CAGE CODE", "", 2.2, 1); !r) return r;
    if (auto r = labeled_cell(layer, W - 56, 22, 34, 12, "DWG NO", trimmed(texts.drawing_number), 2.2, 1); !r) return r;
    if (auto r = labeled_cell(layer, W - 22, 22, 12, 12, "REV", revision_text(texts, page.revision_table), 2.2, 1); !r)
        return r;
    const std::string scale = "SCALE " + format_scale_label(page.pdf_options.scale);
    if (auto r = bottom_box(layer, W - 80, 38, 12, scale, "SCALE"); !r) return r;
    const std::string sheet = fmt::format("SHEET {} OF {}", sheet_number, sheet_count);
    return bottom_box(layer, W - 42, 32, 12, sheet, "SHEET");
}

}  // namespace

SheetZones sheet_format_zones(SheetFormat format) {
    switch (format) {
        case SheetFormat::A4Landscape: return {4, 6};
        case SheetFormat::A4Portrait: return {6, 4};
        case SheetFormat::A3Landscape: return {6, 8};
        case SheetFormat::A3Portrait: return {8, 6};
        case SheetFormat::AnsiALandscape: return {2, 2};
        case SheetFormat::AnsiAPortrait: return {2, 2};
        case SheetFormat::AnsiBLandscape: return {2, 4};
        case SheetFormat::AnsiBPortrait: return {4, 2};
    }
    // Reached for a value that is no enumerator. It falls back to A4, as sheet_format_size_letters
    // does, so the zones and the SIZE cell agree.
    return {4, 6};
}

std::string_view sheet_format_size_letters(SheetFormat format) {
    switch (format) {
        case SheetFormat::A4Landscape:
        case SheetFormat::A4Portrait: return "A4";
        case SheetFormat::A3Landscape:
        case SheetFormat::A3Portrait: return "A3";
        case SheetFormat::AnsiALandscape:
        case SheetFormat::AnsiAPortrait: return "A";
        case SheetFormat::AnsiBLandscape:
        case SheetFormat::AnsiBPortrait: return "B";
    }
    return "A4";
}

Layer engineering_frame_layer(double W, double H, SheetZones zones) {
    Layer layer{"ENGINEERING_FRAME", {}};
    push_box(layer, 3, 3, W - 3, H - 3);
    push_box(layer, 10, 10, W - 10, H - 10);
    const double R = zones.rows, C = zones.columns;
    for (std::uint32_t m = 0; m < zones.rows; ++m) {
        // The middle of row m less half the text height. With H = 210 and 4 rows, a row is 47.5
        // high and 'A' stands at 10 + 23.75 - 1.25 = 32.5.
        const double y = 10 + (m + 0.5) * (H - 20) / R - 1.25;
        // Gives letters for up to 26 rows; sheet_format_zones asks for 8 at most.
        const std::string letter(1, static_cast<char>('A' + m));
        push_text(layer, 5.75, y, letter, 2.5, TextRole::Label);
        push_text(layer, W - 7.25, y, letter, 2.5, TextRole::Label);
    }
    // Starts at 1 because the borders close off the outer zones. With zero rows no loop body runs,
    // so nothing is divided by R.
    for (std::uint32_t j = 1; j < zones.rows; ++j) {
        const double y = 10 + j * (H - 20) / R;
        push_line(layer, 3, y, 10, y);
        push_line(layer, W - 10, y, W - 3, y);
    }
    for (std::uint32_t i = 0; i < zones.columns; ++i) {
        std::string number = std::to_string(i + 1);
        // Centred on the column by the width estimate n x 2.5 x 0.6, halved.
        const double x = 10 + (i + 0.5) * (W - 20) / C - static_cast<double>(number.size()) * 0.75;
        push_text(layer, x, 5.25, number, 2.5, TextRole::Label);
        push_text(layer, x, H - 7.75, std::move(number), 2.5, TextRole::Label);
    }
    for (std::uint32_t l = 1; l < zones.columns; ++l) {
        const double x = 10 + l * (W - 20) / C;
        push_line(layer, x, 3, x, 10);
        push_line(layer, x, H - 10, x, H - 3);
    }
    return layer;
}

std::expected<void, CadError> revision_history_block(Layer& layer, const std::vector<RevisionRow>& rows, double W,
                                                     double H) {
    // Tested before anything is drawn, so a refused table leaves the layer untouched. The limit of
    // three goes with the H - 40 rectangle that engineering_title_blocks reserves.
    if (rows.size() > 3)
        return std::unexpected(
            CadError::other("engineering sheet: revision history exceeds the fixed top-right block"));
    const std::size_t n = rows.size();
    // The heading, the captions and each row take a band of 6: two rows give yb = H - 34, none
    // gives H - 22.
    const double xl = W - 120, top = H - 10, yb = H - 10 - 6.0 * static_cast<double>(n + 2);
    push_rectangle(layer, xl, yb, 110, top - yb);
    // 16 is the number of characters in the heading and has to change with it, or the text is no
    // longer centred.
    push_text(layer, xl + (110 - 16 * 2.0 * kBlockCharWidth) / 2, H - 14, "REVISION HISTORY", 2.0, TextRole::Auto);

    struct Column {
        const char* caption;
        double width;
    };
    // The widths must add up to the block's 110. The cell positions further down repeat their
    // running sums: DESCRIPTION starts at 12 + 10 = 22, so its text stands at xl + 23 and may use
    // 50 of the 52.
    constexpr std::array<Column, 5> kColumns{
        {{"ZONE", 12}, {"REV", 10}, {"DESCRIPTION", 52}, {"DATE", 16}, {"APPROVED", 20}}};
    double xc = xl;
    for (const Column& column : kColumns) {
        push_text(layer, xc + 1, H - 20, column.caption, 1.6, TextRole::Auto);
        // The last column ends on the rectangle's own edge and gets no divider; 1e-9 absorbs
        // rounding in the sum. Dividers stop at H - 16 to leave the heading undivided.
        if (xc + column.width < xl + 110 - 1e-9) push_line(layer, xc + column.width, yb, xc + column.width, H - 16);
        xc += column.width;
    }
    // One line under the heading, one under the captions and one between neighbouring rows; the
    // rectangle closes the bottom.
    for (std::size_t k = 0; k <= n; ++k) {
        const double y = H - 16 - 6.0 * static_cast<double>(k);
        push_line(layer, xl, y, W - 10, y);
    }
    for (std::size_t k = 0; k < n; ++k) {
        // Read from the back so that the newest row is on top: of three rows, k = 0 takes rows[2].
        const RevisionRow& row = rows[n - 1 - k];
        const double y = H - 26 - 6.0 * static_cast<double>(k);
        // The ZONE column is never filled.
        const std::array<std::pair<std::string_view, std::array<double, 2>>, 4> cells{{
            {row.rev, {xl + 13, 8}},
            {row.description, {xl + 23, 50}},
            {row.date, {xl + 75, 14}},
            {row.approved, {xl + 91, 18}},
        }};
        for (const auto& [text, at] : cells)
            if (auto r = place_fitted_text(layer, at[0], y, at[1], 2.0, text, "revision row", 1); !r) return r;
    }
    return {};
}

std::expected<void, CadError> tolerance_block(Layer& layer, const DrawingSheetPage& page, const TitleBlock& texts,
                                              double W) {
    const double x0 = W - 190, x1 = W - 130;
    // Open on the right, where the approvals cells draw the edge at W - 130.
    push_entity(layer, Polyline{{{x1, 10}, {x0, 10}, {x0, 60}, {x1, 60}}, false, std::nullopt, {}});
    push_line(layer, x0, 30, x1, 30);
    if (auto r = place_fitted_text(layer, x0 + 1.5, 56, 57, 2.2, "UNLESS OTHERWISE SPECIFIED", "TOLERANCES", 1); !r)
        return r;
    const std::string tolerances = trimmed_or_default(texts.tolerances, kDefaultTolerances);
    if (auto r = wrap_title_region_text(layer, tolerances, x0 + 1.5, 52, 57, 2.2, "TOLERANCES", 3); !r) return r;
    // One check decides both text and symbol, so a sheet marked UNSPECIFIED carries no symbol.
    const bool shown = projection_shown(page);
    push_text(layer, x0 + 1.5, 26, projection_text(page, shown), 2.2, TextRole::Auto);
    if (shown) projection_symbol(layer, x0 + std::max((60.0 - 19.0) / 2, 1.0), page.projection_convention);
    return {};
}

std::expected<EngineeringBlocks, CadError> engineering_title_blocks(const DrawingSheetPage& page, SheetFormat format,
                                                                    std::uint64_t sheet_number,
                                                                    std::uint64_t sheet_count) {
    const auto [W, H] = sheet_format_size_mm(format);
    // The blocks need 60 + 50 + 70 = 180 between the inner borders, so paper at least 200 wide.
    // The bound just below 180 keeps rounding from refusing exactly 200.
    if (W - 20 < 179.999999999)
        return std::unexpected(
            CadError::other("engineering sheet: paper is too narrow for the title and tolerance blocks"));
    const TitleBlock texts = title_block_texts(page);

    EngineeringBlocks blocks;
    blocks.layers.push_back(engineering_frame_layer(W, H, sheet_format_zones(format)));

    Layer title{"ENGINEERING_TITLE", {}};
    if (auto r = title_cells(title, page, texts, format, W, sheet_number, sheet_count); !r)
        return std::unexpected(r.error());
    if (auto r = tolerance_block(title, page, texts, W); !r) return std::unexpected(r.error());
    // Skipped when empty, because the call would still write a bare "DESCRIPTION:" prefix.
    if (const std::string description = trimmed(texts.description); !description.empty())
        if (auto r = wrap_title_region_text(title, description, 12, 88.5, W - 24, 3.0, "DESCRIPTION", 2); !r)
            return std::unexpected(r.error());
    if (auto r = layout_notes_band(title, trimmed(texts.general_notes), W - 24); !r) return std::unexpected(r.error());
    // Has to be the second layer: the search for texts above the title block reads layers[1].
    blocks.layers.push_back(std::move(title));

    Layer revision{"ENGINEERING_REVISION", {}};
    if (auto r = revision_history_block(revision, page.revision_table, W, H); !r) return std::unexpected(r.error());
    blocks.layers.push_back(std::move(revision));

    blocks.reserved.push_back(SheetRect{W - 190, 10, W - 10, 60});
    // Sized for the full three rows, H - 10 - 5 x 6 = H - 40, even when the page has fewer.
    blocks.reserved.push_back(SheetRect{W - 120, H - 40, W - 10, H - 10});
    // Texts above the title block (description, notes) keep the drawing off them too.
    std::optional<SheetBox> above;
    for (const DrawingEntity& entity : blocks.layers[1].entities) {
        const auto* text = std::get_if<Text>(&entity);
        // The title block ends at y 60 and its highest caption stands at 57.5, so this leaves the
        // description and the notes. The negated test also skips a NaN position.
        if (!text || !(text->position.y >= 59.999999999)) continue;
        const auto box = entity_bounds(entity, 1.0);
        if (!box) continue;
        above = above ? SheetBox{{std::min(above->min.x, box->min.x), std::min(above->min.y, box->min.y)},
                                 {std::max(above->max.x, box->max.x), std::max(above->max.y, box->max.y)}}
                      : *box;
    }
    if (above) blocks.reserved.push_back(SheetRect{above->min.x, above->min.y, above->max.x, above->max.y});
    blocks.view_min = {13, 13};
    blocks.view_max = {W - 13, H - 13};
    return blocks;
}

}  // namespace cad
