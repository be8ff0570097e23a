// The Measure panel's report over real rebuilt parts (OpenCASCADE and the feature evaluator):
// - per item: a circular edge's radius and diameter (a full circle and a quarter arc), a
//   cylindrical face's, a reference point's and a coordinate system's coordinates;
// - pairs of consecutive items only: face-face angle and parallel distance, edge-edge angle,
//   vertex-vertex, point-point (with a reference point), vertex-face across bodies (a plane by
//   its plane, a cylinder by the kernel's distance to its surface), no row for a face and an edge;
// - whole-body rows: the target's box, volume, area and centre; with no target the whole part's
//   mass report; the part's box from every body's exact box (an arc's peak reached between the
//   mesh's vertices); the last solid when the target has no shape; a kernel failure as the
//   message;
// - the messages of an empty part and of a selection that measures nothing;
// - the panel: recomputed only when its inputs hash differently, the hint when there is nothing;
//   Measure opens and closes it as a side panel of the frame, Mass Properties opens it on the
//   whole part.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/mass_report.h"
#include "document/materials.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/test_context.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/core/measure_state.h"
#include "ui/view3d/measure_panel.h"
#include "ui/view3d/view3d_kept_state.h"

namespace cad::ui {
namespace {

using cad::operator-;
using cad::test::TempDir;

// An extrusion of a closed outline on the top plane, `height` up; kept as its own body when
// `merge` is false.
FeatureId add_extrusion(Document& part, std::vector<sketch::EntityGeo> outline, double height, bool merge = true) {
    sketch::Sketch s = sketch::new_sketch();
    for (sketch::EntityGeo& geo : outline) sketch::add_entity(s, sketch::Entity{std::move(geo)});
    const SketchId sketch = SketchId::new_id();
    part.sketches.emplace(
        sketch,
        SketchNode{
            .name = "Sketch", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = height;
    boss.merge_result = merge;
    return insert_feature_node(part, "Extrude", std::move(boss));
}

std::vector<sketch::EntityGeo> rectangle(Vec2 a, Vec2 b) {
    return {sketch::Line{{a[0], a[1]}, {b[0], a[1]}}, sketch::Line{{b[0], a[1]}, {b[0], b[1]}},
            sketch::Line{{b[0], b[1]}, {a[0], b[1]}}, sketch::Line{{a[0], b[1]}, {a[0], a[1]}}};
}

const TopologyDescription& topology_of(const AppState& app, const FeatureId& feature) {
    return *app.active_session().rebuild_result().feature_results.at(feature).topology;
}

std::uint32_t face_with_normal(const AppState& app, const FeatureId& feature, Vec3 normal) {
    const auto& faces = topology_of(app, feature).faces;
    for (std::uint32_t i = 0; i < faces.size(); ++i)
        if (faces[i].surface == SurfaceKind::Plane && norm(faces[i].normal - normal) < 1e-9) return i;
    ADD_FAILURE() << "no face with that normal";
    return 0;
}

std::uint32_t face_of_kind(const AppState& app, const FeatureId& feature, SurfaceKind kind) {
    const auto& faces = topology_of(app, feature).faces;
    for (std::uint32_t i = 0; i < faces.size(); ++i)
        if (faces[i].surface == kind) return i;
    ADD_FAILURE() << "no face of that kind";
    return 0;
}

std::uint32_t vertex_at(const AppState& app, const FeatureId& feature, Vec3 at) {
    const auto& vertices = topology_of(app, feature).vertices;
    for (std::uint32_t i = 0; i < vertices.size(); ++i)
        if (norm(vertices[i] - at) < 1e-9) return i;
    ADD_FAILURE() << "no vertex there";
    return 0;
}

std::uint32_t circle_edge(const AppState& app, const FeatureId& feature) {
    const auto& edges = topology_of(app, feature).edges;
    for (std::uint32_t i = 0; i < edges.size(); ++i)
        if (edges[i].curve == CurveKind::Circle) return i;
    ADD_FAILURE() << "no circular edge";
    return 0;
}

std::vector<std::string> labels(const MeasureReport& report) {
    std::vector<std::string> out;
    for (const MeasureRow& row : report.rows) out.push_back(row.label);
    return out;
}

std::optional<std::string> text_of(const MeasureReport& report, std::string_view label) {
    for (const MeasureRow& row : report.rows)
        if (row.label == label) return row.value + row.unit;
    return std::nullopt;
}

// ---- reports over rebuilt parts -----------------------------------------------------------------

TEST(MeasureReport, CircularEdgeOfACylinderInInchesThenItsBody) {
    TempDir dir;
    Document part = new_part_document("Part1");
    part.units = UnitSystem::Inches;
    const FeatureId cylinder = add_extrusion(part, {sketch::Circle{{0, 0}, 5}}, 10);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    state->active_session().selection = {SelectionItem::edge(cylinder.bytes(), circle_edge(*state, cylinder))};

    const MeasureReport report = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Radius (circular edge)", "Diameter (circular edge)",
                                                        "Bounding box", "Volume", "Surface area", "Center of mass"}));
    EXPECT_EQ(text_of(report, "Radius (circular edge)"), "0.197 in");
    EXPECT_EQ(text_of(report, "Diameter (circular edge)"), "0.394 in");
    // pi r^2 h = 785.398 mm^3 = 0.048 in^3.
    EXPECT_EQ(text_of(report, "Volume"), "0.048 in\u00b3");
    EXPECT_TRUE(text_of(report, "Center of mass").value_or("").ends_with(", 0.197 in"));
    EXPECT_FALSE(report.centre_of_mass) << "a single body's centre is no whole-part mass report";
    EXPECT_FALSE(report.message);
}

// The box is the body's own: a sector whose arc peaks between the display mesh's vertices
// still reaches its radius.
TEST(MeasureReport, TheBoxReachesTheArcsPeak) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const double r = 10, a0 = -0.7, a1 = 0.9;
    const Vec2 p0{r * std::cos(a0), r * std::sin(a0)}, p1{r * std::cos(a1), r * std::sin(a1)};
    add_extrusion(part, {sketch::Line{{0, 0}, p0}, sketch::Arc{{0, 0}, p0, p1}, sketch::Line{p1, {0, 0}}}, 4);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Bounding box"),
              fmt::format("{:.3f} x {:.3f} x 4.000 mm", r, p1[1] - p0[1]));
}

TEST(MeasureReport, QuarterArcEdgeAndCylindricalFace) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId quarter = add_extrusion(
        part, {sketch::Line{{0, 0}, {8, 0}}, sketch::Arc{{0, 0}, {8, 0}, {0, 8}}, sketch::Line{{0, 8}, {0, 0}}}, 4);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    state->active_session().selection = {
        SelectionItem::edge(quarter.bytes(), circle_edge(*state, quarter)),
        SelectionItem::face(quarter.bytes(), face_of_kind(*state, quarter, SurfaceKind::Cylinder))};
    const MeasureReport report = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(text_of(report, "Radius (circular edge)"), "8.000 mm");
    EXPECT_EQ(text_of(report, "Diameter (circular edge)"), "16.000 mm");
    EXPECT_EQ(text_of(report, "Radius (cylindrical face)"), "8.000 mm");
    EXPECT_EQ(text_of(report, "Diameter (cylindrical face)"), "16.000 mm");
    EXPECT_EQ(text_of(report, "Volume"), "201.062 mm\u00b3");  // pi 8^2 / 4 * 4
}

TEST(MeasureReport, PairsAreConsecutiveItemsOnly) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    const std::uint32_t top = face_with_normal(*state, block, {0, 0, 1});
    const std::uint32_t left = face_with_normal(*state, block, {-1, 0, 0});
    const std::uint32_t right = face_with_normal(*state, block, {1, 0, 0});
    state->active_session().selection = {SelectionItem::face(block.bytes(), top),
                                         SelectionItem::face(block.bytes(), left),
                                         SelectionItem::face(block.bytes(), right)};

    const MeasureReport report = measure_panel(ConstViewContext{*state});
    // 1-2: perpendicular; 2-3: parallel 20 apart; 1-3 (perpendicular again) is no pair.
    ASSERT_GE(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].label, "Angle (face-face)");
    EXPECT_EQ(report.rows[0].value, "90.000");
    EXPECT_EQ(report.rows[1].label, "Angle (face-face)");
    EXPECT_EQ(report.rows[1].value, "0.000");
    EXPECT_EQ(report.rows[2].label, "Distance (parallel faces)");
    EXPECT_EQ(report.rows[2].value, "20.000");
    const std::vector<std::string> names = labels(report);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()),
              (std::vector<std::string>{"Bounding box", "Volume", "Surface area", "Center of mass"}));
    EXPECT_EQ(text_of(report, "Bounding box"), "20.000 x 10.000 x 5.000 mm");
}

TEST(MeasureReport, EdgesVerticesAndMixedPairs) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    const auto& topology = topology_of(*state, block);
    // A bottom edge along x and a vertical edge.
    std::optional<std::uint32_t> along_x, upright;
    for (std::uint32_t i = 0; i < topology.edges.size(); ++i) {
        const EdgeInfo& e = topology.edges[i];
        const Vec3 d = topology.vertices[e.vertices[1]] - topology.vertices[e.vertices[0]];
        if (!along_x && std::abs(d[0]) > 1 && std::abs(d[1]) < 1e-9 && std::abs(d[2]) < 1e-9) along_x = i;
        if (!upright && std::abs(d[2]) > 1 && std::abs(d[0]) < 1e-9) upright = i;
    }
    ASSERT_TRUE(along_x && upright);
    const SelectionItem origin = SelectionItem::vertex(block.bytes(), vertex_at(*state, block, {0, 0, 0}));
    const SelectionItem far = SelectionItem::vertex(block.bytes(), vertex_at(*state, block, {20, 10, 5}));
    const SelectionItem top = SelectionItem::face(block.bytes(), face_with_normal(*state, block, {0, 0, 1}));

    state->active_session().selection = {SelectionItem::edge(block.bytes(), *along_x),
                                         SelectionItem::edge(block.bytes(), *upright)};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Angle (edge-edge)"), "90.000\u00b0");

    state->active_session().selection = {origin, far};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Distance (vertex-vertex)"), "22.913 mm");  // sqrt(525)

    state->active_session().selection = {top, origin};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Distance (vertex-face)"), "5.000 mm");

    // A face and an edge make no pair row, only the body's.
    state->active_session().selection = {top, SelectionItem::edge(block.bytes(), *along_x)};
    EXPECT_EQ(labels(measure_panel(ConstViewContext{*state})),
              (std::vector<std::string>{"Bounding box", "Volume", "Surface area", "Center of mass"}));
}

TEST(MeasureReport, ReferencePointsAndCoordinateSystems) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    // What the rebuild records for a reference point and a coordinate system.
    const FeatureId point = FeatureId::new_id();
    const FeatureId frame = FeatureId::new_id();
    state->active_session().rebuild_result().feature_results[point].point = Vec3{3, 4, 5};
    state->active_session().rebuild_result().feature_results[frame].frame = CoordinateSystemValue{.origin = {-1, 0, 2}};
    const SelectionItem origin = SelectionItem::vertex(block.bytes(), vertex_at(*state, block, {0, 0, 0}));

    state->active_session().selection = {SelectionItem::feature(point), origin};
    MeasureReport report = measure_panel(ConstViewContext{*state});
    const std::vector<std::string> names = labels(report);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"Reference point X", "Reference point Y", "Reference point Z",
                                        "Distance (point-point)"}));
    EXPECT_EQ(text_of(report, "Reference point Y"), "4.000 mm");
    EXPECT_EQ(text_of(report, "Distance (point-point)"), "7.071 mm");

    state->active_session().selection = {SelectionItem::feature(frame), SelectionItem::feature(point)};
    report = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(text_of(report, "Coordinate origin X"), "-1.000 mm");
    EXPECT_EQ(text_of(report, "Distance (point-point)"), "6.403 mm");  // (4, 4, 3)

    // A feature with a face: point rule applies and the face resolves to nothing.
    state->active_session().selection = {
        SelectionItem::feature(point), SelectionItem::face(block.bytes(), face_with_normal(*state, block, {0, 0, 1}))};
    EXPECT_FALSE(text_of(measure_panel(ConstViewContext{*state}), "Distance (point-point)"));
    EXPECT_FALSE(text_of(measure_panel(ConstViewContext{*state}), "Distance (vertex-face)"));
}

TEST(MeasureReport, VertexToFacesOfAnotherBody) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    const FeatureId cylinder = add_extrusion(part, {sketch::Circle{{-30, 0}, 5}}, 10, false);
    const FeatureId other = add_extrusion(part, rectangle({30, 0}, {40, 10}), 5, false);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    ASSERT_EQ(state->active_session().rebuild_result().bodies.size(), 3u);
    const SelectionItem vertex = SelectionItem::vertex(other.bytes(), vertex_at(*state, other, {30, 10, 5}));

    // The block's right face (x = 20), picked after the vertex: the distance to that face.
    state->active_session().selection = {
        vertex, SelectionItem::face(block.bytes(), face_with_normal(*state, block, {1, 0, 0}))};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Distance (vertex-face)"), "10.000 mm");

    // The cylinder's side: the distance to its surface, (60, 10) from the axis less the radius,
    // not to a plane through some point of it.
    state->active_session().selection = {
        SelectionItem::face(cylinder.bytes(), face_of_kind(*state, cylinder, SurfaceKind::Cylinder)), vertex};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Distance (vertex-face)"),
              fmt::format("{:.3f} mm", std::hypot(60.0, 10.0) - 5.0));
}

TEST(MeasureReport, NoTargetGivesTheWholePartsMass) {
    TempDir dir;
    Document part = new_part_document("Part1");
    add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    add_extrusion(part, rectangle({30, 0}, {40, 10}), 5, false);
    const SketchId sketch = part.sketches.begin()->first;
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);

    // Nothing picked: the box over both bodies, then the whole part, steel at 7.85 g/cm³.
    MeasureReport report = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Bounding box", "Volume", "Surface area", "Mass",
                                                        "Center of mass", "Principal inertia"}));
    EXPECT_EQ(text_of(report, "Bounding box"), "40.000 x 10.000 x 5.000 mm");
    EXPECT_EQ(text_of(report, "Volume"), "1500.000 mm\u00b3");
    EXPECT_EQ(text_of(report, "Mass"), "11.775g");
    ASSERT_TRUE(report.centre_of_mass);
    EXPECT_NEAR((*report.centre_of_mass)[0], (10.0 * 1000 + 35.0 * 500) / 1500, 1e-6);

    // Only a sketch entity picked: no target, the same whole-part rows without the box.
    state->active_session().selection = {SelectionItem::sketch_entity(sketch, SketchEntityId::new_id())};
    report = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(labels(report),
              (std::vector<std::string>{"Volume", "Surface area", "Mass", "Center of mass", "Principal inertia"}));
}

TEST(MeasureReport, PartBoxSpansEveryBodyOfAFeatureThatOwnsSeveral) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId a = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    const FeatureId b = add_extrusion(part, rectangle({30, 0}, {40, 10}), 5, false);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    // Both bodies filed under one feature, as a feature that makes several bodies files them:
    // the per-feature map holds one mesh, the per-body map each.
    PartRebuildResult& result = state->active_session().rebuild_result();
    ASSERT_EQ(result.bodies.size(), 2u);
    for (const BodyEntry& body : result.bodies) result.body_owners[body.key] = a;
    result.meshes_by_feature.erase(b);
    ASSERT_TRUE(result.meshes_by_body.contains(result.bodies[1].key));
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Bounding box"), "40.000 x 10.000 x 5.000 mm");

    // A face of that feature: the box of every body it owns.
    state->active_session().selection = {SelectionItem::face(a.bytes(), face_with_normal(*state, a, {0, 0, 1}))};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Bounding box"), "40.000 x 10.000 x 5.000 mm");
}

TEST(MeasureReport, StaleAndFailingItems) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);

    // A face index past the list adds nothing of its own; the body's rows stay.
    state->active_session().selection = {SelectionItem::face(block.bytes(), 999),
                                         SelectionItem::face(block.bytes(), 0)};
    EXPECT_EQ(labels(measure_panel(ConstViewContext{*state})),
              (std::vector<std::string>{"Bounding box", "Volume", "Surface area", "Center of mass"}));

    // A face of a feature with no result shape: the part's last solid.
    const FeatureId shapeless = FeatureId::new_id();
    state->active_session().rebuild_result().feature_results[shapeless];
    state->active_session().selection = {SelectionItem::face(shapeless.bytes(), 0)};
    EXPECT_EQ(text_of(measure_panel(ConstViewContext{*state}), "Volume"), "1000.000 mm\u00b3");

    // A shape the kernel no longer holds: the message, the rows before it stay.
    state->active_session().rebuild_result().feature_results[shapeless].body = ShapeHandle(987654321);
    const MeasureReport failed = measure_panel(ConstViewContext{*state});
    EXPECT_EQ(labels(failed), (std::vector<std::string>{"Bounding box"}));
    ASSERT_TRUE(failed.message);
    EXPECT_TRUE(failed.message->starts_with("Mass properties unavailable: stale shape handle")) << *failed.message;
}

TEST(MeasureReport, Messages) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    EXPECT_EQ(measure_panel(ConstViewContext{state}).message, std::string(kMeasureNothingYet));
    EXPECT_TRUE(measure_panel(ConstViewContext{state}).rows.empty());

    state.active_session().selection = {SelectionItem::reference_plane(1)};
    EXPECT_EQ(measure_panel(ConstViewContext{state}).message, std::string(kMeasureNothingMeasurable));
}

// ---- the panel ----------------------------------------------------------------------------------

TEST(MeasurePanel, RecomputesOnlyWhenItsInputsChange) {
    TempDir dir;
    Document part = new_part_document("Part1");
    const FeatureId block = add_extrusion(part, rectangle({0, 0}, {20, 10}), 5);
    auto state = cad::test::rebuilt_state(dir.path(), std::move(part));
    ASSERT_TRUE(state);
    const FeatureId point = FeatureId::new_id();
    state->active_session().rebuild_result().feature_results[point].point = Vec3{1, 2, 3};
    TestUi ui;
    auto frame = [&] { ui.frame([&](UiContext& ctx) { assembly_measure_panel(ctx, ViewContext{*state}); }); };

    frame();
    ASSERT_TRUE(view3d_app_state(*state).measure.valid);
    EXPECT_TRUE(ui.access().find_by_label("1000.000 mm\u00b3")) << "the rows are drawn";
    // A frame with the same inputs keeps the stored report, marker and all.
    view3d_app_state(*state).measure.report.rows.push_back({"marker", "", ""});
    frame();
    EXPECT_EQ(view3d_app_state(*state).measure.report.rows.back().label, "marker");

    // Each input change recomputes.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"selection", [&] { state->active_session().selection = {SelectionItem::face(block.bytes(), 0)}; }},
        {"units", [&] { state->active_session().part.units = UnitSystem::Inches; }},
        {"material", [&] { set_part_material(state->active_session().part, material::Aluminum{}); }},
        {"result shape",
         [&] { state->active_session().rebuild_result().feature_results[block].body = ShapeHandle(987654321); }},
        {"reference point moved",
         [&] {
             state->active_session().rebuild_result().feature_results[point].point = Vec3{1, 2, 4};
         }},
    };
    for (const auto& [name, change] : changes) {
        const std::uint64_t before = measure_input_hash(ConstViewContext{*state});
        change();
        EXPECT_NE(measure_input_hash(ConstViewContext{*state}), before) << name;
        view3d_app_state(*state).measure.report.rows.push_back({"marker", "", ""});
        frame();
        EXPECT_NE(view3d_app_state(*state).measure.report.rows.back().label, "marker") << name;
    }
}

TEST(MeasurePanel, DrawsTheMessageOrTheHint) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    ui.frame([&](UiContext& ctx) { assembly_measure_panel(ctx, ViewContext{state}); });
    EXPECT_TRUE(ui.access().find_by_label(kMeasureNothingYet));
    EXPECT_FALSE(ui.access().find_by_label(kMeasureHint));

    // A report with neither rows nor message (as none the part gives) shows the hint.
    view3d_app_state(state).measure.report = {};
    ui.frame([&](UiContext& ctx) { assembly_measure_panel(ctx, ViewContext{state}); });
    EXPECT_TRUE(ui.access().find_by_label(kMeasureHint));
}

TEST(MeasurePanel, ItsSentencesWrapInsideThePanel) {
    // As narrow as the side panel beside the view of a 1440-point window with the Properties panel
    // open: the sentences once ran past its edge and were cut ("…in the current selectio").
    TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    for (const std::string_view text : {kMeasureNothingMeasurable, kMeasureHint}) {
        view3d_app_state(state).measure.report = {};
        if (text == kMeasureNothingMeasurable) view3d_app_state(state).measure.report.message = std::string(text);
        float line = 0, right = 0;
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(200, 400));
            ImGui::Begin("Measure");
            // The report is already valid for these inputs: the frame draws the one set above.
            view3d_app_state(state).measure.hash = measure_input_hash(ConstViewContext{state});
            view3d_app_state(state).measure.valid = true;
            assembly_measure_panel(ctx, ViewContext{state});
            line = ImGui::GetTextLineHeight();
            right = ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowPos().x;
            ImGui::End();
        });
        const AccessNode* node = ui.access().find_by_label(text);
        ASSERT_TRUE(node && node->bounds) << text;
        EXPECT_LE(node->bounds->right, right + 0.5f) << text;
        EXPECT_GT(node->bounds->bottom - node->bounds->top, 1.5f * line) << text << " takes a second line";
    }
}

TEST(MeasurePanel, TheCommandsOpenItBesideTheView) {
    TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui(true, {1440, 900});
    auto panel_shown = [&] {
        bool shown = false;
        ui.frame([&](UiContext& ctx) {
            cad_app_update(app, ctx, window);
            const ImGuiWindow* measure = ImGui::FindWindowByName("Measure");
            shown = measure && measure->Active;
        });
        return shown;
    };
    EXPECT_FALSE(panel_shown());

    execute_app_command(app.state, AppCommand(CommandKind::ToggleMeasure));
    EXPECT_TRUE(app.state.measure_tool_active);
    EXPECT_TRUE(panel_shown());
    EXPECT_TRUE(ui.access().find_by_label(kMeasureNothingYet));

    execute_app_command(app.state, AppCommand(CommandKind::ToggleMeasure));
    EXPECT_FALSE(panel_shown());

    // Mass Properties drops the selection, so the panel weighs the whole part.
    app.state.active_session().selection = {SelectionItem::reference_plane(0)};
    execute_app_command(app.state, AppCommand(CommandKind::ShowMassProperties));
    EXPECT_TRUE(app.state.active_session().selection.empty());
    EXPECT_TRUE(app.state.measure_tool_active);
    EXPECT_TRUE(panel_shown());
}

}  // namespace
}  // namespace cad::ui
