#include "sheet_metal/flat_pattern_hem_jog_cuts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "document/history.h"
#include "document/sheet_params.h"
#include "sheet_metal/flat_pattern_geometry.h"
#include "sheet_metal/flat_pattern_wall_cuts.h"

namespace cad {
namespace {

// What may stand before a hem or jog cut besides the hem or jog itself: the base, other cuts and
// reference geometry, none of which moves the panel.
bool leaves_panel_alone(const FeatureDef& def) {
    return std::holds_alternative<BaseFlange>(def) || std::holds_alternative<ExtrudeCut>(def) ||
           std::holds_alternative<Hole>(def) || std::holds_alternative<ReferenceAxis>(def) ||
           std::holds_alternative<ReferencePlane>(def);
}

// The plane mirrored in the plane through the bend edge square to the base: across the edge
// (along `outward`, a unit direction of the base plane) every point keeps its distance but
// changes side; along the edge and in height nothing moves.
PlaneFrame mirrored_across_edge(const PlaneFrame& frame, const PlaneFrame& base, Vec2 edge_start, Vec2 outward) {
    const Vec3 n3 = base.x_axis * outward[0] + base.y_axis * outward[1];
    auto mirror = [&](const Vec3& v) { return v - n3 * (2 * dot(v, n3)); };
    const double across = dot(frame.origin - base.origin, n3) - dot(edge_start, outward);
    return PlaneFrame{
        .origin = frame.origin - n3 * (2 * across), .x_axis = mirror(frame.x_axis), .y_axis = mirror(frame.y_axis)};
}

// Whether `p` lies inside the closed polygon `ring` by the crossing rule, and further than
// `margin` from each of its edges.
bool strictly_inside(std::span<const Vec2> ring, Vec2 p, double margin) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Vec2 a = ring[j];
        const Vec2 b = ring[i];
        const Vec2 ab = b - a;
        const double length2 = dot(ab, ab);
        const double t = length2 > 0 ? std::clamp(dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        if (!(norm(p - (a + ab * t)) > margin)) return false;
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) / (b[1] - a[1]) * ab[0]) inside = !inside;
    }
    return inside;
}

// Whether a through cut on a hem's leg goes on into the base panel beneath it: both ways always;
// one way, or as a hole drilled into its face, when it travels toward the base (`away` points
// from the base to the leg).
bool reaches_base_below(const FeatureDef& def, const PlaneFrame& sketch_plane, const Vec3& away) {
    const double facing = dot(sketch_plane.normal(), away);
    if (std::holds_alternative<Hole>(def)) return facing > 0;
    const auto& cut = std::get<ExtrudeCut>(def);
    if (std::holds_alternative<extrude_end::ThroughAll>(cut.end)) return true;
    return (cut.reverse ? -facing : facing) < 0;
}

}  // namespace

std::expected<DevelopedCut, CadError> develop_hem_jog_cut(const HemJogCutRequest& request) {
    const Document& document = request.document;
    const FeatureNode& panel_node = request.hem_or_jog;
    auto refuse = [&](std::string_view reason) {
        return std::unexpected(CadError::other(
            fmt::format("flat pattern cut '{}' on '{}' {}", request.cut.name, panel_node.name, reason)));
    };
    if (!document.sheet_params) return std::unexpected(CadError::other("flat pattern requires sheet params"));
    const SheetParams& sheet = *document.sheet_params;
    const double T = sheet.thickness_mm;
    const auto* hem = std::get_if<Hem>(&panel_node.def);
    const auto* jog = std::get_if<Jog>(&panel_node.def);

    if (hem && (!(std::holds_alternative<hem_type::Closed>(hem->hem_type) ||
                  std::holds_alternative<hem_type::Open>(hem->hem_type)) ||
                hem->position != HemPosition::BendOutside)) {
        return refuse("is not supported yet: cuts develop on a Closed or Open hem set Bend Outside");
    }
    for (const BendRecord& bend : request.bends) {
        if (bend.feature != panel_node.id) return refuse("requires the hem or jog to be the only bend feature");
    }
    const auto cut_at = feature_position(document, request.cut.id);
    if (!cut_at) return refuse("references a missing feature");
    const auto panel_at = feature_position(document, panel_node.id);
    bool alone = (hem || jog) && panel_at && *panel_at < *cut_at;
    for (std::size_t i = 0; alone && i < *cut_at; ++i) {
        if (i != *panel_at) alone = leaves_panel_alone(document.features[i].def);
    }
    if (!alone) return refuse("requires an unmodified base and a single hem or jog before the cut");
    if (!is_explicit_through_cut(request.cut.def))
        return refuse("requires an explicit Through All cut or Through Hole");
    if (request.base_direction == FlangeDirection::Mid) return refuse("is not supported on a mid-plane base flange");

    const Vec3 N = request.base_frame.normal();
    if (!(std::abs(dot(request.cut_frame.normal(), N)) >= 0.9999999)) {
        return refuse(hem ? "is on the hem bend; only the folded-back hem leg develops"
                          : "is on the jog riser or a bend face; only the offset wall after both jog bends develops");
    }

    std::vector<const BendRecord*> records;
    for (const BendRecord& record : document.bends) {
        if (record.feature == panel_node.id) records.push_back(&record);
    }
    double expected_radius = sheet.bend_radius_mm;
    if (hem) expected_radius = std::holds_alternative<hem_type::Open>(hem->hem_type) ? hem->gap_mm / 2 : 0.0;
    {
        bool matches = !records.empty();
        if (matches) {
            const double r = records.front()->radius;
            matches = std::isfinite(r) && std::abs(r - expected_radius) <= 1e-6 && (r > 0 || expected_radius == 0);
            for (const BendRecord* record : records) {
                matches = matches && std::isfinite(record->radius) && std::abs(record->radius - r) <= 1e-6;
            }
        }
        if (!matches) return refuse("has bend data that no longer matches the folded feature");
    }
    const double R = records.front()->radius;
    std::vector<double> allowances;
    for (const BendRecord* record : records) {
        auto allowance = resolve_bend_allowance(document, T, *record);
        if (!allowance) return std::unexpected(allowance.error());
        allowances.push_back(*allowance);
    }

    // The panel's height over the face carrying the edge (d), where it starts across the edge
    // in the part (g0) and in the flat (A).
    double fold_height = 0;
    double fold_offset = 0;
    double flat_offset = 0;
    double panel_length = 0;
    double required_side = 0;
    if (hem) {
        if (records.size() != 1 || !(std::isfinite(hem->gap_mm) && hem->gap_mm >= 0))
            return refuse("is not a buildable hem");
        fold_height = 2 * R;
        // The bend lies wholly outside the edge line and the leg comes back over the base from
        // that line, so the leg is measured inward from it.
        fold_offset = 0;
        flat_offset = allowances.front();
        panel_length = hem->length_mm;
        required_side = -1;
    } else {
        const bool buildable = records.size() == 2 && std::isfinite(jog->angle_deg) &&
                               std::abs(jog->angle_deg - 90) <= 1e-6 && std::isfinite(jog->offset_mm) &&
                               jog->offset_mm > 0 && jog->offset_mm - (2 * R + T) > 1e-7;
        if (!buildable) return refuse("is not a buildable 90-degree jog");
        fold_height = jog->offset_mm;
        fold_offset = 2 * R + T;
        flat_offset = jog->offset_mm - (2 * R + T) + allowances[0] + allowances[1];
        panel_length = jog->length_mm;
        required_side = 1;
    }
    if (!std::isfinite(flat_offset) || !(std::isfinite(panel_length) && panel_length > 0))
        return refuse("has invalid panel dimensions");

    if (request.bends.empty()) return refuse("bend edge no longer matches the base outline");
    const TopoHint& hint = request.bends.front().edge_ref.hint;
    auto edge = find_outline_edge(request.outline, Vec2{hint.point[0], hint.point[1]}, hint.measure, hint.direction);
    if (!edge) return refuse("bend edge no longer matches the base outline");
    const auto [S, E] = edge_span(edge->start, edge->end, hint);
    const double F = norm(E - S);
    if (!(std::isfinite(F) && F > 1e-7)) return refuse("bend edge is degenerate");
    const Vec2 e = (E - S) * (1.0 / F);
    const Vec2 n = request.outline_area >= 0 ? Vec2{e[1], -e[0]} : Vec2{-e[1], e[0]};

    const Vec3& p = records.front()->edge_ref.hint.point;
    const double h = dot(p - request.base_frame.origin, N);
    double sigma = 0;
    if (std::abs(h - request.band_top) <= 1e-6) {
        sigma = 1;
    } else if (std::abs(h - request.band_bottom) <= 1e-6) {
        sigma = -1;
    } else {
        return refuse("bend edge is not on a base face");
    }
    const double k = sigma * dot(N, request.cut_frame.origin - p);
    if (!(std::isfinite(k) && (std::abs(k - fold_height) <= 1e-6 || std::abs(k - (fold_height + T)) <= 1e-6)))
        return refuse(hem ? "is not on the folded-back hem leg" : "is not on the offset wall after both jog bends");
    if (auto through =
            check_through_all_direction(request.cut, request.cut_frame, N * sigma, k, fold_height, fold_height + T);
        !through) {
        return std::unexpected(through.error());
    }
    if (!request.side) return refuse("cannot prove which side of its edge the folded panel lies on");
    if (*request.side != required_side)
        return refuse("has its panel folded back over the base panel, so a Through All cut would also pierce the base");

    auto profile = read_cut_profile(request.sketch.sketch, request.cut_frame, request.selected_contours,
                                    request.hole_mode, request.hole_size_mm);
    if (!profile) return std::unexpected(profile.error());

    const double margin = std::max({sheet.relief_width_mm, sheet.relief_depth_mm, 1e-7});
    // A hem's leg lies over the base panel, inward from its edge, while its tab in the flat runs
    // outward beyond the bend: a leg point a distance q inward from the edge develops q beyond the
    // bend allowance. Mirrored across the edge, the leg becomes a panel lying outward from the
    // edge, which the wall mapping places as it places a jog's offset wall.
    const PlaneFrame sketch_frame =
        hem ? mirrored_across_edge(request.cut_frame, request.base_frame, S, n) : request.cut_frame;
    const FoldedWallMapping mapping{.sketch = sketch_frame,
                                    .panel = request.base_frame,
                                    .origin = S,
                                    .along = e,
                                    .across = n,
                                    .wall_offset = fold_offset,
                                    .clearance = margin,
                                    .edge_length = F,
                                    .across_min = std::max(T + 1e-7, margin),
                                    .across_max = panel_length,
                                    .shift = flat_offset,
                                    .cut_name = request.cut.name,
                                    .wall_name = panel_node.name};

    // Extreme points of the circles and arcs first: a curve can bulge past a clearance between
    // its polygon points.
    const Vec3 along3 = request.base_frame.x_axis * e[0] + request.base_frame.y_axis * e[1];
    const Vec3 across3 = request.base_frame.x_axis * n[0] + request.base_frame.y_axis * n[1];
    const Vec2 u = panel_direction(request.cut_frame.x_axis, request.cut_frame.y_axis, along3);
    const Vec2 v = panel_direction(request.cut_frame.x_axis, request.cut_frame.y_axis, across3);
    const CircularExtremes extremes = circular_extreme_points(*profile, u, v);
    for (const Vec2& point : extremes.points) {
        const FlatLoop probe{.points = {point}, .closed = true};
        if (auto mapped = map_cut_onto_folded_wall(std::span(&probe, 1), mapping); !mapped)
            return std::unexpected(mapped.error());
    }
    if (extremes.invalid_radius) return refuse("has an invalid circle radius");

    auto loops = map_cut_onto_folded_wall(profile->loops, mapping);
    if (!loops) return std::unexpected(loops.error());
    DevelopedCut out{.loops = std::move(*loops), .circles = {}};
    if (profile->separate_circles) {
        for (const CutCircle& circle : profile->circles) {
            const FlatLoop probe{.points = {circle.center}, .closed = true};
            auto mapped = map_cut_onto_folded_wall(std::span(&probe, 1), mapping);
            if (!mapped) return std::unexpected(mapped.error());
            out.circles.push_back({mapped->front().points.front(), circle.radius});
        }
    }
    if (!hem || !reaches_base_below(request.cut.def, request.cut_frame, N * sigma)) return out;

    // The same cut goes on through the base panel under the leg, where the base keeps its place
    // in the flat: there the opening is the profile seen straight down onto the base.
    const auto on_base = [&](Vec2 p) {
        const Vec3 d = request.cut_frame.to_3d(p) - request.base_frame.origin;
        return Vec2{dot(d, request.base_frame.x_axis), dot(d, request.base_frame.y_axis)};
    };
    std::vector<FlatLoop> base_loops;
    for (const FlatLoop& loop : profile->loops) {
        FlatLoop image = loop;
        for (Vec2& p : image.points) p = on_base(p);
        base_loops.push_back(std::move(image));
    }
    for (const FlatLoop& loop : base_loops) {
        bool inside =
            std::ranges::all_of(loop.points, [&](Vec2 p) { return strictly_inside(request.outline, p, 1e-7); });
        for (const Vec2& corner : request.outline) inside = inside && !strictly_inside(loop.points, corner, 0);
        if (!inside) return refuse("reaches past the base panel beneath the hem leg");
    }
    const std::size_t leg_circles = out.circles.size();
    for (FlatLoop& loop : base_loops) out.loops.push_back(std::move(loop));
    for (std::size_t k = 0; k < leg_circles; ++k) {
        out.circles.push_back({on_base(profile->circles[k].center), profile->circles[k].radius});
    }
    return out;
}

}  // namespace cad
