#pragma once
// A sheet-metal part to fold: sheet parameters and a Base Flange on a rectangle of the top
// plane, its body marked as the part's sheet. Needs only the document model.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/history.h"
#include "sketch/builders.h"

namespace cad::test {

SheetParams sheet_params(double thickness = 2, double bend_radius = 1, double k_factor = 0.44,
                         Relief relief = Relief::Rect, double relief_width = 2, double relief_depth = 2);

// A sketch of the given points (a closed loop when the last equals the first) on the top plane.
SketchId add_top_sketch(Document& part, const std::vector<Vec2>& points, std::string name = "Sketch1");

// The part's sheet parameters set (when it has none) and a Base Flange of the rectangle
// (x0, y0)-(x1, y1) on the top plane, growing up by the thickness; its feature id, which is
// also its body's id and a member of the part's sheet bodies.
FeatureId add_base_flange(Document& part, Vec2 corner_a, Vec2 corner_b,
                          FlangeDirection direction = FlangeDirection::Up);

// An edge reference by geometry: the edge of the owner's body whose midpoint and length are
// nearest these, as a pick in the window records it.
GeometryRef edge_hint(const FeatureId& owner, const Vec3& midpoint, double length);

// A 90° Edge Flange 10 long on the edge, bend outside it, measured along its straight wall.
EdgeFlange outside_edge_flange(const GeometryRef& edge, FlangeRelief relief);

// A sketch of the entities on the plane z = `height`.
SketchId add_sketch_at(Document& part, std::string name, double height, std::vector<sketch::EntityGeo> geos);

// `count` circles of radius 2 on a grid of pitch 6 whose first centre is `first`, `columns` to
// a row, cut through everything in one Extruded Cut.
FeatureId add_hole_grid(Document& part, std::size_t count, Vec2 first, std::size_t columns, std::string name = "Holes");

// A Sketched Jog on the line's sketch that lifts the side left of the line by 10 at 90 degrees,
// keeping the projected length.
SketchedJog lifting_jog(const SketchId& line);

// One sheet-metal part folded by every kind, on a 200 x 100 plate of thickness 2 (bend radius 1,
// K-factor 0.44, rectangular reliefs 2 x 2):
// - a Sketched Jog across x = 170 lifts the end x > 170 by 10 (the projected length kept);
// - a Sketched Bend across x = 30 stands the end x < 30 up at 90 degrees;
// - an Edge Flange (with the sheet's reliefs) and a single-edge Miter Flange, 10 long, fold the
//   front and back of the middle panel up, bends outside the edges;
// - an open Hem, 10 long with a gap of 1, folds the lifted end's far edge back over it;
// - a Jog (offset 10, leg 20) continues the standing end's top edge;
// - an Extruded Cut through all takes `holes` circles of radius 2 out of the middle panel.
// The sketched folds come first: they split the whole body, and each later fold picks an edge
// none of the others changes.
struct FoldedPart {
    FeatureId base, sketched_jog, sketched_bend, edge_flange, miter_flange, hem, jog, holes;
};

// Where the sketched folds leave the edges the later folds pick. Each bend of radius 1 at 90
// degrees develops BA = pi/2 (1 + 0.44 * 2) of the flat. The bend's standing panel has its inner
// face at x = 29 and its top end at z = 3 + 30 - BA; the jog's first bend starts BA / 2 before
// its line and its lifted panel's top face is at z = 12; the middle panel's long edges run
// from the bend (x = 30) to the jog's first bend.
inline constexpr double kFoldedAllowance = std::numbers::pi / 2 * 1.88;
inline constexpr double kFoldedStandingTop = 3 + 30 - kFoldedAllowance;
inline constexpr double kFoldedMiddleLength = 140 - kFoldedAllowance / 2;
inline constexpr double kFoldedMiddleX = 30 + kFoldedMiddleLength / 2;

FoldedPart add_every_fold(Document& part, std::size_t holes = 40);

// A Base Flange on an open chain: a U of legs 30 and a 60 web, turning left twice, so the
// sheet's thickness lies inside both turns and the chain is its outer face; 40 deep.
FeatureId add_open_channel(Document& part);

// A Base Flange on an open U whose runs develop to straights of 20, 30 and 40 at thickness 2 and
// bend radius 1: legs 23 and 43 and a web of 36, each run losing the outer radius 3 at each of
// its bends. `depth` deep, growing the given way.
FeatureId add_open_strip(Document& part, FlangeDirection direction = FlangeDirection::Up, double depth = 10);

// A plus-shaped plate of thickness 2 (bend radius 1, K-factor 0.44): a 100 x 100 centre square
// from (50, 50) to (150, 150) with a 50 mm arm on each side. Every other edge of its outline
// carries a 90-degree Edge Flange 10 long, bend outside the edge, without reliefs: the outer
// edges of the bottom and top arms and the four short edges where the side arms meet the centre,
// so no two flanges share a corner. `flanges` (at most 6) of them are added, then one Extruded
// Cut through all with `holes` (at most 225) circles of radius 2 at pitch 6 in the centre square.
struct FlangedPlate {
    FeatureId base;
    std::vector<FeatureId> flanges;
    std::optional<FeatureId> holes;
};

inline constexpr Vec2 kPlusOutline[] = {{50, 0},    {150, 0},  {150, 50}, {200, 50}, {200, 150}, {150, 150},
                                        {150, 200}, {50, 200}, {50, 150}, {0, 150},  {0, 50},    {50, 50}};

FlangedPlate add_flanged_plate(Document& part, std::size_t flanges = 6, std::size_t holes = 200);

// A 100 x 60 x 40 block on the top plane shelled to 1 mm walls with its top face removed, then
// made sheet metal by Insert Bends on its outer bottom face (sheet 1 mm, bend radius 1): the four
// bottom edges bend. The four vertical outer corners are ripped by the Insert Bends' own Edges to
// Rip, or by a Rip before it, or not at all, when the walls would have to bend in a closed loop.
// References are by geometry, as picks record them.
enum class BoxRips : std::uint8_t { None, EdgesToRip, RipFeature };

struct ShelledBoxPart {
    FeatureId block, shell, insert_bends;
    std::optional<FeatureId> rip;
};

GeometryRef face_hint(const FeatureId& owner, const Vec3& centroid, const Vec3& normal, double area);

ShelledBoxPart add_shelled_box(Document& part, BoxRips rips);

}  // namespace cad::test
