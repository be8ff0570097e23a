// What the view of an assembly draws over its components:
// - the clearance: the line between the two closest points, a dot at each end, the distance in
//   the display unit with three decimals beside the middle; nothing for a segment that does not
//   project, nothing outside assembly mode or without a result;
// - the mate markers: the point entities picked for the mate in the editor, placed by their
//   component (A, B, A2, B2), a dot in a ring each; none for an entity without a point, one the
//   list lacks, a component the assembly lacks, a closed editor or the kinds that pick otherwise;
// - the vertex under the pointer while the editor picks: its world point from the drawn instance
//   (its listed vertex points, else its mesh positions, placed), a light dot in a ring.
#include "ui/assembly/assembly_overlays.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/view3d/core/pick_candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "app_fixture.h"
#include "cad_core/mat4.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"

namespace cad::ui {
namespace {

using R = RecordingPainter;
// The view starts at (0, 0), so its middle is pixel (200, 100), the point where top_camera() puts
// the world origin. The pixel numbers expected below all start from there.
const Rect kOverlayView{{0, 0}, {400, 200}};
constexpr Color32 kYellow = Color32::opaque(255, 210, 60);

// 2 mm per pixel looking down on the origin: world (x, y) is pixel (200 + x / 2, 100 - y / 2).
Camera top_camera() { return cad::test::two_mm_top_view({0, 0, 0}); }

// The distance is computed from the two points, so the label and the drawn line cannot disagree in
// these tests. The component ids are fresh and belong to no assembly: the overlay is drawn from
// the points alone.
ClearanceMeasurement gap(Vec3 a, Vec3 b) { return {ComponentId::new_id(), ComponentId::new_id(), norm(b - a), a, b}; }

TEST(ClearanceOverlay, LineDotsAndTheDistanceBesideTheMiddle) {
    R painter;
    paint_clearance_overlay(painter, top_camera(), kOverlayView, gap({-40, 0, 0}, {20, 80, 0}),
                            UnitSystem::Millimeters);
    const auto lines = painter.all<R::Line>();
    // A failed ASSERT leaves the test here, so lines[0] below is not read from an empty list.
    ASSERT_EQ(lines.size(), 1u);
    // The ends go through the camera's mapping: (-40, 0) gives 200 - 20 = 180 and 100 - 0 = 100,
    // while (20, 80) gives 200 + 10 = 210 and 100 - 40 = 60.
    EXPECT_NEAR(lines[0].a.x, 180, 1e-3);
    EXPECT_NEAR(lines[0].a.y, 100, 1e-3);
    EXPECT_NEAR(lines[0].b.x, 210, 1e-3);
    EXPECT_NEAR(lines[0].b.y, 60, 1e-3);
    EXPECT_EQ(lines[0].stroke.width, 2.0f);
    EXPECT_EQ(lines[0].stroke.color, kYellow);
    const auto dots = painter.all<R::CircleFilled>();
    ASSERT_EQ(dots.size(), 2u);
    for (const auto& dot : dots) {
        EXPECT_EQ(dot.radius, 5.0f);
        EXPECT_EQ(dot.fill, kYellow);
    }
    const auto texts = painter.all<R::Text>();
    ASSERT_EQ(texts.size(), 1u);
    // The points are 60 mm apart in x and 80 mm in y, and sqrt(3600 + 6400) = 100.
    EXPECT_EQ(texts[0].text, "100.000 mm");
    // The middle of the line is ((180 + 210) / 2, (100 + 60) / 2) = (195, 80). The label sits 8
    // pixels to the right and 8 up, since pixel y grows downwards.
    EXPECT_NEAR(texts[0].pos.x, 195 + 8, 1e-3);
    EXPECT_NEAR(texts[0].pos.y, 80 - 8, 1e-3);
    EXPECT_EQ(texts[0].font.size, 12.5f);
}

TEST(ClearanceOverlay, TheLabelIsInTheDisplayUnit) {
    // The length goes in as millimetres whatever the display unit: 25.4 / 25.4 is 1.000 in and
    // 1500 / 1000 is 1.500 m. The first case checks the rounding, 12.3456 to 12.346, and the zero
    // that the three decimals and the unit stay for touching bodies.
    const struct {
        double mm;
        UnitSystem units;
        const char* text;
    } cases[] = {
        {12.3456, UnitSystem::Millimeters, "12.346 mm"},
        {25.4, UnitSystem::Inches, "1.000 in"},
        {0.0, UnitSystem::Centimeters, "0.000 cm"},
        {1500, UnitSystem::Meters, "1.500 m"},
    };
    for (const auto& c : cases) EXPECT_EQ(clearance_label(c.mm, c.units), c.text);
}

TEST(ClearanceOverlay, APointBehindTheEyePaintsNothing) {
    R painter;
    Camera camera = default_camera();
    camera.projection = Projection::Perspective;
    // This is the camera's target mirrored through the eye: as far behind the eye as the target
    // lies in front of it. Perspective is set above because such a point has no image in that
    // projection.
    const Vec3 behind = camera_eye(camera) + (camera_eye(camera) - camera.target);
    paint_clearance_overlay(painter, camera, kOverlayView, gap({0, 0, 0}, behind), UnitSystem::Millimeters);
    // One end that does not project drops the whole overlay; no lone dot or label is left for the
    // other end.
    EXPECT_TRUE(painter.commands().empty());
}

class AssemblyClearance : public cad::test::TempDirTest {
protected:
    // The state is built over the temporary directory of the base fixture, anew for each test.
    void SetUp() override { state = test::test_app_state(dir); }
    AppState state;
};

TEST_F(AssemblyClearance, PaintedInAnAssemblyWhileAResultIsHeld) {
    state.active_session().camera = top_camera();
    R painter;
    state.active_session().editor_mode = EditorMode::Assembly;
    paint_assembly_overlays(painter, state.active_session(), kOverlayView);
    EXPECT_TRUE(painter.commands().empty()) << "no result yet";

    // The result is kept in the tab state of the session, which is where paint_assembly_overlays
    // finds it; nothing is passed in for it.
    assembly_tab_state(state.active_session()).clearance_result = gap({0, 0, 0}, {10, 0, 0});
    paint_assembly_overlays(painter, state.active_session(), kOverlayView);
    EXPECT_EQ(painter.all<R::Line>().size(), 1u);

    // The painter keeps adding to its record. Without this the line painted above would still be
    // there and the emptiness check below would fail.
    painter.clear();
    // The result is still held, so the mode alone must stop the drawing.
    state.active_session().editor_mode = EditorMode::Part;
    paint_assembly_overlays(painter, state.active_session(), kOverlayView);
    EXPECT_TRUE(painter.commands().empty()) << "a part tab shows no clearance";
}

// Builds one entry of a component's entity list. Passing nullopt as the point stands for an
// entity, such as a plane, that has no position to mark.
MateEntityGeometry listed(MateEntityKind kind, std::string signature, std::optional<Vec3> point) {
    MateEntityGeometry e;
    e.kind = kind;
    e.signature = std::move(signature);
    e.point = point;
    return e;
}

TEST(MateMarkers, PickedPointEntitiesPlacedByTheirComponents) {
    AssemblyDoc assembly = new_assembly_document("Rig");
    const ComponentId a = new_component_instance(assembly, "A", RelativePath{"a.cadpart"});
    const ComponentId b = new_component_instance(assembly, "B", RelativePath{"b.cadpart"});
    // Both components are moved without being turned, so a world position is the listed point plus
    // the translation.
    find_component(assembly, a)->transform.translation = {10, 0, 0};
    find_component(assembly, b)->transform.translation = {0, 0, 50};
    // The points are listed in their component's own coordinates and become world positions only
    // through that component's transform.
    const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>> candidates{
        {a, {listed(MateEntityKind::Point, "v1", Vec3{1, 2, 3}), listed(MateEntityKind::Plane, "f1", std::nullopt)}},
        {b, {listed(MateEntityKind::Point, "v7", Vec3{0, 0, 0})}},
    };
    MateEditorState editor;
    editor.open = true;
    editor.component_a = a;
    editor.entity_a = EntityRef{MateEntityKind::Point, "v1"};
    editor.component_b = b;
    editor.entity_b = EntityRef{MateEntityKind::Point, "v7"};
    editor.entity_a2 = EntityRef{MateEntityKind::Plane, "f1"};  // a plane has no point
    // The A pick comes before the B pick: v1 is (1, 2, 3) + (10, 0, 0) = (11, 2, 3) and v7 is the
    // origin moved to (0, 0, 50). The plane f1 is in the list but adds no third point.
    EXPECT_EQ(picked_mate_points(assembly, editor, candidates), (std::vector<Vec3>{{11, 2, 3}, {0, 0, 50}}));

    // Entity by entity.
    EXPECT_EQ(mate_point_world_position(assembly, candidates.at(a), a, {MateEntityKind::Point, "v9"}), std::nullopt);
    EXPECT_EQ(mate_point_world_position(assembly, candidates.at(a), a, {MateEntityKind::Plane, "v1"}), std::nullopt)
        << "the kind is part of the key";
    // The list does hold v1, so it is the unknown component that leaves the point without a place.
    EXPECT_EQ(
        mate_point_world_position(assembly, candidates.at(a), ComponentId::new_id(), {MateEntityKind::Point, "v1"}),
        std::nullopt);

    // Copied while the editor is still open, so the kind is the one difference that can empty the
    // result.
    MateEditorState width = editor;
    width.kind = mate_kind::Width{};
    EXPECT_TRUE(picked_mate_points(assembly, width, candidates).empty());
    // The editor itself kept its first kind and picks; closing it is enough to hide the markers.
    editor.open = false;
    EXPECT_TRUE(picked_mate_points(assembly, editor, candidates).empty());
}

TEST(MateMarkers, ADotInARingAtEachProjectedPoint) {
    R painter;
    paint_mate_markers(painter, top_camera(), kOverlayView, {{0, 0, 0}, {40, -20, 0}});
    const auto dots = painter.all<R::CircleFilled>();
    const auto rings = painter.all<R::CircleStroke>();
    ASSERT_EQ(dots.size(), 2u);
    ASSERT_EQ(rings.size(), 2u);
    // (40, -20) lands at 200 + 20 = 220 and 100 + 10 = 110: a negative world y is lower on the
    // screen.
    EXPECT_NEAR(dots[1].center.x, 220, 1e-3);
    EXPECT_NEAR(dots[1].center.y, 110, 1e-3);
    EXPECT_EQ(dots[0].radius, 5.0f);
    EXPECT_EQ(dots[0].fill, Color32::opaque(242, 140, 25));
    EXPECT_EQ(rings[0].radius, 7.0f);
    EXPECT_EQ(rings[0].stroke.width, 1.5f);
    EXPECT_EQ(rings[0].stroke.color, Color32::opaque(240, 244, 250));
}

// Mesh positions and listed vertices are given apart, so a test can tell from the result which of
// the two a pick was read from.
SceneInstance instance_at(InstanceKey key, Vec3 offset, std::vector<Vec3f> mesh_points, std::vector<Vec3f> vertices) {
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions = std::move(mesh_points);
    SceneInstance instance;
    instance.mesh = std::move(mesh);
    // An empty argument still makes a list, one without entries, rather than a null pointer.
    // Falling back to the mesh therefore has to depend on the list being empty too.
    instance.vertex_points = std::make_shared<const std::vector<Vec3f>>(std::move(vertices));
    instance.key = key;
    instance.placement = translation_matrix(offset);
    return instance;
}

TEST(HoveredMateVertex, TheVertexPickIsPlacedByItsInstance) {
    const InstanceKey a = ComponentId::new_id().bytes();
    const InstanceKey b = ComponentId::new_id().bytes();
    const std::vector<SceneInstance> instances{
        instance_at(a, {100, 0, 0}, {{1, 1, 1}, {2, 2, 2}}, {}),          // no vertex list: the mesh's points
        instance_at(b, {0, 0, 10}, {{9, 9, 9}}, {{0, 0, 0}, {5, 0, 0}}),  // corners listed
    };
    const auto vertex = [](InstanceKey key, std::uint32_t index) {
        return PickTarget{PickTargetKind::Vertex, index, key};
    };
    // Index 1 of the mesh positions is (2, 2, 2), moved by (100, 0, 0).
    EXPECT_EQ(picked_vertex_world_point(instances, vertex(a, 1)), (Vec3{102, 2, 2}));
    // Index 1 is read from the listed corners, (5, 0, 0), and moved by (0, 0, 10). The mesh has a
    // single position, so the index would not even exist there.
    EXPECT_EQ(picked_vertex_world_point(instances, vertex(b, 1)), (Vec3{5, 0, 10}));
    EXPECT_EQ(picked_vertex_world_point(instances, vertex(b, 2)), std::nullopt) << "beyond the listed corners";
    EXPECT_EQ(picked_vertex_world_point(instances, vertex(ComponentId::new_id().bytes(), 0)), std::nullopt);
    // The instance exists and index 0 is in range; the pick's kind alone rules it out.
    EXPECT_EQ(picked_vertex_world_point(instances, PickTarget{PickTargetKind::Edge, 0, a}), std::nullopt);
}

class HoveredVertexPaint : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        state = test::test_app_state(dir);
        state.active_session().camera = top_camera();
        state.active_session().editor_mode = EditorMode::Assembly;
    }
    AppState state;
    // Passed to the painter as an argument, not stored in the session. It projects to pixel (220,
    // 110).
    const std::optional<Vec3> hovered = Vec3{40, -20, 0};
};

TEST_F(HoveredVertexPaint, MarkedWhileTheEditorPicksEntitiesOnly) {
    R painter;
    paint_assembly_overlays(painter, state.active_session(), kOverlayView, hovered);
    EXPECT_TRUE(painter.commands().empty()) << "the editor is closed";

    assembly_tab_state(state.active_session()).mate_editor.open = true;
    paint_assembly_overlays(painter, state.active_session(), kOverlayView, hovered);
    const auto dots = painter.all<R::CircleFilled>();
    const auto rings = painter.all<R::CircleStroke>();
    // The editor is open but holds no picked entity, so no mate marker is drawn and the single dot
    // and ring belong to the hovered vertex.
    ASSERT_EQ(dots.size(), 1u);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(dots[0].center.x, 220, 1e-3);
    EXPECT_NEAR(dots[0].center.y, 110, 1e-3);
    EXPECT_EQ(dots[0].radius, 4.0f);
    EXPECT_EQ(dots[0].fill, Color32::opaque(255, 191, 114));
    EXPECT_EQ(rings[0].radius, 7.0f);
    EXPECT_EQ(rings[0].stroke.width, 2.0f);
    EXPECT_EQ(rings[0].stroke.color, Color32::opaque(255, 191, 114));

    painter.clear();
    // The editor stays open and the same point is passed; only the kind of mate changes.
    assembly_tab_state(state.active_session()).mate_editor.kind = mate_kind::Lock{};
    paint_assembly_overlays(painter, state.active_session(), kOverlayView, hovered);
    EXPECT_TRUE(painter.commands().empty()) << "a Lock mate picks no entities";
}

}  // namespace
}  // namespace cad::ui
