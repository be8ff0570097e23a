// The geometry a rebuilt part keeps from its inputs: a plate extruded from a rectangle, its
// vertical edges rounded, round and countersunk holes, a round pocket cut and patterned, and the
// pocket's rim rounded, made by the rebuild engine on the real kernel. Every face stays a plane,
// cylinder, cone or torus and every edge a line or circle, counted kind by kind; the STEP file
// holds them without a single B-spline, and reads back to the same kinds.

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ2d.hxx>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/occt/occt_store.h"
#include "geometry/occt/step_curves.h"
#include "geometry/reference_json.h"
#include "json/io.h"
#include "part_harness.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/sketch.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

sketch::Sketch points_at(const std::vector<Vec2>& points) {
    sketch::Sketch s = sketch::new_sketch();
    for (const Vec2& p : points) sketch::add_entity(s, sketch::Entity{.geo = sketch::Point{p}});
    return s;
}

// How many faces and edges of each kind a description holds.
struct KindCounts {
    std::map<SurfaceKind, int> surfaces;
    std::map<CurveKind, int> curves;
    friend bool operator==(const KindCounts&, const KindCounts&) = default;
};

void PrintTo(const KindCounts& counts, std::ostream* out) {
    for (const auto& [kind, n] : counts.surfaces) *out << json::to_pretty_text(kind).value_or("?") << " " << n << ", ";
    for (const auto& [kind, n] : counts.curves) *out << json::to_pretty_text(kind).value_or("?") << " " << n << ", ";
}

KindCounts kind_counts(const TopologyDescription& topology) {
    KindCounts out;
    for (const FaceInfo& face : topology.faces) ++out.surfaces[face.surface];
    for (const EdgeInfo& edge : topology.edges) ++out.curves[edge.curve];
    return out;
}

class AnalyticGeometry : public ::testing::Test {
protected:
    std::shared_ptr<OcctKernel> occt = std::make_shared<OcctKernel>();
    std::shared_ptr<GeometryKernel> kernel = occt;
    Document doc = new_part_document("Plate");
    RebuildState state = new_rebuild_state();
    test::TempDir dir;

    void TearDown() override { release_rebuild_state(*kernel, state); }

    void rebuild() {
        release_rebuild_state(*kernel, state);
        state = new_rebuild_state();
        const RebuildReport report = rebuild_part_sequential(doc, *kernel, feature_evaluator(), state);
        ASSERT_TRUE(report.errors.empty()) << report.errors.front().message;
    }
    const TopologyDescription& topology_of(const FeatureId& id) { return *state.outcomes.at(id).topology; }

    SketchId sketch_on(PlaneRef plane, sketch::Sketch sketch) {
        return add_sketch(doc, SketchNode{"Sketch", std::move(sketch), std::move(plane), false});
    }

    // The edges of `owner`'s result that pass `test`, as references a user would have picked.
    template <class Test>
    std::vector<GeometryRef> edges_of(const FeatureId& owner, Test test) {
        const TopologyDescription& topology = topology_of(owner);
        std::vector<GeometryRef> out;
        for (std::uint32_t e = 0; e < topology.edges.size(); ++e) {
            if (test(topology, topology.edges[e])) out.push_back(test::edge_ref(owner, topology, e));
        }
        return out;
    }

    // A 100 x 60 x 10 plate with r5 vertical edges; on its top face six through holes of
    // diameter 4 a little more than a diameter apart, two countersunk holes, and a round pocket
    // patterned three times, whose rims are rounded with r1.
    FeatureId plate_part() {
        const PlaneRef xy(plane_ref::Reference{RefPlane::XY});
        const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(xy), .distance = 10};
        sketch::Sketch outline = sketch::new_sketch();
        sketch::add_corner_rectangle(outline, {0, 0}, {100, 60});
        const FeatureId boss = insert_feature_node(
            doc, "Plate", ExtrudeBoss{.sketch = sketch_on(xy, outline), .distance = 10, .selected_contours = {}});
        rebuild();
        const auto vertical = [](const TopologyDescription& t, const EdgeInfo& edge) {
            const Vec3 d = t.vertices[edge.vertices.back()] - t.vertices[edge.vertices.front()];
            return edge.curve == CurveKind::Line && std::abs(d[0]) < 1e-9 && std::abs(d[1]) < 1e-9;
        };
        insert_feature_node(doc, "Fillet", Fillet{.edges = edges_of(boss, vertical), .radius = 5});

        std::vector<Vec2> row;
        for (int i = 0; i < 6; ++i) row.push_back({20 + i * 16.0 / 3, 15});
        insert_feature_node(doc, "Holes",
                            Hole{.sketch = sketch_on(top, points_at(row)),
                                 .kind = hole_kind::Through{.diameter = 4},
                                 .wizard = std::nullopt});
        insert_feature_node(doc, "Countersinks",
                            Hole{.sketch = sketch_on(top, points_at({{20, 40}, {40, 40}})),
                                 .kind = hole_kind::Countersink{.diameter = 4,
                                                                .depth_or_through = std::nullopt,
                                                                .cs_diameter = 8,
                                                                .cs_angle = std::numbers::pi / 2},
                                 .wizard = std::nullopt});
        sketch::Sketch disc = sketch::new_sketch();
        sketch::add_entity(disc, sketch::Entity{.geo = sketch::Circle{.center = {70, 40}, .radius = 3}});
        const FeatureId pocket = insert_feature_node(
            doc, "Pocket", ExtrudeCut{.sketch = sketch_on(top, disc), .distance = 4, .reverse = true});
        const FeatureId pattern = insert_feature_node(
            doc, "Pockets", LinearPattern{.feature = pocket, .direction = {1, 0, 0}, .count = 3, .spacing = 9});
        rebuild();
        const auto rim = [](const TopologyDescription&, const EdgeInfo& edge) {
            return edge.circle && std::abs(edge.circle->radius - 3) < 1e-9 &&
                   std::abs(edge.circle->center[2] - 10) < 1e-9;
        };
        const std::vector<GeometryRef> rims = edges_of(pattern, rim);
        EXPECT_EQ(rims.size(), 3u);
        const FeatureId rounded = insert_feature_node(doc, "Rims", Fillet{.edges = rims, .radius = 1});
        rebuild();
        return rounded;
    }
};

TEST_F(AnalyticGeometry, FeaturesKeepPlanesCylindersConesToriLinesAndCircles) {
    const FeatureId last = plate_part();
    const TopologyDescription& topology = topology_of(last);
    // Faces: the six of the plate, its four rounds, six bores, two cones over two bores, and
    // three pocket walls, floors and rounded rims. Lines: the plate's eight edges top and bottom
    // and its rounds' eight upright edges, and one seam in each bore, cone and pocket wall.
    // Circles: the rounds' eight arcs, each bore's two rims, each countersink's three circles,
    // and each pocket's floor, its rim round's two edges and the round's seam.
    const KindCounts expected{
        .surfaces = {{SurfaceKind::Plane, 9},
                     {SurfaceKind::Cylinder, 15},
                     {SurfaceKind::Cone, 2},
                     {SurfaceKind::Torus, 3}},
        .curves = {{CurveKind::Line, 16 + 6 + 2 * 2 + 3}, {CurveKind::Circle, 8 + 6 * 2 + 2 * 3 + 3 * 4}},
    };
    EXPECT_EQ(kind_counts(topology), expected);

    const auto path = dir.path() / "plate.step";
    const ShapeHandle body = *state.outcomes.at(last).body;
    ASSERT_TRUE(kernel->export_step({body}, path).has_value());
    const std::string text = test::read_all(path);
    EXPECT_EQ(text.find("B_SPLINE"), std::string::npos);
    auto read = kernel->import_step(path);
    ASSERT_TRUE(read && read->size() == 1);
    auto read_topology = kernel->topology(read->front());
    ASSERT_TRUE(read_topology);
    EXPECT_EQ(kind_counts(*read_topology), expected);
    kernel->release_shape(read->front());
}

// The holes' side faces are the right-handed cylinders and cones the STEP writer takes as they
// are, and their rims run counterclockwise on the plate's planes: the export makes nothing of the
// round holes again (a slot's arcs lie on the planes as trimmed circles, which it gives whole). A
// through bore swept along its plane's normal came out left-handed and a countersink's rim
// clockwise.
TEST_F(AnalyticGeometry, HolesComeOutAsTheStepWriterTakesThem) {
    const PlaneRef xy(plane_ref::Reference{RefPlane::XY});
    const PlaneRef top = plane_ref::Offset{.base = Box<PlaneRef>(xy), .distance = 10};
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {0, 0}, {100, 60});
    insert_feature_node(doc, "Plate",
                        ExtrudeBoss{.sketch = sketch_on(xy, outline), .distance = 10, .selected_contours = {}});
    const auto holes = [&](const char* name, std::vector<Vec2> at, HoleKind kind) {
        return insert_feature_node(
            doc, name, Hole{.sketch = sketch_on(top, points_at(at)), .kind = std::move(kind), .wizard = std::nullopt});
    };
    holes("Holes", {{15, 15}, {21, 15}, {27, 15}}, hole_kind::Through{.diameter = 4});
    holes("Counterbores", {{20, 45}, {35, 45}},
          hole_kind::Counterbore{.diameter = 4, .depth_or_through = std::nullopt, .cb_diameter = 8, .cb_depth = 3});
    const FeatureId round =
        holes("Countersinks", {{60, 45}, {75, 45}},
              hole_kind::Countersink{
                  .diameter = 4, .depth_or_through = std::nullopt, .cs_diameter = 8, .cs_angle = std::numbers::pi / 2});
    const FeatureId slots =
        holes("Slots", {{50, 15}, {50, 25}},
              hole_kind::Slot{.width = 4, .length = 8, .angle = 0.3, .depth_or_through = std::nullopt, .recess = {}});
    rebuild();
    const auto stored = [&](const FeatureId& id) {
        return *OcctKernelAccess::stored_shape(*occt, *state.outcomes.at(id).body);
    };

    const TopoDS_Shape shape = stored(slots);
    int curved = 0;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current().Oriented(TopAbs_FORWARD));
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (surface->IsKind(STANDARD_TYPE(Geom_Plane))) {
            for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
                double first = 0;
                double last = 0;
                const auto circle = Handle(Geom2d_Circle)::DownCast(BRep_Tool::CurveOnSurface(
                    TopoDS::Edge(edges.Current().Oriented(TopAbs_FORWARD)), face, first, last));
                EXPECT_TRUE(circle.IsNull() || circle->Circ2d().IsDirect()) << "a clockwise circle on a plane";
            }
            continue;
        }
        const auto elementary = Handle(Geom_ElementarySurface)::DownCast(surface);
        ASSERT_FALSE(elementary.IsNull()) << surface->DynamicType()->Name();
        ++curved;
        EXPECT_TRUE(elementary->Position().Direct()) << surface->DynamicType()->Name() << " face " << curved;
    }
    // Three bores, two counterbores and their bores, two cones and their bores, two slots' arcs.
    EXPECT_EQ(curved, 3 + 2 * 2 + 2 * 2 + 2 * 2);
    const TopoDS_Shape holed = stored(round);
    EXPECT_TRUE(prepared_for_step(holed).IsEqual(holed));
}

}  // namespace
}  // namespace cad
