#pragma once
// Cuts made on a bent wall, carried into the flat pattern: the rule every one-way Through All
// cut must pass, the development of a cut sketched on the wall of an edge flange raised directly
// on the base panel (on the wall, across the bend, or as a band through the bend), and the point
// mapping of a cut on a hem leg or jog wall. Called by the flat-pattern development on its own
// thread; pure functions that read the document and refuse rather than approximate.

#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_cuts.h"
#include "sheet_metal/flat_pattern_frames.h"
#include "sheet_metal/flat_pattern_geometry.h"

namespace cad {

// A Through hole, or an extruded cut whose end is Through All one way or both ways.
bool is_explicit_through_cut(const FeatureDef& def);

// A one-way Through All cut passes only when its sketch plane lies at or beyond the sheet face it
// enters (`lower` and `upper` are the sheet's faces along `material_direction`, `plane_position`
// the sketch plane's position along it) and it travels into the sheet; every other cut passes.
// Else "flat pattern not supported: Through All cut '{}' does not pass through the sheet it is
// sketched on; reverse its direction or use Through All - Both".
std::expected<void, CadError> check_through_all_direction(const FeatureNode& cut, const PlaneFrame& sketch_plane,
                                                          const Vec3& material_direction, double plane_position,
                                                          double lower, double upper);

struct FlangeWallCutRequest {
    bool hole_mode = false;
    double hole_size_mm = 0;  // the hole radius, in hole mode
    const Document& document;
    const FeatureNode& cut;
    const SketchNode& sketch;
    std::span<const Vec2> outline;      // the base panel's outer loop, flat
    std::span<const BendRecord> bends;  // the cut's active direct bends, hints flat
    PlaneFrame cut_frame;               // the cut sketch's plane
    PlaneFrame base_frame;              // the base sketch's plane
    double outline_area = 0;            // signed, counter-clockwise positive
    std::optional<std::vector<ContourFingerprint>> selected_contours;
    FlangeDirection base_direction = FlangeDirection::Up;
};

// A cut sketched on the wall of the part's one edge flange, developed into flat coordinates: on
// the wall, across the bend (a Through All cut reaching the bend zone), or as one band (a cut with
// a depth). Refusals read "flat pattern flange-wall cut ...", "flat pattern bend-crossing cut ..."
// or "flat pattern distance-limited bend-crossing cut ..."; errors of the flange length, the
// profile reader and the bend allowance pass through unchanged.
std::expected<DevelopedCut, CadError> develop_flange_wall_cut(const FlangeWallCutRequest& request);

// The bend and wall of a flange-wall cut, in the part (3D) and in the flat (2D).
struct FlangeWallFrame {
    PlaneFrame sketch;       // the cut sketch's plane
    PlaneFrame base;         // flat coordinates of P are ((P - origin)·x, (P - origin)·y)
    Vec2 edge_start{};       // S, the start of the part of the outline edge the bend covers
    Vec2 edge_dir{};         // e, unit
    Vec2 edge_out{};         // m, unit, the edge's outward normal
    double edge_length = 0;  // L
    Vec3 out{};              // O3, m in the part
    Vec3 material{};         // N', toward the sheet's material from the base sketch plane
    Vec3 hint_point{};       // p, on the material-side face of the base
    Vec3 bend_axis{};        // A0
    Vec3 bend_start{};       // P0
    Vec2 flat_corner{};      // c'
    Vec3 up{};               // D, up the wall
    Vec3 wall_across{};      // Mw, across the wall thickness
    Vec3 along{};            // E3, e in the part
    Vec3 wall_normal{};      // W
    double thickness = 0;    // T
    double radius = 0;       // R
    double k_factor = 0;     // K
    double bend_allowance = 0;
    double setback = 0;
    double wall_length = 0;       // Lw
    double end_margin = 0;        // m_end
    double wall_margin = 0;       // m_wall
    bool curved_profile = false;  // the profile has arcs or circles
};

// A Through All cut whose contour crosses the bend of a flange bent less than 90 degrees: wall
// and base vertices developed, quarter lines of the bend zone added where an edge crosses it.
std::expected<DevelopedCut, CadError> map_cut_across_bend(const FlangeWallFrame& frame,
                                                          std::span<const FlatLoop> loops);

// A distance-limited cut through the bend: one band from the wall into the base to the depth
// the cut reaches. `depth` is the cut's depth interval from its sketch plane.
std::expected<DevelopedCut, CadError> develop_bend_crossing_cut(const FlangeWallFrame& frame,
                                                                std::span<const FlatLoop> loops,
                                                                std::pair<double, double> depth);

// Where a hem leg or jog wall lies, for mapping the points of a cut sketched on it.
struct FoldedWallMapping {
    PlaneFrame sketch;       // the cut sketch's plane
    PlaneFrame panel;        // the base panel's frame; panel coordinates ((P - origin)·x, (P - origin)·y)
    Vec2 origin{};           // c, the start of the bend edge
    Vec2 along{};            // e, unit
    Vec2 across{};           // n, unit, away from the base panel
    double wall_offset = 0;  // w0, taken off the across coordinate
    double clearance = 0;    // c_m, at both ends of the edge and at the tip
    double edge_length = 0;  // L
    double across_min = 0;   // across coordinates lie in (across_min, across_max - clearance)
    double across_max = 0;
    double shift = 0;  // the developed shift of the wall across
    std::string_view cut_name;
    std::string_view wall_name;
};

// Every point of every loop (sketch coordinates) mapped into the flat; loops keep their order,
// points and flags. Refusals "flat pattern cut '{}' on '{}' crosses a bend tangent, panel end,
// tip, or relief clearance" and "... mapping overflowed".
std::expected<std::vector<FlatLoop>, CadError> map_cut_onto_folded_wall(std::span<const FlatLoop> loops,
                                                                        const FoldedWallMapping& mapping);

// The points of a profile's circles and arcs that lie furthest along u, -u, v and -v (unit
// directions in sketch coordinates): four per circle, then per arc those its sweep reaches, in
// profile order. A circle whose radius is not finite and above zero stops the list there, with
// `invalid_radius` set, so that callers test the points before it first.
struct CircularExtremes {
    std::vector<Vec2> points;
    bool invalid_radius = false;
};
CircularExtremes circular_extreme_points(const CutProfile& profile, Vec2 u, Vec2 v);

}  // namespace cad
