// The cut boxes of a Rip (convert_sheet_rip.h).

#include "sheet_metal/convert_sheet_rip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "sheet_metal/convert_sheet_panels.h"

namespace cad {

namespace {

// Walls meeting at less than this angle (radians) lie flat on each other.
constexpr double kMinCornerAngle = 1e-4;
// Walls meeting at more than this angle (pi - 1e-6) continue one another.
constexpr double kMaxCornerAngle = 3.141591653589793;
// Relative tolerance between the two wall thicknesses of a corner.
constexpr double kThicknessTolerance = 1e-5;
// Edges no longer than this (mm) have their two ends in one place.
constexpr double kDegenerateEdge = 1e-9;
// The least the box runs past the edge's ends and across the corner.
constexpr double kMinOverrun = 0.01;

std::optional<std::size_t> outline_position(const PanelFace& panel, std::uint32_t edge) {
    const auto it = std::find(panel.outline_edges.begin(), panel.outline_edges.end(), edge);
    if (it == panel.outline_edges.end()) return std::nullopt;
    return static_cast<std::size_t>(it - panel.outline_edges.begin());
}

std::expected<RipCut, CadError> rip_cut(PanelFaceCache& cache, const TopologyDescription& topology,
                                        std::uint32_t edge_id, const std::string& label, double gap, double overrun) {
    auto refuse = [&](std::string_view what) {
        return std::unexpected(CadError::other(fmt::format("{} {}", label, what)));
    };
    if (edge_id >= topology.edges.size()) return refuse("no longer exists");
    const EdgeInfo& edge = topology.edges[edge_id];
    if (edge.curve != CurveKind::Line) return refuse("is curved; rips need straight edges");
    if (edge.vertices.size() != 2 || edge.vertices[0] >= topology.vertices.size() ||
        edge.vertices[1] >= topology.vertices.size()) {
        return refuse("has no two end points");
    }
    // Ends in one place give the box no direction along the edge.
    if (!(norm(topology.vertices[edge.vertices[1]] - topology.vertices[edge.vertices[0]]) > kDegenerateEdge)) {
        return refuse("has no two end points");
    }
    if (edge.faces.size() != 2) return refuse("is not between two faces");

    const std::uint32_t face_a = edge.faces[0];
    const std::uint32_t face_b = edge.faces[1];
    auto panel_a = owned_panel_face(cache, face_a);
    if (!panel_a) return std::unexpected(CadError::other(fmt::format("{}: {}", label, panel_a.error())));
    auto panel_b = owned_panel_face(cache, face_b);
    if (!panel_b) return std::unexpected(CadError::other(fmt::format("{}: {}", label, panel_b.error())));

    const auto k_a = outline_position(*panel_a, edge_id);
    const auto k_b = outline_position(*panel_b, edge_id);
    if (!k_a || !k_b) return refuse("is not on the boundary of both of its faces");

    const Vec3 r = edge_inward_direction(*panel_a, *k_a);
    const Vec3 s = edge_inward_direction(*panel_b, *k_b);
    const double theta = std::acos(std::clamp(dot(r, s), -1.0, 1.0));
    if (theta < kMinCornerAngle || theta > kMaxCornerAngle) return refuse("is not a corner between two walls");

    const auto wall_a = wall_behind(cache, face_a);
    const auto wall_b = wall_behind(cache, face_b);
    if (!wall_a || !wall_b) return refuse("is not a corner of a thin-walled solid: a wall has no face behind it");
    const double t_a = wall_a->distance_mm;
    const double t_b = wall_b->distance_mm;
    if (std::abs(t_a - t_b) > std::max({t_a, t_b, 1.0}) * kThicknessTolerance) {
        return refuse(
            fmt::format("is not a corner of a thin-walled solid: its walls are {:.3f} and {:.3f} mm thick", t_a, t_b));
    }

    const double t = std::max(t_a, t_b);
    const Vec3 p0 = topology.vertices[edge.vertices[0]];
    const Vec3 p1 = topology.vertices[edge.vertices[1]];
    const double length = norm(p1 - p0);
    // The box reaches into the material: towards the side face b turns to, away from a's normal.
    const double sigma = dot(panel_a->normal, s) < 0 ? 1.0 : -1.0;

    RipCut cut;
    cut.u_min = -overrun;
    cut.u_max = length + overrun;
    cut.v_min = -overrun;
    // From the outer edge of the corner to its inner edge, along the bisecting plane.
    cut.v_max = t / std::sin(theta / 2) + overrun;
    cut.w_axis = normalized(r - s);
    cut.origin = p0 - cut.w_axis * (gap / 2);
    cut.u_axis = (p1 - p0) * (1.0 / length);
    cut.v_axis = normalized(r + s) * sigma;
    cut.depth_mm = gap;
    return cut;
}

}  // namespace

std::expected<std::vector<RipCut>, CadError> build_rip(const TopologyDescription& topology,
                                                       std::span<const std::uint32_t> edges, double gap_mm) {
    if (!std::isfinite(gap_mm) || gap_mm < kMinRipGapMm) {
        return std::unexpected(CadError::other(fmt::format("the rip gap must be at least {} mm", kMinRipGapMm)));
    }
    PanelFaceCache cache(topology);
    const double overrun = gap_mm > kMinOverrun ? gap_mm : kMinOverrun;
    std::vector<RipCut> cuts;
    cuts.reserve(edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        auto cut = rip_cut(cache, topology, edges[k], fmt::format("edge {}", k + 1), gap_mm, overrun);
        if (!cut) return std::unexpected(std::move(cut.error()));
        cuts.push_back(*cut);
    }
    return cuts;
}

}  // namespace cad
