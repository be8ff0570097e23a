/*
 * Adds a bend table, bend labels and a title block to the plain flat-pattern drawing. Bend records
 * and bend lines are matched by index: row i takes its allowance from the i-th active record and
 * its direction, angle and radius from the i-th line. The table is completed before the result is
 * put together, so a failed check returns an error and no partial sheet.
 */
#include "drawing/drawing_bend_table_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "document/rebuild_bookkeeping.h"
#include "document/sheet_params.h"
#include "drawing/drawing_lookups.h"
#include "drawing/flat_pattern_sheet.h"

namespace cad {

namespace {

drawing_entity::Text sheet_text(double x, double y, std::string value, double height) {
    return drawing_entity::Text{Point2{x, y}, std::move(value), height, 0.0, TextRole::Auto};
}

// The bend records of features that take part in the build, in document order.
std::vector<const BendRecord*> active_bends(const Document& document) {
    // Exclusion depends on a feature's position against the rollback index as well as on the
    // feature itself, so the ids are gathered here first and the bends are then filtered by id.
    std::unordered_set<FeatureId> active;
    for (std::size_t i = 0; i < document.features.size(); ++i)
        if (!feature_excluded(document.features[i], i, document.rollback_index)) active.insert(document.features[i].id);
    // The pointers refer into document.bends and hold only while the document stays alive and that
    // list is unchanged.
    std::vector<const BendRecord*> out;
    for (const BendRecord& bend : document.bends)
        if (active.contains(bend.feature)) out.push_back(&bend);
    return out;
}

}  // namespace

std::expected<BendTableSheet, CadError> flat_pattern_bend_table_sheet(const Document& document,
                                                                      const FlatPattern& pattern, std::string name) {
    auto base = flat_pattern_drawing(pattern);
    if (!base) return std::unexpected(base.error());

    const std::vector<const BendRecord*> bends = active_bends(document);
    // The row loop reads both lists with the same index, so equal lengths keep it in range.
    if (bends.size() != pattern.bend_lines.size())
        return std::unexpected(CadError::other("flat-pattern drawing: bend graph and bend lines differ"));
    if (!document.sheet_params) return std::unexpected(CadError::other("flat-pattern drawing requires sheet params"));
    const SheetParams& params = *document.sheet_params;
    if (!std::isfinite(params.thickness_mm) || !(params.thickness_mm > 0))
        return std::unexpected(CadError::other("flat-pattern drawing thickness must be finite and positive"));

    // NaN coordinates are passed over; an infinite one makes the outline unusable.
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();
    for (const FlatLoop& loop : pattern.loops)
        for (const Vec2& p : loop.points) {
            if (!std::isnan(p[0])) max_x = std::max(max_x, p[0]);
            if (!std::isnan(p[1])) max_y = std::max(max_y, p[1]);
        }
    // This also catches an outline without points, whose maxima are still minus infinity.
    if (!std::isfinite(max_x) || !std::isfinite(max_y))
        return std::unexpected(CadError::other("flat-pattern drawing: outline has no finite points"));

    // For an outline reaching to (100, 60) the table starts at x = 120, with the title at y = 60,
    // the header at 54 and the rows at 48, 43 and so on downwards.
    const double x = max_x + 20;
    Layer table{"BEND_TABLE", {}};
    table.entities.push_back(sheet_text(x, max_y, "BEND TABLE", 3.0));
    table.entities.push_back(sheet_text(x, max_y - 6, "BEND DIRECTION ANGLE RADIUS ALLOWANCE", 2.0));
    for (std::size_t i = 0; i < bends.size(); ++i) {
        const BendLine& line = pattern.bend_lines[i];
        auto allowance = resolve_bend_allowance(document, params.thickness_mm, *bends[i]);
        if (!allowance) return std::unexpected(allowance.error());
        // Negative zero passes: it prints as a plain zero allowance.
        if (!std::isfinite(*allowance) || *allowance < 0)
            return std::unexpected(CadError::other("flat-pattern drawing: bend allowance is invalid"));
        table.entities.push_back(
            sheet_text(x, max_y - 12 - 5.0 * static_cast<double>(i),
                       fmt::format("B{} {} ANGLE {:.6f} deg RADIUS {:.6f} mm ALLOWANCE {:.6f} mm", i + 1,
                                   line.down ? "DOWN" : "UP", line.angle_deg, line.radius_mm, *allowance),
                       2.0));
    }

    BendTableSheet out;
    out.sheet = std::move(*base);
    out.sheet.layers.push_back(std::move(table));
    // Looked up only after the table layer was appended, because push_back may move the layers and
    // leave an earlier pointer dangling.
    Layer* notes = find_notes_layer(out.sheet.layers);
    if (!notes) fatal("flat_pattern_bend_table_sheet: the flat-pattern sheet has no NOTES layer");
    for (std::size_t n = 0; n < pattern.bend_lines.size(); ++n) {
        const BendLine& line = pattern.bend_lines[n];
        // The label sits 2 right of and 5 above the middle of the bend line: a line from (0, 10)
        // to (40, 10) gets its label at (22, 15). Its number n + 1 is the one the table row
        // carries.
        notes->entities.push_back(sheet_text((line.start[0] + line.end[0]) / 2 + 2,
                                             (line.start[1] + line.end[1]) / 2 + 5, fmt::format("B{}", n + 1), 2.5));
    }
    out.title_block = title_block_full_scale(document.meta.name, std::move(name),
                                             fmt::format("THICKNESS {:.3f} mm", params.thickness_mm),
                                             fmt::format("K-FACTOR {:.3f}", params.k_factor));
    return out;
}

}  // namespace cad
