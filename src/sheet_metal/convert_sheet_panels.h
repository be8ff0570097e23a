#pragma once
// Panel faces and walls of a thin-walled solid, read from the kernel's topology description of a
// feature result. Convert to Sheet Metal, Insert Bends, Rip and the unfold of a converted sheet
// see a solid through these pieces: a planar face as one counter-clockwise loop of straight edges
// (or why it cannot be a panel), the wall face behind it with the wall thickness, frames on face
// planes, directions and corner angles on a panel outline, the inset of a 2D outline by bend
// setbacks, a simplicity test of a 2D outline and the outline of a corner relief.
//
// Everything here is pure computation on data the caller owns or lends; nothing touches the
// document or calls the kernel. A `PanelFaceCache` borrows its topology description and belongs to
// one operation on one thread (a conversion, a rip computation, a property-page query); it is
// dropped when that operation ends.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {

// A planar face read as a panel. Entry k of `outline_edges` is the edge from outline point k to
// point (k + 1) mod n. The loop runs counter-clockwise seen from the side `normal` (unit, outward)
// points to, has at least 3 points, and lies on one plane within (1 + largest |point|) x 1e-6.
struct PanelFace {
    std::vector<Vec3> outline;
    std::vector<std::uint32_t> outline_edges;
    Vec3 normal{0, 0, 1};
    friend bool operator==(const PanelFace&, const PanelFace&) = default;
};

// Why a face is no panel, in the order the checks find them.
enum class PanelFaceDefect : std::uint8_t { Missing = 0, Curved = 1, CurvedEdge = 2, Hole = 3, NotSimpleLoop = 4 };

// The text that follows "face {n}" in a message about the defect.
std::string_view panel_face_defect_text(PanelFaceDefect defect);

// The wall face behind a panel and the distance between the two face planes.
struct WallBehind {
    std::uint32_t face = 0;
    double distance_mm = 0.0;
    friend bool operator==(const WallBehind&, const WallBehind&) = default;
};

// Each face's analysis, done at most once per cache; defects are kept like panels. The
// description is borrowed and must outlive the cache.
class PanelFaceCache {
public:
    explicit PanelFaceCache(const TopologyDescription& topology) : topology_(&topology) {}
    // A temporary description would be gone before the first question.
    explicit PanelFaceCache(const TopologyDescription&& topology) = delete;

    const TopologyDescription& topology() const { return *topology_; }

private:
    friend std::expected<std::reference_wrapper<const PanelFace>, PanelFaceDefect> panel_face(PanelFaceCache& cache,
                                                                                              std::uint32_t face);
    friend std::optional<WallBehind> wall_behind(PanelFaceCache& cache, std::uint32_t face);

    const TopologyDescription* topology_;
    std::unordered_map<std::uint32_t, std::variant<PanelFace, PanelFaceDefect>> faces_;
    // A wall search looks behind every panel of a conversion; each face's answer is kept.
    std::unordered_map<std::uint32_t, std::optional<WallBehind>> walls_;
};

// The cached panel of `face`, or its defect.
std::expected<std::reference_wrapper<const PanelFace>, PanelFaceDefect> panel_face(PanelFaceCache& cache,
                                                                                   std::uint32_t face);

// A copy of the panel, or "face {face + 1} {defect text}".
std::expected<PanelFace, std::string> owned_panel_face(PanelFaceCache& cache, std::uint32_t face);

// The nearest opposed panel behind `face` whose outline overlaps it in projection onto its plane;
// none when there is no such face or `face` is no panel. Of faces within 1e-6 mm of one another
// the one with the lowest id is kept.
std::optional<WallBehind> wall_behind(PanelFaceCache& cache, std::uint32_t face);

// `wall_behind` with a cache of its own, for one-off queries.
std::optional<WallBehind> find_wall_behind(const TopologyDescription& topology, std::uint32_t face);

// A frame on the plane with `normal` through `origin`: x is `x_hint` projected into the plane
// (a fixed world axis when the hint is parallel to the normal), y = normal x x.
PlaneFrame plane_frame(const Vec3& normal, const Vec3& origin, const Vec3& x_hint);

// A frame on a face plane that depends only on the plane: its origin is the plane point nearest
// the world origin, its x axis a fixed world axis projected into the plane.
PlaneFrame fixed_face_frame(const Vec3& normal, const Vec3& point);

// The 2D coordinates of `p` in `frame` (axes assumed unit and perpendicular).
Vec2 frame_coordinates(const PlaneFrame& frame, const Vec3& p);

// Unit direction in the panel plane, perpendicular to outline edge k, pointing into the panel. An
// index past the outline's end (here and below) is a fault of the caller and stops the process.
Vec3 edge_inward_direction(const PanelFace& panel, std::size_t k);

// Interior angle of the outline at point k in degrees, in [0, 360): below 180 when convex.
double outline_corner_angle(const PanelFace& panel, std::size_t k);

// Each edge k (point k to k + 1) of a counter-clockwise loop moved to its left by setbacks[k]
// (one per edge, else the process stops); fails with "a bend ends where its edge continues
// straight on" or "a bend's setback leaves no flat material".
std::expected<std::vector<Vec2>, std::string> check_bend_setback(const std::vector<Vec2>& loop,
                                                                 const std::vector<double>& setbacks);

// True for a finite, counter-clockwise loop of at least 3 points whose edges do not cross.
bool is_simple_outline(const std::vector<Vec2>& loop);

// The three far points of the rectangle at `corner` with sides length_a along the unit direction
// a and length_b along b; with `rounded` and perpendicular directions the far corner becomes a
// 9-point quarter circle of radius min(length_a, length_b).
std::vector<Vec2> corner_relief_outline(const Vec2& corner, const Vec2& a, const Vec2& b, double length_a,
                                        double length_b, bool rounded);

}  // namespace cad
