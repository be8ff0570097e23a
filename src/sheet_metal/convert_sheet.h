#pragma once
// The classification of a thin-walled solid into a sheet: the panels (wall faces on the fixed
// face's side), the bends that join them and the rips that separate them, with each panel's flat
// region. Convert to Sheet Metal and Insert Bends build a ConvertSheetSpec and call
// find_bend_and_rip_edges on the topology of the solid they work on; the feature's body, its bend
// records and the converted part's flat pattern are made from the ConvertedSheet it returns.
//
// A pure function of its inputs: it runs on the caller's thread (rebuild worker or UI thread),
// borrows the topology for the call, keeps nothing between calls and locks nothing. The first
// refusal ends the analysis; nothing partial is returned.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/members.h"
#include "geometry/kernel_values.h"

namespace cad {

// One edge to rip and the gap the rip leaves, in mm.
struct RipEdgeGap {
    std::uint32_t edge = 0;
    double gap_mm = 0;
    friend bool operator==(const RipEdgeGap&, const RipEdgeGap&) = default;
};

// What to classify. Convert to Sheet Metal gives the thickness and its bend edges; Insert Bends
// gives neither (the thickness is measured and every sharp edge between walls bends) but may list
// rip edges.
struct ConvertSheetSpec {
    std::optional<double> thickness_mm;
    double relief_width_mm = 0;
    // Absent for the Tear kind and for relief sizes that are not a finite number above 0.
    std::optional<Relief> relief;
    double relief_depth_mm = 0;
    // Insert Bends: the edges of the Rip features before it, then its own; repeats kept.
    std::vector<RipEdgeGap> rip_edges;
    // Convert to Sheet Metal: its bend edges in the order chosen, without repeats.
    std::optional<std::vector<std::uint32_t>> bend_edges;
    double rip_gap_mm = 0;
    double bend_radius_mm = 0;  // inside radius
    std::uint32_t fixed_face = 0;
    // The material lies on the outward-normal side of the selected faces instead of behind them.
    bool reverse_thickness = false;
    friend bool operator==(const ConvertSheetSpec&, const ConvertSheetSpec&) = default;
};

// One wall face of the sheet. The panel frame's normal x_axis x y_axis points into the material.
struct ConvertedPanel {
    std::optional<std::size_t> parent_bend;  // none for the fixed face
    std::vector<Vec2> outline;               // the face, counter-clockwise in the panel frame
    // The flat region: bend edges moved in by their setback, ripped edges moved out by their
    // clearance, corner reliefs notched in.
    std::vector<Vec2> flat_outline;
    Vec3 origin{};
    Vec3 x_axis{};
    Vec3 y_axis{};
    std::uint32_t face = 0;
    friend bool operator==(const ConvertedPanel&, const ConvertedPanel&) = default;
};

struct ConvertedBend {
    std::size_t parent = 0;  // panel indices; the parent was reached first
    std::size_t child = 0;
    Vec3 start{};  // the edge's vertices in the order the edge lists them
    Vec3 end{};
    double angle = 0;      // radians, between the two face normals, in [1e-6, pi - 1e-4]
    double setback = 0;    // mm, from the sharp edge to each tangent line
    Vec3 parent_inward{};  // unit, in each face's plane, square to the edge, into that face
    Vec3 child_inward{};
    Vec3 axis_point{};           // the point of the bend axis belonging to `start`
    Vec3 parent_radial{};        // unit, from axis_point towards the parent's tangent point
    double signed_angle = 0;     // angle, signed by the turning sense about start -> end
    double start_clearance = 0;  // mm past each end where a rip meets the bend
    double end_clearance = 0;
    std::uint32_t edge = 0;
    bool outside = false;  // the selected faces are on the outside of the bend
    friend bool operator==(const ConvertedBend&, const ConvertedBend&) = default;
};

struct ConvertedRip {
    std::size_t first_bend = 0;  // parent bend of the panel with the lower face id
    std::size_t second_bend = 0;
    Vec3 corner{};  // where the two bends meet
    // Unit normal of the rip plane (through the corner), from the second panel's side to the
    // first's.
    Vec3 direction{};
    double gap_mm = 0;
    std::uint32_t edge = 0;
    friend bool operator==(const ConvertedRip&, const ConvertedRip&) = default;
};

struct ConvertedSheet {
    std::vector<ConvertedPanel> panels;  // discovery order; panel 0 is the fixed face
    std::vector<ConvertedBend> bends;    // discovery order; bend k's child is panel k + 1
    std::vector<ConvertedRip> rips;      // sorted by their two face ids
    double thickness_mm = 0;             // given or measured
    double bend_radius_mm = 0;
    friend bool operator==(const ConvertedSheet&, const ConvertedSheet&) = default;
};

// Classifies the solid whose topology is given. A refusal is a CadError of the plain-message
// kind whose text is one sentence (faces numbered from 1, listed edges by their 1-based position);
// the feature wraps it.
std::expected<ConvertedSheet, CadError> find_bend_and_rip_edges(const TopologyDescription& topology,
                                                                const ConvertSheetSpec& request);

}  // namespace cad
