/*
 * Turns a jog drawn on the base panel into the two parallel bend lines it leaves in the flat
 * pattern. develop_jog checks that the jog sits on the base, resolves its bend allowance, has the
 * jog rules work out its geometry and places both lines as offsets from the jog line.
 * jog_bend_lines then takes that result and cuts the lines to the panel's outline. The first
 * failing step ends the work and its error is returned.
 */
#include "sheet_metal/flat_pattern_jogs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "cad_core/refusal.h"
#include "cad_core/vec_checks.h"
#include "document/rebuild_planes.h"
#include "document/sheet_params.h"
#include "sheet_metal/flat_pattern_corners.h"
#include "sheet_metal/flat_pattern_outline.h"
#include "sheet_metal/hem_jog_rules.h"

namespace cad {
namespace {

// Tests the stored record, because the base frame and band are in the part's coordinates while the
// driven record is already in sketch coordinates. The hint point must lie within the panel's
// thickness and the hint direction must run parallel to the panel.
bool on_base_panel(const JogDevelopment& request) {
    const TopoHint& hint = request.stored.edge_ref.hint;
    const Vec3& p = hint.point;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    const Vec3 n = normalized(cross(request.base_frame.x_axis, request.base_frame.y_axis));
    const double height = dot(p - request.base_frame.origin, n);
    if (!(height >= request.band_bottom - 1e-6 && height <= request.band_top + 1e-6)) return false;
    if (!hint.direction) return false;
    const Vec3& d = *hint.direction;
    // Scaled by the length of d, so the hint direction need not be a unit vector.
    return std::abs(dot(d, n)) <= 1e-7 * norm(d);
}

}  // namespace

std::expected<SketchedJogFlat, CadError> develop_jog(const JogDevelopment& request) {
    const Document& document = request.document;
    if (!document.sheet_params) return refuse("flat pattern requires sheet params");
    const double T = document.sheet_params->thickness_mm;
    if (!on_base_panel(request)) {
        return refuse(fmt::format("flat pattern not supported yet: jog '{}' is not sketched on the base panel",
                                  request.node.name));
    }
    // Resolved before check_jog, which needs the allowance to work out the offsets and runs.
    const auto allowance = resolve_bend_allowance(document, T, request.driven);
    if (!allowance) return std::unexpected(allowance.error());
    const auto geometry = check_jog(jog_params(request.jog), request.driven.radius, T, *allowance);
    if (!geometry) return std::unexpected(flat_pattern_jog_error(request.node.name, geometry.error()));
    const auto ends = bend_line_endpoints(request.driven.edge_ref.hint);
    if (!ends) return std::unexpected(ends.error());

    const auto sketch = document.sketches.find(request.jog.sketch);
    if (sketch == document.sketches.end()) return refuse("flat pattern jog sketch is missing");
    const PlaneRef& plane = sketch->second.plane;
    const auto placed = request.resolver ? request.resolver(plane) : plane_ref_frame(plane);
    if (!placed) return std::unexpected(placed.error());
    const auto frame = finite_frame(apply_plane_basis_option(*placed, plane, sketch->second.sketch.plane_basis));
    if (!frame) return std::unexpected(frame.error());

    // Which way the first bend folds: the jog sketch's normal, reversed on request, against the
    // base's. An undecidable side reads as down.
    const double sigma = request.jog.reverse_direction ? -1.0 : 1.0;
    const Vec3 base_normal = normalized(cross(request.base_frame.x_axis, request.base_frame.y_axis));
    const Vec3 sketch_normal = normalized(cross(frame->x_axis, frame->y_axis));
    const double side = sigma * dot(sketch_normal, base_normal);

    SketchedJogFlat flat;
    flat.line_start = ends->start;
    flat.line_dir = (ends->end - ends->start) * (1 / norm(ends->end - ends->start));
    flat.line_normal = ends->normal;
    // Each bend line is the centre of its developed bend, hence the half allowance. With a
    // position offset of 0, an allowance of 4 and a riser of 10, the bends cover 0 to 4 and 14 to
    // 18, so the lines fall at 2 and 16.
    flat.first_offset = geometry->position_offset + geometry->bend_allowance / 2;
    flat.second_offset = flat.first_offset + geometry->bend_allowance + geometry->riser;
    flat.angle_deg = request.driven.angle * kRadToDeg;
    flat.radius_mm = request.driven.radius;
    flat.bend_line_index = request.bend_line_index;
    // Negated so that a NaN side gives down; a side of exactly 0 gives up.
    flat.down = !(side >= 0);
    flat.up = !flat.down;
    if (geometry->fix_projected_length) {
        flat.stretch = OutlineStretch{flat.line_start, flat.line_normal, geometry->position_offset,
                                      geometry->projected_run, geometry->flat_run};
    }
    return flat;
}

// The kind byte carries the fold side through the clipping and comes back as BendLine's down flag.
// A jog with down set sends kinds 1 and 0, so its first line returns as down and its second as up.
std::expected<std::vector<BendLine>, CadError> jog_bend_lines(const SketchedJogFlat& jog,
                                                              std::span<const Vec2> outline) {
    // The kind byte of each line is its side: the first line turns down, the second up.
    JogBendLineRequest request{.offsets = {jog.first_offset, jog.second_offset},
                               .kinds = {std::uint8_t{jog.down}, std::uint8_t{jog.up}},
                               .base = jog.line_start,
                               .step = jog.line_normal,
                               .line_dir = jog.line_dir,
                               .value = {jog.angle_deg, jog.radius_mm},
                               .base_outline = {outline.begin(), outline.end()}};
    auto clipped = clip_jog_bend_line(request);
    if (!clipped) return std::unexpected(std::move(clipped.error()));
    std::vector<BendLine> lines;
    // Sized by what the clipping returns, not by the two lines that went in.
    lines.reserve(clipped->size());
    for (const JogBendLine& line : *clipped)
        lines.push_back(BendLine{line.start, line.end, line.value.angle_deg, line.value.radius_mm, line.kind != 0});
    return lines;
}

}  // namespace cad
