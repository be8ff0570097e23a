/*
 * Builds the table of a part's holes and draws it on a sheet. Rows come either straight from the
 * part's sketches or from callout requests that one standard view shows end on; both paths go
 * through the same row builder, which checks the input, numbers the holes and subtracts the datum.
 * For a page, the rows then get the sheet spots of their tags, and the table a free place sized to
 * its finished rows. Drawing is a separate step that relies on the same column and row distances
 * as the sizing, so the two must change together. Bad input comes back as a CadError.
 */
#include "drawing/hole_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <limits>
#include <string_view>

#include "cad_core/format.h"
#include "cad_core/unicode.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_layout.h"
#include "drawing/free_area.h"
#include "drawing/sheet_composer.h"
#include "drawing/sheet_paper.h"
#include "drawing/standard_view_mapping.h"

namespace cad {

namespace {

bool finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

CadError not_finite(std::string_view what) {
    return CadError::other(fmt::format("hole table: {} is not finite", what));
}

// Three decimals, minus zero written without its sign.
std::string fixed3(double value) {
    std::string text = format_fixed(value, 3);
    // Acts when nothing but zeros and the point follow the sign: -0.0004 prints as "0.000", while
    // -0.5 stays "-0.500".
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

// A known clearance diameter gives its thread size, any other the plain diameter: 6.6 reads "M6"
// and 7 reads "D7.000".
std::string size_from_diameter(double diameter) {
    if (auto name = clearance_size_name(diameter)) return *name;
    return "D" + fixed3(diameter);
}

// Absolute tolerance, enough for rounding in computed diameters and far below the steps between
// table sizes. A NaN matches nothing.
bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// Names a size when the hole, the counterbore's width and its depth all match one row. A 6.6 hole
// with a counterbore 11 wide and 6 deep is "M6"; with one 12 wide it reads "D6.600", although the
// bare diameter would pass for M6.
std::string counterbore_size(double diameter, double cb_diameter, double cb_depth) {
    struct Row {
        double diameter, cb_diameter, cb_depth;
        std::string_view name;
    };
    static constexpr std::array<Row, 9> kRows{{{2.2, 4, 2, "M2"},
                                               {2.9, 5, 2.5, "M2.5"},
                                               {3.4, 6, 3, "M3"},
                                               {4.5, 8, 4, "M4"},
                                               {5.5, 10, 5, "M5"},
                                               {6.6, 11, 6, "M6"},
                                               {9, 15, 8, "M8"},
                                               {11, 18, 10, "M10"},
                                               {13.5, 22, 12, "M12"}}};
    for (const Row& row : kRows) {
        if (near(diameter, row.diameter) && near(cb_diameter, row.cb_diameter) && near(cb_depth, row.cb_depth))
            return std::string(row.name);
    }
    return "D" + fixed3(diameter);
}

}  // namespace

std::optional<std::string> clearance_size_name(double diameter) {
    struct Row {
        double diameter;
        std::string_view name;
    };
    // The diameters lie at least 0.5 apart, so at most one row can match and their order does not
    // matter.
    static constexpr std::array<Row, 9> kRows{{{2.2, "M2"},
                                               {2.9, "M2.5"},
                                               {3.4, "M3"},
                                               {4.5, "M4"},
                                               {5.5, "M5"},
                                               {6.6, "M6"},
                                               {9.0, "M8"},
                                               {11.0, "M10"},
                                               {13.5, "M12"}}};
    for (const Row& row : kRows) {
        if (near(diameter, row.diameter)) return std::string(row.name);
    }
    return std::nullopt;
}

std::string hole_table_number_text(double value) { return format_trimmed_number(value); }

// Gives the text of the SIZE column. It is never empty for a hole kind handled here by name, which
// matters because the row builder refuses blank sizes.
std::string hole_kind_text(const HoleKind& kind) {
    return std::visit(
        [](const auto& k) -> std::string {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, hole_kind::Through>) {
                return size_from_diameter(k.diameter) + " THRU";
            } else if constexpr (std::is_same_v<K, hole_kind::Blind>) {
                return size_from_diameter(k.diameter) + " BLIND";
            } else if constexpr (std::is_same_v<K, hole_kind::Counterbore>) {
                return counterbore_size(k.diameter, k.cb_diameter, k.cb_depth) + " CBORE";
            } else if constexpr (std::is_same_v<K, hole_kind::Countersink>) {
                // The head diameter is never a size: a countersink head can equal a larger
                // size's clearance hole (an M5 head is 11 wide, the M10 clearance), so only the
                // hole itself names the size.
                return size_from_diameter(k.diameter) + " CSINK";
            } else if constexpr (std::is_same_v<K, hole_kind::Tapped>) {
                // The thread names the size and the drill is always given as a diameter:
                // designation M6 with a drill of 5 reads "M6 TAP (DRILL D5.000)".
                return fmt::format("{} TAP (DRILL D{})", k.thread.designation, fixed3(k.tap_drill));
            } else if constexpr (std::is_same_v<K, hole_kind::Slot>) {
                return fmt::format("SLOT {} x {}", fixed3(k.width), fixed3(k.length));
            } else {
                // Takes the text of the normalized kind and swaps its ending: "M6 THRU" becomes
                // "M6 UP TO NEXT", and "M6 CBORE" becomes "M6 CBORE UP TO NEXT". The recursion
                // ends because normalizing must yield one of the kinds handled above; a kind that
                // came back unchanged would recurse forever.
                std::string text = hole_kind_text(normalize_hole_kind(HoleKind{k}));
                constexpr std::string_view kThru = " THRU";
                if (text.ends_with(kThru)) text.erase(text.size() - kThru.size());
                return text + " UP TO NEXT";
            }
        },
        kind);
}

// Lists the holes of the unsuppressed Hole features in history order. Unlike the callout
// collection, which passes over a missing sketch, this fails, so a table is not returned with
// holes left out for that reason. The points keep their sketch coordinates, and the datum is
// subtracted from those.
std::expected<HoleTable, CadError> hole_table_from_part(const Document& document, std::uint64_t reference,
                                                        Point2 datum) {
    std::vector<HoleTableHole> holes;
    for (const FeatureNode& node : document.features) {
        if (node.suppressed) continue;
        const Hole* hole = std::get_if<Hole>(&node.def);
        if (!hole) continue;
        auto sketch = document.sketches.find(hole->sketch);
        if (sketch == document.sketches.end())
            return std::unexpected(
                CadError::other(fmt::format("sketch SketchId({}) not found", hole->sketch.to_string())));
        std::vector<Point2> points;
        for (const auto& [id, entity] : sketch->second.sketch.entities) {
            // Construction points help to draw the sketch and make no hole.
            if (entity.construction) continue;
            if (const auto* point = std::get_if<sketch::Point>(&entity.geo))
                points.push_back({point->pos[0], point->pos[1]});
        }
        // By x, then y, so the numbering does not depend on the order of the entities: (2, 1), (0,
        // 5), (2, -3) become (0, 5), (2, -3), (2, 1). std::strong_order is total even for NaN,
        // where a plain less-than would break the sort's precondition; such a point is then
        // refused by hole_table_rows.
        std::ranges::stable_sort(points, [](Point2 a, Point2 b) {
            auto by_x = std::strong_order(a.x, b.x);
            if (by_x != 0) return by_x < 0;
            return std::strong_order(a.y, b.y) < 0;
        });
        const std::string size = hole_kind_text(hole->kind);
        // The holes of one feature share its size text, and the numbering runs on from one feature
        // to the next.
        for (Point2 p : points) holes.push_back(HoleTableHole{size, p});
    }

    return hole_table_rows(holes, reference, datum);
}

// Common end of both ways to build a table. The first bad hole fails the whole table, while an
// empty list gives a table without rows.
std::expected<HoleTable, CadError> hole_table_rows(std::span<const HoleTableHole> holes, std::uint64_t reference,
                                                   Point2 datum) {
    if (!finite(datum)) return std::unexpected(not_finite("hole table datum"));
    // Tested before any row is built, so an oversized list costs nothing.
    if (holes.size() > kHoleTableRowLimit)
        return std::unexpected(CadError::other(fmt::format(
            "hole table: {} holes, more than the {} rows a hole table holds", holes.size(), kHoleTableRowLimit)));
    HoleTable table;
    table.reference = reference;
    table.datum = datum;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const HoleTableHole& hole = holes[i];
        if (!finite(hole.center)) return std::unexpected(not_finite("hole table center"));
        if (trim_unicode_whitespace(hole.size).empty())
            return std::unexpected(CadError::other("hole table: hole specification cannot be empty"));
        // Tags count from A1 in input order. The third hole at (30, 12) with the datum at (10, 2)
        // becomes A3 at position (20, 10). The position is what the table prints; the centre is
        // where the tag is drawn.
        table.rows.push_back(HoleTableRow{fmt::format("A{}", i + 1), hole.size, hole.center,
                                          Point2{hole.center.x - datum.x, hole.center.y - datum.y}});
    }
    return table;
}

namespace {

// How nearly the hole axis must run along the sight for the view to show the hole end on.
constexpr double kTableEndOn = 0.999999;

// Where the table's title goes: the lower-left corner of its box is the first free place near the
// top right of the paper, clear of everything the composed sheet draws; beside that content when
// there is no room.
Point2 hole_table_origin(const DrawingSheetPage& page, const HoleTable& table) {
    // The table's box in sheet units: its columns and rows are laid out in paper millimetres.
    const double s = effective_paper_scale(page);
    // 56 is the offset of the SIZE column in place_hole_table, and 2.0 its text height. The widest
    // size text sets the width, and with no rows the column's offset alone remains.
    double width = 56;
    for (const HoleTableRow& row : table.rows) width = std::max(width, 56 + text_run_width(row.size, 2.0));
    width /= s;
    // 3 for the title above the origin, 12 down to the first row and 5 for each further one: four
    // rows take 30 mm. The empty case is split off because size() - 1 is unsigned and would wrap
    // to a huge number.
    const double height = (15 + 5.0 * static_cast<double>(table.rows.empty() ? 0 : table.rows.size() - 1)) / s;
    // The table's origin is the title's baseline, which lies the title's height of 3 mm below the
    // top of the box.
    const double title_drop = 3 / s;
    PlacementArea area;
    std::optional<Point2> corner;
    // The table it replaces is not in its way.
    DrawingSheetPage without = page;
    // Done on a copy, so the caller's page keeps its table.
    without.hole_table.reset();
    // If composing fails, the obstacles are unknown and the last fallback below applies.
    if (auto composed = compose_sheet(without)) {
        const auto [paper_w, paper_h] = sheet_format_size_mm(page.format);
        // The paper in sheet units, with its lower-left corner at the origin.
        area.region = SheetRect{0, 0, paper_w / s, paper_h / s};
        for (const Layer& layer : composed->layers)
            for (const DrawingEntity& entity : layer.entities)
                if (auto box = entity_bounds(entity, s))
                    area.obstacles.push_back({box->min.x, box->min.y, box->max.x, box->max.y});
        // The paper's top right corner is the point the search prefers.
        const auto spots = free_positions(area, {}, width, height, Point2{area.region.max_x, area.region.max_y}, 0, 1);
        // Turns the box's lower-left corner into the title's baseline. At scale 1, a box 30 high
        // at y 200 gives 227, and the fourth row, 27 further down, stands at 200 again.
        if (!spots.empty()) return Point2{spots.front().x, spots.front().y + height - title_drop};
        corner = sheet_max_corner(composed->layers);
    }
    // Without a free place the table goes 20 mm to the right of the drawn content, its title level
    // with the top. With no content corner to go by, its box starts at the sheet's origin.
    return corner ? Point2{corner->x + 20 / s, corner->y} : Point2{0, height - title_drop};
}

// The part's lower-left corner as the view shows it, from the part's exact box: the least of its
// corners along the view's horizontal and vertical. The view's own record of that corner is read
// off the projected polylines, a few millionths off, which the table's six decimals would print.
Point2 view_corner(const ShapeBounds& box, const StandardViewMapping& view) {
    // Infinity lets the first corner replace both values.
    Point2 corner{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose minimum or maximum per axis, so 5 is maximum x, minimum
        // y, maximum z.
        const Vec3 p{(i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
                     (i & 4) ? box.max[2] : box.min[2]};
        // The two minima may come from different corners; together they are the lower-left of the
        // projected box. A box from 0 to 40 in x, seen with the horizontal along -x, gives -40.
        corner.x = std::min(corner.x, dot(p, view.horizontal));
        corner.y = std::min(corner.y, dot(p, view.vertical));
    }
    return corner;
}

}  // namespace

// Builds the table for one view of the page. Holes that this view does not show end on are left
// out, even if another view would show them, because all positions are measured in this view's
// directions from one datum.
std::expected<DrawingHoleTable, CadError> page_hole_table(const DrawingSheetPage& page, const Document& part,
                                                          std::span<const HoleCalloutRequest> requests,
                                                          const std::optional<ShapeBounds>& part_box) {
    if (!page.standard_views) return std::unexpected(CadError::other("hole table: the sheet has no standard views"));
    const std::vector<StandardViewMapping> mappings = standard_view_mappings(page.views, *page.standard_views);
    const auto end_on = [](const HoleCalloutRequest& r, const StandardViewMapping& m) {
        return std::abs(dot(r.axis, m.direction)) > kTableEndOn;
    };
    // The first mapping with at least one hole end on wins, not the one showing the most.
    const auto seen = std::find_if(mappings.begin(), mappings.end(), [&](const StandardViewMapping& m) {
        return std::ranges::any_of(requests, [&](const HoleCalloutRequest& r) { return end_on(r, m); });
    });
    if (seen == mappings.end()) return std::unexpected(CadError::other("hole table: no view shows a hole end on"));

    std::vector<HoleTableHole> holes;
    std::vector<Point2> tags;
    for (const HoleCalloutRequest& request : requests) {
        if (!end_on(request, *seen)) continue;
        const FeatureNode* node = find_feature(part, request.feature);
        const Hole* hole = node ? std::get_if<Hole>(&node->def) : nullptr;
        // A request whose feature is gone or is no longer a Hole is skipped before either list
        // grows, which keeps holes and tags in step.
        if (!hole) continue;
        // Positions are model lengths along the view's axes, without the view scale, so the table
        // prints real distances.
        holes.push_back({hole_kind_text(hole->kind),
                         Point2{dot(request.centre, seen->horizontal), dot(request.centre, seen->vertical)}});
        // Up and to the right of the hole's outline, where the tag hides none of it.
        const Point2 at = map_to_sheet(*seen, request.centre);
        // Applied to both x and y, 0.75 of the radius already lies 1.06 radii from the centre
        // along the diagonal. A radius of 4 at view scale 1 gives an offset of 4, about 5.7 from
        // the centre.
        const double off = 0.75 * request.radius * seen->scale + 1;
        tags.push_back({at.x + off, at.y + off});
    }
    // The exact box is preferred for the datum, with the view's recorded corner standing in when
    // there is none.
    auto table = hole_table_rows(holes, 0, part_box ? view_corner(*part_box, *seen) : seen->model_min);
    if (!table) return std::unexpected(std::move(table.error()));
    // The rows were built in the order of the holes, so the indices agree. This must follow
    // hole_table_rows, which needs the model centres to work out the positions.
    for (std::size_t i = 0; i < tags.size(); ++i) table->rows[i].center = tags[i];
    // Needs the finished rows, since their number and texts size the box, and must run before the
    // table is moved into the result.
    const Point2 origin = hole_table_origin(page, *table);
    return DrawingHoleTable{std::move(*table), seen->view->id, origin};
}

// Draws a finished table: a tag beside each hole, then the title, the header and the rows. The
// scale divides the offsets, so it must be positive.
std::expected<void, CadError> place_hole_table(DrawingSheet& sheet, const HoleTable& table, Point2 origin,
                                               double scale) {
    // Refused before the layer is asked for, so a bad origin leaves the sheet untouched.
    if (!finite(origin)) return std::unexpected(not_finite("hole table origin"));
    auto text = [](double x, double y, std::string value, double height) {
        return drawing_entity::Text{Point2{x, y}, std::move(value), height, 0.0, TextRole::Auto};
    };
    Layer& layer = sheet_layer_mut(sheet, "HOLE_TABLE");
    // Checks the rows while drawing their tags, so the second loop needs no checks. A bad row ends
    // the call with the tags of the earlier rows already in the layer.
    for (const HoleTableRow& row : table.rows) {
        if (!finite(row.center)) return std::unexpected(not_finite("hole table row center"));
        if (!finite(row.position) || trim_unicode_whitespace(row.size).empty())
            return std::unexpected(CadError::other("hole table: invalid row"));
        push_entity(layer, text(row.center.x, row.center.y, row.tag, 2.5));
    }
    // The offsets are paper millimetres, as the text heights are: on a sheet drawn at 1:2 the
    // columns stand twice as far apart in sheet units, so that they print 16 and 20 mm apart and a
    // six-decimal figure does not run into the next column.
    const auto across = [&](double d) { return origin.x + d / scale; };
    // Sheet y grows upwards, so moving down the table subtracts.
    const auto down = [&](double d) { return origin.y - d / scale; };
    push_entity(layer, text(origin.x, origin.y, "HOLE TABLE", 3.0));
    push_entity(layer, text(across(0), down(6), "TAG", 2.0));
    push_entity(layer, text(across(16), down(6), "X", 2.0));
    push_entity(layer, text(across(36), down(6), "Y", 2.0));
    // hole_table_origin takes this 56 as the fixed part of the table's width.
    push_entity(layer, text(across(56), down(6), "SIZE", 2.0));
    for (std::size_t j = 0; j < table.rows.size(); ++j) {
        const HoleTableRow& row = table.rows[j];
        // The header stands at 6, the first row at 12 and the third at 22, which is 44 sheet units
        // down at scale 0.5. The 12 and 5 are also part of the height in hole_table_origin.
        const double row_y = down(12 + 5.0 * static_cast<double>(j));
        push_entity(layer, text(across(0), row_y, row.tag, 2.0));
        push_entity(layer, text(across(16), row_y, hole_table_number_text(row.position.x), 2.0));
        push_entity(layer, text(across(36), row_y, hole_table_number_text(row.position.y), 2.0));
        push_entity(layer, text(across(56), row_y, row.size, 2.0));
    }
    return {};
}

}  // namespace cad
