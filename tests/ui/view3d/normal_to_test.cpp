// Normal To and the named views. The status texts of every outcome (3D sketch, sketch mode, an
// empty or double selection, kinds it refuses, a curved face picked elsewhere than the view);
// the standard planes look from +Z, +X and -Y with their up vectors; a planar face of a rebuilt
// block (real kernel) turns the view orthographic along its normal, a curved face of a rebuilt
// cylinder along the normal of the last click on that very face; the camera changes only on
// success. Named views restore, refuse an invalid pose, and delete as one undo step.
#include "ui/view3d/normal_to.h"

#include <gtest/gtest.h>

#include <tuple>

#include "app_fixture.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;
using cad::operator-;
using cad::operator*;

// Several refusals share this text: no selection, two items, a kind that gives no plane, an id
// that resolves to nothing, and a face index the body does not have. The checks compare it
// verbatim, so a new wording in the code has to be repeated here.
constexpr std::string_view kSelectOne = "Select one planar face, reference plane, or sketch for Normal To";

// Checks each component by itself, so a failure names the axis by index. The tolerance absorbs the
// rounding left by normalizing the eye offset. EXPECT rather than ASSERT lets the remaining axes
// and the caller's later checks still run.
void expect_near(const Vec3& a, const Vec3& b, const char* what) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " [" << i << "]";
}

// The rows also fix the order of the checks. The 3D sketch row selects a reference plane, which
// would be accepted in part mode, yet it gets the message of the mode; sketch mode with nothing
// selected reports the missing sketch plane and not the general request to select something.
TEST(NormalTo, StatusTextsOfTheRefusals) {
    TempDir dir;
    struct Case {
        const char* name;
        EditorMode mode;
        std::vector<SelectionItem> selection;
        std::string_view status;
    } cases[] = {
        {"3D sketch",
         EditorMode::Sketch3d,
         {SelectionItem::reference_plane(0)},
         "Normal To is not available while editing a 3D sketch"},
        {"sketch mode, no active sketch", EditorMode::Sketch, {}, "Cannot resolve the active sketch plane"},
        {"nothing selected", EditorMode::Part, {}, kSelectOne},
        {"two items",
         EditorMode::Part,
         {SelectionItem::reference_plane(0), SelectionItem::reference_plane(1)},
         kSelectOne},
        {"an edge", EditorMode::Part, {SelectionItem::edge(InstanceKey{}, 3)}, kSelectOne},
        {"a body", EditorMode::Part, {SelectionItem::body(BodyId::new_id())}, kSelectOne},
        {"a missing sketch", EditorMode::Part, {SelectionItem::sketch(SketchId::new_id())}, kSelectOne},
        {"a feature that is no plane", EditorMode::Part, {SelectionItem::feature(FeatureId::new_id())}, kSelectOne},
        {"a face without topology", EditorMode::Part, {SelectionItem::face(InstanceKey{7}, 0)}, kSelectOne},
    };
    for (const Case& c : cases) {
        // Each row starts from its own state, so a status text or camera left by the row before
        // cannot satisfy this one.
        AppState state = test::test_app_state(dir);
        // The mode is set directly and no active sketch is given with it; the sketch mode row
        // depends on that.
        state.active_session().editor_mode = c.mode;
        state.active_session().selection = c.selection;
        EXPECT_FALSE(normal_to_selection(ViewContext{state})) << c.name;
        EXPECT_EQ(state.status_text, c.status) << c.name;
        // The whole camera is compared, so a refusal that altered just the projection or the
        // target would fail too.
        EXPECT_EQ(state.active_session().camera, default_camera()) << c.name;
    }
}

// Direction and up vector together fix what points right on the screen. For plane 2 the eye is at
// -Y and looks along +Y with +Z up, so +X points right; for plane 1 it looks along -X with +Z up,
// so +Y points right.
TEST(NormalTo, StandardPlanesLookFromTheirNormals) {
    TempDir dir;
    struct Case {
        std::uint8_t plane;
        Vec3 from, up;
    } cases[] = {
        {0, {0, 0, 1}, {0, 1, 0}},
        {1, {1, 0, 0}, {0, 0, 1}},
        {2, {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        AppState state = test::test_app_state(dir);
        // A precondition: had the camera started orthographic, the projection check below would
        // pass without the command doing anything.
        ASSERT_EQ(state.active_session().camera.projection, Projection::Perspective);
        state.active_session().selection = {SelectionItem::reference_plane(c.plane)};
        // The cast makes a failure print the plane as a number; an unsigned 8-bit value would be
        // streamed as a character.
        EXPECT_TRUE(normal_to_selection(ViewContext{state})) << int(c.plane);
        EXPECT_EQ(state.status_text, "View normal to selection");
        EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic)
            << "perspective turns orthographic";
        // Normalizing drops the eye's distance, so just the viewing direction is tested and not
        // how far away the camera ends up.
        expect_near(normalized(camera_eye(state.active_session().camera) - state.active_session().camera.target),
                    c.from, "from");
        expect_near(camera_basis(state.active_session().camera).up, c.up, "up");
        EXPECT_EQ(state.active_session().camera.target, (Vec3{0, 0, 0}));
    }
}

TEST(NormalTo, SketchesAndFacesOfARebuiltBlock) {
    TempDir dir;
    Document part = new_part_document("Part1");
    // The corners and the depth give a box of 120 by 80 by 40. Its base lies at z = 0, which puts
    // the top face at z = 40, the height expected of the camera target below.
    const FeatureId block = cad::test::add_block(part, {-60, -40}, {60, 40}, 40);
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    const auto& outcome = state.active_session().rebuild_result().feature_results.at(block);
    ASSERT_TRUE(outcome.topology);

    // The top face of the block: planar, normal +Z.
    std::optional<std::uint32_t> top;
    // The kernel decides the order of the faces, so the index is looked up by normal instead of
    // being written down. On this box the top face has normal z = 1, the sides 0 and the bottom
    // -1, so one face passes the 0.99 limit.
    for (std::uint32_t i = 0; i < outcome.topology->faces.size(); ++i) {
        const FaceInfo& f = outcome.topology->faces[i];
        if (f.surface == SurfaceKind::Plane && f.normal[2] > 0.99) top = i;
    }
    ASSERT_TRUE(top);
    // A face of a part's body is addressed by the bytes of the feature that made the body,
    // together with its index in that feature's topology.
    state.active_session().selection = {SelectionItem::face(block.bytes(), *top)};
    ASSERT_TRUE(normal_to_selection(ViewContext{state}));
    EXPECT_EQ(state.status_text, "View normal to selection");
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    expect_near(normalized(camera_eye(state.active_session().camera) - state.active_session().camera.target), {0, 0, 1},
                "along +Z");
    // Only the height is checked: the target must lie in the plane of the face, while its place
    // within the face is left open.
    EXPECT_NEAR(state.active_session().camera.target[2], 40, 1e-6);

    // A face index the body does not have.
    state.active_session().selection = {SelectionItem::face(block.bytes(), 999)};
    // The key is valid here and the index alone is wrong, unlike the table row above, whose key
    // belongs to no body at all.
    EXPECT_FALSE(normal_to_selection(ViewContext{state}));
    EXPECT_EQ(state.status_text, kSelectOne);

    // The block's sketch, selected in part mode and as the active sketch in sketch mode.
    const SketchId sketch = state.active_session().part.sketches.begin()->first;
    // The face above already left the camera looking from +Z. Without this reset the direction
    // check would pass even if selecting the sketch turned nothing.
    state.active_session().camera = default_camera();
    state.active_session().selection = {SelectionItem::sketch(sketch)};
    EXPECT_TRUE(normal_to_selection(ViewContext{state}));
    expect_near(normalized(camera_eye(state.active_session().camera) - state.active_session().camera.target), {0, 0, 1},
                "sketch on the top plane");
    state.active_session().camera = default_camera();
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sketch;
    // With the selection empty, the plane can come only from the active sketch; the different
    // status text confirms that this path was taken.
    state.active_session().selection.clear();
    EXPECT_TRUE(normal_to_selection(ViewContext{state}));
    EXPECT_EQ(state.status_text, "View normal to active sketch");
}

// A cylinder's side has a different normal at each point, so the selected face alone does not give
// a direction. The command needs the last click, and accepts it only when both key and index are
// those of the selected face.
TEST(NormalTo, CurvedFaceTurnsOnlyToTheClickOnIt) {
    TempDir dir;
    Document part = new_part_document("Part1");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Circle{{0, 0}, 20}});
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(
        id,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = id;
    boss.distance = 30;
    const FeatureId cylinder = insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(rebuilt);
    const auto& faces = rebuilt->active_session().rebuild_result().feature_results.at(cylinder).topology->faces;
    const auto curved =
        std::find_if(faces.begin(), faces.end(), [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    ASSERT_NE(curved, faces.end());
    // The position in the topology's face list is the index that selections and picks use for the
    // face.
    const auto curved_index = static_cast<std::uint32_t>(curved - faces.begin());
    rebuilt->active_session().selection = {SelectionItem::face(cylinder.bytes(), curved_index)};
    const Camera before = rebuilt->active_session().camera;
    // No face click has been recorded yet, so even a correctly selected face is refused.
    EXPECT_FALSE(normal_to_selection(ViewContext{*rebuilt}));
    EXPECT_EQ(rebuilt->status_text, "Click the curved face directly, then press Space for Normal To");
    EXPECT_EQ(rebuilt->active_session().camera, before);

    // A click that hit another face (or another body) does not stand in for this one.
    PickHit hit{.normal = Vec3{1, 0, 0}, .key = cylinder.bytes(), .t = 50, .point = {20, 0, 15}, .index = curved_index};
    // Each row changes one half of the face's identity and keeps the other, so comparing the key
    // alone or the index alone would let one of them through. The index plus one need not exist as
    // a face; it only has to differ.
    for (const auto& [what, key, index] : {std::tuple{"another face", cylinder.bytes(), curved_index + 1},
                                           std::tuple{"another body", FeatureId::new_id().bytes(), curved_index}}) {
        PickHit other = hit;
        other.key = key;
        other.index = index;
        rebuilt->active_session().last_face_pick = other;
        EXPECT_FALSE(normal_to_selection(ViewContext{*rebuilt})) << what;
        EXPECT_EQ(rebuilt->status_text, "Click the curved face directly, then press Space for Normal To") << what;
        EXPECT_EQ(rebuilt->active_session().camera, before) << what;
    }

    // The click on the face itself gives the point and normal to look along.
    rebuilt->active_session().last_face_pick = hit;
    EXPECT_TRUE(normal_to_selection(ViewContext{*rebuilt}));
    EXPECT_EQ(rebuilt->status_text, "View normal to selection");
    // The camera aims at the clicked point itself, not at the cylinder's axis or the middle of its
    // face.
    expect_near(rebuilt->active_session().camera.target, {20, 0, 15}, "looks at the hit point");
    expect_near(normalized(camera_eye(rebuilt->active_session().camera) - rebuilt->active_session().camera.target),
                {1, 0, 0}, "along the hit normal");
    EXPECT_EQ(rebuilt->active_session().camera.projection, Projection::Orthographic);
}

TEST(NamedViews, RestoreRefuseAndDeleteAsOneUndoStep) {
    TempDir dir;
    AppState state = test::test_app_state(dir);
    // The views are written straight into the map, which records no undo step; the count of one
    // checked further down therefore belongs to the deletion alone.
    state.active_session().part.named_views["B side"] =
        NamedView{{1, 2, 3}, {1, 2, 103}, {0, 1, 0}, NamedViewProjection::Orthographic, 0.5};
    // Target and eye coincide, so there is no direction to look along and the pose cannot be
    // restored.
    state.active_session().part.named_views["A broken"] =
        NamedView{{5, 5, 5}, {5, 5, 5}, {0, 0, 1}, NamedViewProjection::Perspective, 0.5};
    EXPECT_EQ(named_view_names(state.active_session()), (std::vector<std::string>{"A broken", "B side"}));

    // Positions follow the order of the names, not of insertion: "A broken" is 0 and "B side" is
    // 1. The restored distance is that from target to eye, here 103 - 3 = 100 along z.
    EXPECT_TRUE(apply_named_view(ViewContext{state}, 1));
    EXPECT_EQ(state.status_text, "Restored named view 'B side'");
    EXPECT_EQ(state.active_session().camera.target, (Vec3{1, 2, 3}));
    EXPECT_DOUBLE_EQ(state.active_session().camera.distance, 100);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);
    EXPECT_DOUBLE_EQ(state.active_session().camera.fov_y, 0.5);

    const Camera before = state.active_session().camera;
    EXPECT_FALSE(apply_named_view(ViewContext{state}, 0));
    EXPECT_EQ(state.status_text, "Named view 'A broken' contains an invalid camera pose");
    EXPECT_EQ(state.active_session().camera, before);

    // A known text is put in place first, so that an outcome which writes no status can be told
    // from one that does. Position 2 is one past the last view.
    state.status_text = "Ready";
    EXPECT_FALSE(apply_named_view(ViewContext{state}, 2));
    EXPECT_FALSE(apply_named_view_by_name(ViewContext{state}, "nope"));
    EXPECT_EQ(state.status_text, "Ready") << "an unknown view says nothing";

    EXPECT_TRUE(delete_named_view(ViewContext{state}, 1));
    EXPECT_EQ(state.status_text, "Deleted named view 'B side'");
    EXPECT_FALSE(state.active_session().part.named_views.contains("B side"));
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete named view 'B side'");
    // Undo brings the view back under its old name, which shows that the recorded step covers the
    // named views of the part.
    ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
    EXPECT_TRUE(state.active_session().part.named_views.contains("B side"));
    // A position past the end is refused instead of reaching into the map.
    EXPECT_FALSE(delete_named_view(ViewContext{state}, 5));
}

}  // namespace
}  // namespace cad::ui
