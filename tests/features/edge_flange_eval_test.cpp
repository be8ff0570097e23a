#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "document/history.h"
#include "features/edge_flange_eval.h"
#include "file_io/rebuilt_part.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"
#include "part_harness.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_topology.h"
#include "sketch/builders.h"
#include "support/counting_kernel.h"
#include "support/sheet_part.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

// A 100 x 50 plate of thickness 2 (bend radius 1) rebuilt on the real kernel behind a counter;
// the flange goes on the edge where the top face meets the face at y = 0.
struct Plate {
    std::shared_ptr<test::CountingKernel> kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    Document part;
    FeatureId base;
    test::Rebuilt built;

    explicit Plate(SheetParams params = test::sheet_params()) {
        part.sheet_params = params;
        base = test::add_base_flange(part, {0, 0}, {100, 50});
        built = test::rebuild(part, *kernel);
        EXPECT_TRUE(built.report.errors.empty());
    }
    const TopologyDescription& topology() const { return *built.state.outcomes.at(base).topology; }
    GeometryRef edge_at(const Vec3& midpoint) const {
        const TopologyDescription& t = topology();
        for (std::uint32_t e = 0; e < t.edges.size(); ++e) {
            if (norm(t.edges[e].midpoint - midpoint) < 1e-6)
                return GeometryRef{
                    .owning_feature = base,
                    .kind = TopoKind::Edge,
                    .hint =
                        TopoHint{.point = t.edges[e].midpoint, .measure = t.edges[e].length, .index_at_creation = e}};
        }
        ADD_FAILURE() << "no edge there";
        return {};
    }
    GeometryRef front_edge() const { return edge_at({50, 0, 2}); }
    FeatureBuildContext context() const {
        return FeatureBuildContext{.target_body = built.state.outcomes.at(base).body,
                                   .kernel = *kernel,
                                   .document = part,
                                   .results = built.state.outcomes};
    }
    // The flange built straight on the plate: its body's volume and bounds, or the error.
    struct Built {
        double volume = 0;
        ShapeBounds bounds{};
    };
    std::expected<Built, CadError> build(const EdgeFlange& flange) {
        FeatureNode node{.id = FeatureId::new_id(), .name = "Edge-Flange1", .def = flange};
        auto made = edge_flange_feature(context(), node, flange);
        if (!made) return std::unexpected(made.error());
        OwnedShape body(*kernel, *made->body);
        auto props = kernel->mass_properties(body.get());
        auto box = kernel->conservative_bounds(body.get());
        EXPECT_TRUE(props && box);
        return Built{props->volume, *box};
    }
};

EdgeFlange flange_on(const GeometryRef& edge, EdgeFlangePosition position, FlangeRelief relief = FlangeRelief::None) {
    return EdgeFlange{.edge = edge,
                      .angle_deg = 90,
                      .length_mm = 10,
                      .position = position,
                      .relief = relief,
                      .length_reference = FlangeLengthReference::StraightWall,
                      .options = {}};
}

// Bend: a quarter annulus of radii 1 and 3 over the 100 mm edge; wall: 10 x 2 x 100; strip:
// the setback A times the thickness over the edge.
constexpr double kPlate = 10000.0;
constexpr double kWall = 2000.0;
const double kBend = kPi / 4 * (9 - 1) * 100;

TEST(EdgeFlangeEval, VolumesAndPlacementByPositionAndAngle) {
    Plate plate;
    struct Case {
        const char* name;
        EdgeFlangePosition position;
        bool reverse;
        double strip;  // A x T x L removed before the bend
        double y_min, z_min, z_max;
    };
    const Case cases[] = {
        // A = 0: the bend starts at the edge, the outside face is R + T beyond it.
        {"bend outside", EdgeFlangePosition::BendOutside, false, 0, -3, 0, 13},
        // A = R + T: the outside face lands where the edge was.
        {"material inside", EdgeFlangePosition::MaterialInside, false, 3 * 2 * 100, 0, 0, 13},
        {"tangent to bend", EdgeFlangePosition::TangentToBend, false, 3 * 2 * 100, 0, 0, 13},
        // A = R tan 45 = 1.
        {"material outside", EdgeFlangePosition::MaterialOutside, false, 1 * 2 * 100, -2, 0, 13},
        // The axis moves R beyond the far face, and the wall hangs below the sheet.
        {"reversed", EdgeFlangePosition::BendOutside, true, 0, -3, -11, 2},
    };
    for (const Case& c : cases) {
        EdgeFlange flange = flange_on(plate.front_edge(), c.position);
        flange.options.reverse_direction = c.reverse;
        auto built = plate.build(flange);
        ASSERT_TRUE(built) << c.name << ": " << built.error().to_string();
        EXPECT_NEAR(built->volume, kPlate - c.strip + kBend + kWall, 1e-3) << c.name;
        EXPECT_NEAR(built->bounds.min[1], c.y_min, 1e-3) << c.name;
        EXPECT_NEAR(built->bounds.min[2], c.z_min, 1e-3) << c.name;
        EXPECT_NEAR(built->bounds.max[2], c.z_max, 1e-3) << c.name;
    }
    // At 45 degrees: an eighth of the annulus, the setback R tan or (R + T) tan of 22.5 degrees.
    const double half = std::tan(kPi / 8);
    for (auto [position, setback] : {std::pair{EdgeFlangePosition::BendOutside, 0.0},
                                     {EdgeFlangePosition::MaterialOutside, 1 * half},
                                     {EdgeFlangePosition::MaterialInside, 3 * half}}) {
        EdgeFlange flange = flange_on(plate.front_edge(), position);
        flange.angle_deg = 45;
        auto built = plate.build(flange);
        ASSERT_TRUE(built) << built.error().to_string();
        EXPECT_NEAR(built->volume, kPlate - setback * 2 * 100 + kBend / 2 + kWall, 1e-3);
        // The axis lies R above the sheet; the wall's inner top corner is the highest point:
        // R back toward the axis and W along the turned wall direction, both at 45 degrees.
        EXPECT_NEAR(built->bounds.max[2], 2 + 1 + (10 - 1) * std::sin(kPi / 4), 1e-3) << static_cast<int>(position);
    }
    // Every intermediate shape went back to the kernel; the plate stays.
    EXPECT_EQ(plate.kernel->live_shapes(), 1u);
}

TEST(EdgeFlangeEval, ReliefsCutTheirNotchAtBothCorners) {
    // Relief 2 wide, 2 deep, through the 2 mm sheet at each end of the edge, where the bend
    // (bend outside) does not reach.
    struct Case {
        Relief sheet;
        std::optional<Relief> chosen;
        double notch;  // area of one notch
    };
    const Case cases[] = {
        {Relief::Rect, std::nullopt, 4},
        {Relief::Obround, std::nullopt, kPi},  // a quarter disc of radius 2
        {Relief::Rect, Relief::Obround, kPi},  // the flange's own kind first
        {Relief::Obround, Relief::Rect, 4},
    };
    for (const Case& c : cases) {
        Plate plate(test::sheet_params(2, 1, 0.44, c.sheet));
        EdgeFlange flange = flange_on(plate.front_edge(), EdgeFlangePosition::BendOutside, FlangeRelief::FromSheet);
        flange.options.relief_type = c.chosen;
        auto built = plate.build(flange);
        ASSERT_TRUE(built) << built.error().to_string();
        EXPECT_NEAR(built->volume, kPlate + kBend + kWall - 2 * c.notch * 2, 1e-3);
    }
    // A relief deeper than the bend radius (2 wide, 3 deep, R = 1) still cuts only its notch
    // through the sheet: 2 x 3 x 2 at each end.
    for (const EdgeFlangePosition position : {EdgeFlangePosition::BendOutside}) {
        Plate deep(test::sheet_params(2, 1, 0.44, Relief::Rect, 2, 3));
        auto plain = deep.build(flange_on(deep.front_edge(), position));
        auto relieved = deep.build(flange_on(deep.front_edge(), position, FlangeRelief::FromSheet));
        ASSERT_TRUE(plain && relieved) << static_cast<int>(position);
        EXPECT_NEAR(plain->volume - relieved->volume, 2 * 2 * 3 * 2, 1e-3) << static_cast<int>(position);
    }
    // A tear relief's profile is the rectangle with its inscribed circle as a second loop. Both
    // are cut away: no disc of sheet may stay standing in the notch.
    Plate plate;
    EdgeFlange flange = flange_on(plate.front_edge(), EdgeFlangePosition::BendOutside, FlangeRelief::FromSheet);
    flange.options.relief_type = Relief::Tear;
    auto built = plate.build(flange);
    ASSERT_TRUE(built) << built.error().to_string();
    EXPECT_NEAR(built->volume, kPlate + kBend + kWall - 2 * 4 * 2, 1e-3);
}

TEST(EdgeFlangeEval, ChecksBeforeAnyShape) {
    Plate plate;
    const GeometryRef edge = plate.front_edge();
    struct Case {
        const char* name;
        EdgeFlange flange;
        std::optional<SheetParams> params;
        std::string message;
    };
    auto with = [&](auto change) {
        EdgeFlange f = flange_on(edge, EdgeFlangePosition::BendOutside);
        change(f);
        return f;
    };
    GeometryRef face = edge;
    face.kind = TopoKind::Face;
    GeometryRef stranger = edge;
    stranger.owning_feature = FeatureId::new_id();
    const auto near_flat = check_flange_position_angle(EdgeFlangePosition::MaterialInside, 179.999999);
    const auto shallow = check_flange_position_angle(EdgeFlangePosition::TangentToBend, 89.99);
    ASSERT_TRUE(near_flat && shallow);
    const Case cases[] = {
        {"unknown owner", with([&](EdgeFlange& f) { f.edge = stranger; }), test::sheet_params(),
         "edge flange edge reference has no rebuilt owning body"},
        {"face", with([&](EdgeFlange& f) { f.edge = face; }), test::sheet_params(),
         "edge flange reference must be an edge"},
        {"no params", with([](EdgeFlange&) {}), std::nullopt,
         "edge flange requires sheet params; use Set Sheet Params first"},
        {"thickness", with([](EdgeFlange&) {}), test::sheet_params(0),
         "edge flange sheet thickness must be greater than zero"},
        {"radius", with([](EdgeFlange&) {}), test::sheet_params(2, std::numeric_limits<double>::quiet_NaN()),
         "edge flange bend radius must be greater than zero"},
        {"radius override", with([](EdgeFlange& f) { f.options.radius_mm = -1; }), test::sheet_params(),
         "edge flange bend radius must be greater than zero"},
        {"k factor", with([](EdgeFlange&) {}), test::sheet_params(2, 1, 1.01),
         "edge flange K-factor must be between 0 and 1"},
        {"zero angle", with([](EdgeFlange& f) { f.angle_deg = 0; }), test::sheet_params(),
         "edge flange angle must be greater than zero and at most 360 degrees"},
        {"past a turn", with([](EdgeFlange& f) { f.angle_deg = 360.0000001; }), test::sheet_params(),
         "edge flange angle must be greater than zero and at most 360 degrees"},
        {"length", with([](EdgeFlange& f) { f.length_mm = 0; }), test::sheet_params(),
         "edge flange length must be greater than zero"},
        {"near flat", with([](EdgeFlange& f) {
             f.position = EdgeFlangePosition::MaterialInside;
             f.angle_deg = 179.999999;
         }),
         test::sheet_params(), fmt::format("edge flange: {}", *near_flat)},
        {"shallow tangent", with([](EdgeFlange& f) {
             f.position = EdgeFlangePosition::TangentToBend;
             f.angle_deg = 89.99;
         }),
         test::sheet_params(), fmt::format("edge flange: {}", *shallow)},
    };
    const std::size_t made_before = plate.kernel->issued_handles().size();
    for (const Case& c : cases) {
        plate.part.sheet_params = c.params;
        auto made = plate.build(c.flange);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().kind(), CadError::Kind::Feature) << c.name;
        EXPECT_EQ(made.error().text(), c.message) << c.name;
    }
    EXPECT_EQ(plate.kernel->issued_handles().size(), made_before);
    // Both ends of the K-factor range pass.
    for (double k : {0.0, 1.0}) {
        plate.part.sheet_params = test::sheet_params(2, 1, k);
        EXPECT_TRUE(plate.build(flange_on(edge, EdgeFlangePosition::BendOutside))) << k;
    }
    // A full turn passes the angle check (whatever the kernel then makes of the bend).
    EdgeFlange turn = flange_on(edge, EdgeFlangePosition::BendOutside);
    turn.angle_deg = 360;
    if (auto full = plate.build(turn); !full) {
        EXPECT_NE(full.error().text(), "edge flange angle must be greater than zero and at most 360 degrees");
    }
}

// The edge of the rebuilt body that runs along x at y = 0, z = 2, as a reference of `owner`.
GeometryRef front_edge_of(const test::Rebuilt& built, const FeatureId& owner) {
    const TopologyDescription& t = *built.state.outcomes.at(owner).topology;
    for (std::uint32_t e = 0; e < t.edges.size(); ++e) {
        const Vec3 m = t.edges[e].midpoint;
        if (std::abs(m[1]) < 1e-6 && std::abs(m[2] - 2) < 1e-6 && t.edges[e].length > 50)
            return GeometryRef{.owning_feature = owner,
                               .kind = TopoKind::Edge,
                               .hint = TopoHint{.point = m, .measure = t.edges[e].length, .index_at_creation = e}};
    }
    ADD_FAILURE() << "no front edge";
    return {};
}

TEST(EdgeFlangeEval, ARebuiltFlangeLeavesItsBendAndRefusesASecondOnTheSameEdge) {
    auto kernel = new_occt_kernel();
    Document part;
    const FeatureId base = test::add_base_flange(part, {0, 0}, {100, 50});
    const GeometryRef edge = front_edge_of(test::rebuild(part, *kernel), base);
    EdgeFlange flange = flange_on(edge, EdgeFlangePosition::BendOutside);
    flange.options.radius_mm = 1.5;
    const FeatureId first = insert_feature_node(part, "Edge-Flange1", flange);
    {
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
        // Radii 1.5 and 3.5 now.
        EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state),
                    kPlate + kPi / 4 * (3.5 * 3.5 - 1.5 * 1.5) * 100 + kWall, 1e-3);
        ASSERT_EQ(part.bends.size(), 1u);
        EXPECT_EQ(part.bends[0].feature, first);
        EXPECT_EQ(test::as_picked(part.bends[0].edge_ref), edge);
        EXPECT_NEAR(part.bends[0].angle, kPi / 2, 1e-12);
        EXPECT_EQ(part.bends[0].radius, 1.5);
    }
    insert_feature_node(part, "Edge-Flange2", flange_on(edge, EdgeFlangePosition::BendOutside));
    {
        auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_THAT(rebuilt.report.errors.front().message,
                    ::testing::EndsWith("edge flange: this edge already has a flange"));
    }
    // With the first suppressed the second one builds.
    part.features[1].suppressed = true;
    auto rebuilt = test::rebuild(part, *kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
}

// A flange whose wall stands on the edge (material inside or outside) leaves no edge there to find
// again: a second flange picked on that edge is still refused as one on an edge that has a
// flange, not as a reference that no longer matches.
TEST(EdgeFlangeEval, ASecondFlangeOnAnEdgeItsFlangeConsumedSaysTheEdgeHasOne) {
    auto kernel = new_occt_kernel();
    for (const EdgeFlangePosition position :
         {EdgeFlangePosition::MaterialInside, EdgeFlangePosition::MaterialOutside, EdgeFlangePosition::BendOutside}) {
        SCOPED_TRACE(static_cast<int>(position));
        Document part;
        const FeatureId base = test::add_base_flange(part, {0, 0}, {100, 50});
        const GeometryRef edge = front_edge_of(test::rebuild(part, *kernel), base);
        insert_feature_node(part, "Edge-Flange1", flange_on(edge, position));
        ASSERT_TRUE(test::rebuild(part, *kernel).report.errors.empty());
        // Picked again a little along the same edge: another hint, the same edge.
        GeometryRef again = edge;
        again.hint.point[0] += 20;
        insert_feature_node(part, "Edge-Flange2", flange_on(again, position));
        const auto rebuilt = test::rebuild(part, *kernel);
        ASSERT_EQ(rebuilt.report.errors.size(), 1u);
        EXPECT_THAT(rebuilt.report.errors.front().message,
                    ::testing::EndsWith("edge flange: this edge already has a flange"));
    }
}

TEST(EdgeFlangeEval, AConvertedSheetWithoutReliefsFolds) {
    // A solid plate made a sheet body by hand, as a conversion would: no Base Flange outline to
    // plan reliefs on. The rebuild keeps only the sheets it knows of, so it is marked anew
    // before each one.
    auto kernel = new_occt_kernel();
    Document part;
    part.sheet_params = test::sheet_params();
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {100, 50});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    const FeatureId block = insert_feature_node(part, "Block", ExtrudeBoss{.sketch = sketch, .distance = 2});
    const BodyId sheet(block.bytes());
    const GeometryRef edge = front_edge_of(test::rebuild(part, *kernel), block);
    const FeatureId flange =
        insert_feature_node(part, "Edge-Flange1", flange_on(edge, EdgeFlangePosition::BendOutside));
    part.sheet_bodies.insert(sheet);
    auto rebuilt = test::rebuild(part, *kernel);
    ASSERT_TRUE(rebuilt.report.errors.empty()) << rebuilt.report.errors.front().message;
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), kPlate + kBend + kWall, 1e-3);
    // Asking for reliefs there is refused by the relief plan.
    std::get<EdgeFlange>(part.features.back().def).relief = FlangeRelief::FromSheet;
    part.sheet_bodies.insert(sheet);
    auto relieved = test::rebuild(part, *kernel);
    ASSERT_EQ(relieved.report.errors.size(), 1u);
    EXPECT_EQ(relieved.report.errors.front().feature, flange);
    EXPECT_THAT(relieved.report.errors.front().message,
                ::testing::EndsWith("edge flange relief requires a base flange"));
    // Unmarked, it is no sheet, and that is refused before anything else.
    auto solid = test::rebuild(part, *kernel);
    ASSERT_FALSE(solid.report.errors.empty());
    EXPECT_THAT(solid.report.errors.back().message, ::testing::EndsWith("edge flange requires a sheet body target"));
}

TEST(EdgeFlangeEval, KernelFailuresReleaseEveryShapeItMade) {
    // Each kernel step in turn fails: revolve, the wall and strip extrudes, the union of bend and
    // wall, the strip cut, the union onto the sheet, a relief extrude and its cut.
    struct Case {
        const char* operation;
        std::size_t passes;
    };
    const Case cases[] = {{"revolve", 0}, {"extrude", 0}, {"boolean", 0}, {"extrude", 1}, {"boolean", 1},
                          {"boolean", 2}, {"extrude", 2}, {"boolean", 3}, {"boolean", 4}};
    for (const Case& c : cases) {
        Plate plate;
        const std::size_t live = plate.kernel->live_shapes();
        plate.kernel->fail_after(c.operation, c.passes, KernelError::operation_failed("no room"));
        auto built =
            plate.build(flange_on(plate.front_edge(), EdgeFlangePosition::MaterialInside, FlangeRelief::FromSheet));
        ASSERT_FALSE(built) << c.operation << " " << c.passes;
        EXPECT_EQ(built.error().kind(), CadError::Kind::Feature);
        EXPECT_THAT(built.error().text(), ::testing::HasSubstr("no room"));
        EXPECT_EQ(plate.kernel->live_shapes(), live) << c.operation << " " << c.passes;
    }
}

using test::edge_between;
using test::plane_face;

TEST(EdgeFlangeEval, EdgesThatCannotCarryAFlange) {
    const Vec3 up{0, 0, 1}, side{0, -1, 0};
    TopologyDescription circular = edge_between({plane_face(up, 10), plane_face(side, 2)});
    circular.edges[0].curve = CurveKind::Circle;
    TopologyDescription one_vertex = edge_between({plane_face(up, 10), plane_face(side, 2)});
    one_vertex.edges[0].vertices = {0};
    TopologyDescription curved = edge_between({plane_face(up, 10), plane_face(side, 2)});
    for (FaceInfo& f : curved.faces) f.surface = SurfaceKind::Cylinder;
    struct Case {
        TopologyDescription topology;
        const char* message;
    };
    const Case cases[] = {
        {circular, "edge flange requires a linear edge"},
        {one_vertex, "edge flange linear edge has no two endpoint vertices"},
        {edge_between({plane_face(up, 10), plane_face(side, 2)}, {5e-8, 0, 0}),
         "edge flange requires a non-degenerate linear edge"},
        {curved, "edge flange requires an adjacent planar sheet face"},
        {edge_between({plane_face({1, 0, 0}, 10), plane_face(side, 2)}),
         "edge flange owning face normal is parallel to the edge"},
        {edge_between({plane_face(up, 10), plane_face({0, 0, -1}, 2)}),
         "edge flange requires a planar thickness-side face"},
        {edge_between({plane_face(up, 10), plane_face(side, 2), plane_face({0, 1, 0}, 1)}),
         "edge flange thickness-side direction is ambiguous"},
        {TopologyDescription{}, "edge flange edge reference no longer matches the model"},
    };
    Document part;
    part.sheet_params = test::sheet_params();
    const FeatureId owner = FeatureId::new_id();
    part.sheet_bodies.insert(BodyId(owner.bytes()));
    FeatureOutcomes results;
    results[owner] = FeatureOutcome{.body = ShapeHandle(7), .body_id = BodyId(owner.bytes())};
    const FeatureNode node{.id = FeatureId::new_id(), .name = "Edge-Flange1", .def = EdgeFlange{}};
    const GeometryRef edge{
        .owning_feature = owner, .kind = TopoKind::Edge, .hint = TopoHint{.point = {2.5e-8, 0, 0}, .measure = 5e-8}};
    for (const Case& c : cases) {
        test::DescribedKernel kernel(c.topology);
        const FeatureBuildContext context{
            .target_body = ShapeHandle(7), .kernel = kernel, .document = part, .results = results};
        auto made = edge_flange_feature(context, node, flange_on(edge, EdgeFlangePosition::BendOutside));
        ASSERT_FALSE(made) << c.message;
        EXPECT_EQ(made.error(), CadError::feature(node.id, c.message));
    }
    // A description the kernel cannot give is its own error, not the feature's.
    NullKernel blind;
    const FeatureBuildContext context{
        .target_body = ShapeHandle(7), .kernel = blind, .document = part, .results = results};
    auto made = edge_flange_feature(context, node, flange_on(edge, EdgeFlangePosition::BendOutside));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().kind(), CadError::Kind::Kernel);
    // No current body to fold.
    const FeatureBuildContext bodiless{
        .target_body = std::nullopt, .kernel = blind, .document = part, .results = results};
    EXPECT_EQ(edge_flange_feature(bodiless, node, flange_on(edge, EdgeFlangePosition::BendOutside)).error(),
              CadError::feature(node.id, "Edge Flange requires an existing body"));
}

}  // namespace
}  // namespace cad

namespace cad {
namespace {

// The length handle's anchor is the middle of the free end of the flange the build makes: on the
// plate's front edge at 90 degrees the wall grows straight up (or down, reversed), its end is the
// body's top (bottom), and the anchor sits mid-thickness of the wall, at the middle of the edge.
TEST(EdgeFlangeEval, TipIsTheMiddleOfTheBuiltWallsFreeEnd) {
    Plate plate;
    const GeometryRef edge = plate.front_edge();
    const TopologyDescription& topology = plate.topology();
    const auto index = resolve_geometry_ref(edge, topology);
    ASSERT_TRUE(index.has_value());
    for (EdgeFlangePosition position : {EdgeFlangePosition::BendOutside, EdgeFlangePosition::MaterialInside,
                                        EdgeFlangePosition::MaterialOutside, EdgeFlangePosition::TangentToBend}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "position " << static_cast<int>(position) << " reversed " << reversed);
            EdgeFlange flange = flange_on(edge, position);
            flange.options.reverse_direction = reversed;
            auto built = plate.build(flange);
            ASSERT_TRUE(built) << built.error().to_string();
            const auto tip = edge_flange_tip(topology, topology.edges[*index], flange, 1, 2);
            ASSERT_TRUE(tip.has_value());
            EXPECT_NEAR(tip->direction[2], reversed ? -1 : 1, 1e-9);
            const double end = reversed ? built->bounds.min[2] : built->bounds.max[2];
            EXPECT_NEAR(tip->point[2], end, 1e-3);
            EXPECT_NEAR(tip->point[1], built->bounds.min[1] + 1, 1e-3);
            EXPECT_NEAR(tip->point[0], 50, 1e-9);
        }
    }
    // A length the bend alone takes has no tip.
    EdgeFlange short_flange = flange_on(edge, EdgeFlangePosition::BendOutside);
    short_flange.length_reference = FlangeLengthReference::OuterVirtualSharp;
    short_flange.length_mm = 2;
    EXPECT_FALSE(edge_flange_tip(topology, topology.edges[*index], short_flange, 1, 2).has_value());
}

}  // namespace
}  // namespace cad
