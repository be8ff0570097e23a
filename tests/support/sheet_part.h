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

inline SheetParams sheet_params(double thickness = 2, double bend_radius = 1, double k_factor = 0.44,
                                Relief relief = Relief::Rect, double relief_width = 2, double relief_depth = 2) {
    return SheetParams{.thickness_mm = thickness,
                       .bend_radius_mm = bend_radius,
                       .k_factor = k_factor,
                       .relief = relief,
                       .relief_width_mm = relief_width,
                       .relief_depth_mm = relief_depth};
}

// A sketch of the given points (a closed loop when the last equals the first) on the top plane.
inline SketchId add_top_sketch(Document& part, const std::vector<Vec2>& points, std::string name = "Sketch1") {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, points);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(sketch, SketchNode{.name = std::move(name),
                                             .sketch = std::move(s),
                                             .plane = plane_ref::Reference{RefPlane::XY},
                                             .visible = false});
    return sketch;
}

// The part's sheet parameters set (when it has none) and a Base Flange of the rectangle
// (x0, y0)-(x1, y1) on the top plane, growing up by the thickness; its feature id, which is
// also its body's id and a member of the part's sheet bodies.
inline FeatureId add_base_flange(Document& part, Vec2 corner_a, Vec2 corner_b,
                                 FlangeDirection direction = FlangeDirection::Up) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, corner_a, corner_b);
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    const FeatureId id = insert_feature_node(part, "Base-Flange1",
                                             BaseFlange{.sketch = sketch, .direction = direction, .open_profile = {}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

// An edge reference by geometry: the edge of the owner's body whose midpoint and length are
// nearest these, as a pick in the window records it.
inline GeometryRef edge_hint(const FeatureId& owner, const Vec3& midpoint, double length) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Edge,
        .hint = TopoHint{.point = midpoint, .direction = std::nullopt, .measure = length, .index_at_creation = 0}};
}

// A sketch of the entities on the plane z = `height`.
inline SketchId add_sketch_at(Document& part, std::string name, double height, std::vector<sketch::EntityGeo> geos) {
    sketch::Sketch s = sketch::new_sketch();
    for (sketch::EntityGeo& geo : geos)
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{.geo = std::move(geo)});
    const SketchId id = SketchId::new_id();
    PlaneRef plane = plane_ref::Reference{RefPlane::XY};
    if (height != 0) plane = plane_ref::Offset{.base = Box<PlaneRef>(std::move(plane)), .distance = height};
    part.sketches.emplace(
        id, SketchNode{.name = std::move(name), .sketch = std::move(s), .plane = std::move(plane), .visible = false});
    return id;
}

// `count` circles of radius 2 on a grid of pitch 6 whose first centre is `first`, `columns` to
// a row, cut through everything in one Extruded Cut.
inline FeatureId add_hole_grid(Document& part, std::size_t count, Vec2 first, std::size_t columns,
                               std::string name = "Holes") {
    std::vector<sketch::EntityGeo> circles;
    for (std::size_t i = 0; i < count; ++i)
        circles.emplace_back(sketch::Circle{.center = {first[0] + 6.0 * static_cast<double>(i % columns),
                                                       first[1] + 6.0 * static_cast<double>(i / columns)},
                                            .radius = 2});
    const SketchId sketch = add_sketch_at(part, name + "-sketch", 0, std::move(circles));
    ExtrudeCut cut;
    cut.sketch = sketch;
    cut.through_all = true;
    return insert_feature_node(part, std::move(name), std::move(cut));
}

// A Sketched Jog on the line's sketch that lifts the side left of the line by 10 at 90 degrees,
// keeping the projected length.
inline SketchedJog lifting_jog(const SketchId& line) {
    return SketchedJog{.sketch = line,
                       .fixed_side = JogFixedSide::Right,
                       .offset_mm = 10,
                       .offset_measure = JogOffsetMeasure::Outside,
                       .position = JogPosition::BendCenterline,
                       .angle_deg = 90,
                       .reverse_direction = false,
                       .fix_projected_length = true};
}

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

inline FoldedPart add_every_fold(Document& part, std::size_t holes = 40) {
    FoldedPart out;
    out.base = add_base_flange(part, {0, 0}, {200, 100});
    const SketchId jog_line = add_sketch_at(part, "JogLine", 2, {sketch::Line{{170, 100}, {170, 0}}});
    out.sketched_jog = insert_feature_node(part, "Sketched-Jog1", lifting_jog(jog_line));
    const SketchId bend_line = add_sketch_at(part, "BendLine", 2, {sketch::Line{{30, 0}, {30, 100}}});
    out.sketched_bend = insert_feature_node(
        part, "Sketched-Bend1",
        SketchedBend{.sketch = bend_line, .angle_deg = 90, .relief = FlangeRelief::None, .options = {}});
    out.edge_flange =
        insert_feature_node(part, "Edge-Flange1",
                            EdgeFlange{.edge = edge_hint(out.base, {kFoldedMiddleX, 0, 2}, kFoldedMiddleLength),
                                       .angle_deg = 90,
                                       .length_mm = 10,
                                       .position = EdgeFlangePosition::BendOutside,
                                       .relief = FlangeRelief::FromSheet,
                                       .length_reference = FlangeLengthReference::StraightWall,
                                       .options = {}});
    out.miter_flange =
        insert_feature_node(part, "Miter-Flange1",
                            MiterFlange{.edges = {edge_hint(out.base, {kFoldedMiddleX, 100, 2}, kFoldedMiddleLength)},
                                        .angle_deg = 90,
                                        .length_mm = 10,
                                        .relief = FlangeRelief::None,
                                        .length_reference = FlangeLengthReference::StraightWall,
                                        .position = EdgeFlangePosition::BendOutside,
                                        .radius_mm = std::nullopt});
    out.hem = insert_feature_node(part, "Hem1",
                                  Hem{.edge = edge_hint(out.base, {200, 50, 12}, 100),
                                      .length_mm = 10,
                                      .gap_mm = 1,
                                      .hem_type = hem_type::Open{},
                                      .position = HemPosition::BendOutside});
    out.jog = insert_feature_node(part, "Jog1",
                                  Jog{.edge = edge_hint(out.base, {29, 50, kFoldedStandingTop}, 100),
                                      .angle_deg = 90,
                                      .offset_mm = 10,
                                      .length_mm = 20});
    out.holes = add_hole_grid(part, holes, {70, 26}, 10);
    return out;
}

// A Base Flange on an open chain: a U of legs 30 and a 60 web, turning left twice, so the
// sheet's thickness lies inside both turns and the chain is its outer face; 40 deep.
inline FeatureId add_open_channel(Document& part) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    const SketchId sketch = add_top_sketch(part, {{0, 30}, {0, 0}, {60, 0}, {60, 30}}, "Channel");
    const FeatureId id =
        insert_feature_node(part, "Base-Flange1",
                            BaseFlange{.sketch = sketch,
                                       .direction = FlangeDirection::Up,
                                       .open_profile = OpenProfileFlange{.depth_mm = 40, .reverse_thickness = false}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

// A Base Flange on an open U whose runs develop to straights of 20, 30 and 40 at thickness 2 and
// bend radius 1: legs 23 and 43 and a web of 36, each run losing the outer radius 3 at each of
// its bends. `depth` deep, growing the given way.
inline FeatureId add_open_strip(Document& part, FlangeDirection direction = FlangeDirection::Up, double depth = 10) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    const SketchId sketch = add_top_sketch(part, {{0, 23}, {0, 0}, {36, 0}, {36, 43}}, "Strip");
    const FeatureId id = insert_feature_node(
        part, "Base-Flange1",
        BaseFlange{.sketch = sketch,
                   .direction = direction,
                   .open_profile = OpenProfileFlange{.depth_mm = depth, .reverse_thickness = false}});
    part.sheet_bodies.insert(BodyId(id.bytes()));
    return id;
}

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

inline FlangedPlate add_flanged_plate(Document& part, std::size_t flanges = 6, std::size_t holes = 200) {
    if (!part.sheet_params) part.sheet_params = sheet_params();
    std::vector<Vec2> outline(std::begin(kPlusOutline), std::end(kPlusOutline));
    outline.push_back(outline.front());
    FlangedPlate out;
    const SketchId sketch = add_top_sketch(part, outline, "Plate");
    out.base = insert_feature_node(part, "Base-Flange1",
                                   BaseFlange{.sketch = sketch, .direction = FlangeDirection::Up, .open_profile = {}});
    part.sheet_bodies.insert(BodyId(out.base.bytes()));
    for (std::size_t k = 0; k < flanges && k < 6; ++k) {
        const Vec2 a = kPlusOutline[2 * k];
        const Vec2 b = kPlusOutline[2 * k + 1];
        const Vec3 midpoint{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 2};
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        out.flanges.push_back(insert_feature_node(part, "Edge-Flange" + std::to_string(k + 1),
                                                  EdgeFlange{.edge = edge_hint(out.base, midpoint, length),
                                                             .angle_deg = 90,
                                                             .length_mm = 10,
                                                             .position = EdgeFlangePosition::BendOutside,
                                                             .relief = FlangeRelief::None,
                                                             .length_reference = FlangeLengthReference::StraightWall,
                                                             .options = {}}));
    }
    if (holes > 0) out.holes = add_hole_grid(part, holes, {56, 56}, 15);
    return out;
}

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

inline GeometryRef face_hint(const FeatureId& owner, const Vec3& centroid, const Vec3& normal, double area) {
    return GeometryRef{
        .owning_feature = owner,
        .kind = TopoKind::Face,
        .hint = TopoHint{.point = centroid, .direction = normal, .measure = area, .index_at_creation = 0}};
}

inline ShelledBoxPart add_shelled_box(Document& part, BoxRips rips) {
    if (!part.sheet_params) part.sheet_params = sheet_params(1, 1, 0.44);
    ShelledBoxPart out;
    const SketchId sketch = add_top_sketch(part, {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, "Box");
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 40;
    out.block = insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    Shell shell;
    shell.faces = {face_hint(out.block, {50, 30, 40}, {0, 0, 1}, 6000)};
    shell.thickness = 1;
    out.shell = insert_feature_node(part, "Shell1", std::move(shell));
    std::vector<GeometryRef> corners;
    for (const Vec3 corner : {Vec3{0, 0, 20}, Vec3{100, 0, 20}, Vec3{100, 60, 20}, Vec3{0, 60, 20}})
        corners.push_back(edge_hint(out.shell, corner, 40));
    if (rips == BoxRips::RipFeature) out.rip = insert_feature_node(part, "Rip1", Rip{.edges = corners, .gap_mm = 0.1});
    InsertBends bends;
    bends.fixed_face = face_hint(out.shell, {50, 30, 0}, {0, 0, -1}, 6000);
    if (rips == BoxRips::EdgesToRip) bends.rip_edges = std::move(corners);
    out.insert_bends = insert_feature_node(part, "Insert-Bends1", std::move(bends));
    return out;
}

}  // namespace cad::test
