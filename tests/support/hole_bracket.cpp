/*
 * Builds the bracket in two stages, because later features refer to geometry that exists only
 * after a rebuild. The block and both hole features are inserted and rebuilt first; edges and a
 * face are then picked from the resulting topology by position and shape. The features that use
 * those picks follow, and a second rebuild checks that they resolve without errors. One rebuild
 * state serves both passes and is released before the kernel goes away.
 */
#include "support/hole_bracket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/reference_resolve.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::test {

namespace {

sketch::Sketch points_at(const std::vector<Vec2>& points) {
    sketch::Sketch s = sketch::new_sketch();
    for (const Vec2& p : points) sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{p}});
    return s;
}

// The element of `owner`'s result that passes `test`, as a user would have picked it there.
template <class List, class Test>
std::uint32_t element(const List& list, Test test) {
    // The first match wins, so a test must be narrow enough to fit one element. With no match the
    // current test fails but carries on with index 0.
    for (std::uint32_t i = 0; i < list.size(); ++i)
        if (test(list[i])) return i;
    ADD_FAILURE() << "the bracket has no such element";
    return 0;
}

GeometryRef picked(const FeatureId& owner, const TopologyDescription& topology, TopoKind kind, std::uint32_t index) {
    // The hint is dereferenced unchecked, so the index must name an element of this kind in the
    // given topology.
    return GeometryRef{.owning_feature = owner, .kind = kind, .hint = *topology_hint(topology, kind, index)};
}

bool near(const Vec3& a, const Vec3& b) { return norm(a - b) < 1e-6; }

}  // namespace

HoleBracket hole_bracket(bool rim_round) {
    HoleBracket b;
    Document& doc = b.part;
    doc = new_part_document("Bracket");
    const PlaneRef xy(plane_ref::Reference{RefPlane::XY});
    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(xy), .distance = 20};
    const auto sketch_on = [&](const char* name, PlaneRef plane, sketch::Sketch sketch) {
        return add_sketch(doc, SketchNode{name, std::move(sketch), std::move(plane), false});
    };
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {100, 60});
    b.extrude = insert_feature_node(
        doc, "Extrude1",
        ExtrudeBoss{.sketch = sketch_on("Sketch1", xy, outline), .distance = 20, .selected_contours = {}});
    b.hole1 = insert_feature_node(doc, "Hole1",
                                  Hole{.sketch = sketch_on("Sketch2", top, points_at({{25, 30}, {75, 30}})),
                                       .kind = hole_kind::Through{.diameter = 12},
                                       .wizard = std::nullopt});
    b.hole2 = insert_feature_node(doc, "Hole2",
                                  Hole{.sketch = sketch_on("Sketch3", top, points_at({{50, 15}, {50, 45}})),
                                       .kind = hole_kind::Through{.diameter = 6},
                                       .wizard = std::nullopt});

    const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    RebuildState state = new_rebuild_state();
    const auto rebuild = [&] {
        const RebuildReport report = rebuild_part_sequential(doc, *kernel, feature_evaluator(), state);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(report.errors.empty()) << report.errors.front().message;
    };
    rebuild();
    // This refers into the rebuild state, so all picks are made before the second rebuild changes
    // that state.
    const TopologyDescription& after_hole2 = *state.outcomes.at(b.hole2).topology;
    // The vertical edge at the origin runs from z = 0 to z = 20, which puts its midpoint at z =
    // 10.
    const std::uint32_t corner = element(after_hole2.edges, [](const EdgeInfo& e) {
        return e.curve == CurveKind::Line && near(e.midpoint, {0, 0, 10});
    });
    // The upward normal and the height of 20 together rule out the bottom face and the sides.
    const std::uint32_t top_face = element(after_hole2.faces, [](const FaceInfo& f) {
        return f.surface == SurfaceKind::Plane && f.normal[2] > 0.5 && std::abs(f.centroid[2] - 20) < 1e-6;
    });
    const GeometryRef corner_ref = picked(b.hole2, after_hole2, TopoKind::Edge, corner);
    const GeometryRef top_ref = picked(b.hole2, after_hole2, TopoKind::Face, top_face);
    std::optional<GeometryRef> rim_ref;
    if (rim_round) {
        // Diameter 6 gives radius 3, and the centre's z of 20 tells the top rim from the bottom
        // one at z = 0.
        const std::uint32_t rim = element(after_hole2.edges, [](const EdgeInfo& e) {
            return e.circle && std::abs(e.circle->radius - 3) < 1e-6 && near(e.circle->center, {50, 15, 20});
        });
        rim_ref = picked(b.hole2, after_hole2, TopoKind::Edge, rim);
    }

    b.fillet1 = insert_feature_node(doc, "Fillet1", Fillet{.edges = {corner_ref}, .radius = 5});
    // The top face's plane has its origin at the face's centre (50, 30), its x axis along -y and
    // its normal up, so the pocket is cut against it.
    sketch::Sketch square = sketch::new_sketch();
    // Centred on (50, 30), the square covers x 40 to 60 and y 20 to 40. The hole at (50, 15)
    // reaches y = 18, or 19 with its rim rounded by 1, so the pocket stays clear of it.
    sketch::add_corner_rectangle(square, {-10, -10}, {10, 10});
    b.cut1 = insert_feature_node(
        doc, "Cut1",
        ExtrudeCut{.sketch = sketch_on("Sketch4", plane_ref::Face{top_ref}, square), .distance = 5, .reverse = true});
    if (rim_ref) b.fillet2 = insert_feature_node(doc, "Fillet2", Fillet{.edges = {*rim_ref}, .radius = 1});
    rebuild();
    release_rebuild_state(*kernel, state);
    return b;
}

}  // namespace cad::test
