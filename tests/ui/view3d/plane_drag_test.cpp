// The offset plane made by a Ctrl-drag in the view:
// - the drag's status texts, the rounding to hundredths and the 0.5 mm minimum on release, the
//   ReferencePlane feature it records as one undo step, and Escape's cancel;
// - plane references resolved for the view: standard planes, offsets, a planar face of a rebuilt
//   block, and none for a curved face or one no result lists;
// - the planar face under the pointer, and where a drag starts: a selected plane before the face,
//   nothing over empty space without a shown plane;
// - frame by frame over a block rebuilt by the real kernel: a Ctrl-drag up from the top face
//   makes "Plane1" 40 mm + the dragged offset up, a drag without Ctrl makes nothing.
#include "ui/view3d/plane_drag.h"
#include "ui/view3d/core/view_drag_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app_fixture.h"
#include "document/undo.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;
using cad::operator-;

// Looking at the origin from -Y, 45 degrees up, in parallel projection: 2 mm per pixel in a
// 400 x 200 view; screen up is (0, 1, 1) / sqrt 2.
Camera oblique_camera() {
    Camera c = default_camera();
    c.yaw = -std::numbers::pi / 2;
    c.pitch = std::numbers::pi / 4;
    c.projection = Projection::Orthographic;
    c.fov_y = 2 * std::atan(0.5);
    c.distance = 400;
    return c;
}
constexpr Pos2 kViewSize{400, 200};

class PlaneDragState_ : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
    PlaneRefPick top{plane_ref::Reference{RefPlane::XY}, Plane{}};
};

TEST_F(PlaneDragState_, StatusTextsAndRelease) {
    begin_plane_drag(ViewContext{state}, top);
    EXPECT_EQ(state.status_text, "Drag to place the new plane \u2014 release to create, Esc to cancel");
    new_plane_status(ViewContext{state}, 12.46);
    EXPECT_EQ(state.status_text, "New plane at +12.5 mm \u2014 release to create");
    new_plane_status(ViewContext{state}, -3.0);
    EXPECT_EQ(state.status_text, "New plane at -3.0 mm \u2014 release to create");
    EXPECT_TRUE(cancel_plane_drag(ViewContext{state}));
    EXPECT_EQ(state.status_text, "Plane drag cancelled");
    EXPECT_FALSE(view3d_live_tab(state).plane_drag);
    EXPECT_FALSE(cancel_plane_drag(ViewContext{state})) << "nothing left to cancel";
    new_plane_status(ViewContext{state}, 5.0);
    EXPECT_EQ(state.status_text, "Plane drag cancelled") << "no drag, no status";

    struct Case {
        double offset;
        std::optional<double> created;
    } cases[] = {{0.49, std::nullopt}, {-0.494, std::nullopt}, {-0.5, -0.5},
                 {0.495, 0.5},         {12.125, 12.13},        {-7.3333, -7.33}};
    std::size_t planes = 0;
    for (const Case& c : cases) {
        begin_plane_drag(ViewContext{state}, top);
        new_plane_status(ViewContext{state}, c.offset);
        const std::size_t steps = state.active_session().part_history().undo_entries.size();
        finish_plane_drag(state);
        EXPECT_FALSE(view3d_live_tab(state).plane_drag);
        if (!c.created) {
            EXPECT_EQ(state.status_text, "Plane drag released without an offset \u2014 nothing created") << c.offset;
            EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps) << c.offset;
            continue;
        }
        ++planes;
        ASSERT_EQ(state.active_session().part.features.size(), planes) << c.offset;
        const FeatureNode& node = state.active_session().part.features.back();
        const std::string name = "Plane" + std::to_string(planes);
        EXPECT_EQ(node.name, name);
        EXPECT_EQ(state.status_text, name + " created \u2014 New Sketch on it is in its properties panel");
        ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add feature");
        EXPECT_TRUE(state.active_session().rebuild_pending);
        const auto* plane = std::get_if<ReferencePlane>(&node.def);
        ASSERT_TRUE(plane);
        const auto* offset = std::get_if<plane_ref::Offset>(&plane->plane);
        ASSERT_TRUE(offset);
        EXPECT_DOUBLE_EQ(offset->distance, *c.created);
        EXPECT_EQ(*offset->base, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    }
    finish_plane_drag(state);
    EXPECT_EQ(state.active_session().part.features.size(), planes) << "a release without a drag makes nothing";
}

TEST_F(PlaneDragState_, DragPreviewAndLabel) {
    PlaneDragState drag{plane_ref::Reference{RefPlane::YZ}, Plane{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 25.4};
    EXPECT_EQ(plane_drag_preview(drag).origin, (Vec3{25.4, 0, 0}));
    EXPECT_EQ(plane_drag_label(25.4, UnitSystem::Inches), "1.0 in");
    EXPECT_EQ(plane_drag_label(-12.25, UnitSystem::Millimeters), "-12.2 mm");
    EXPECT_EQ(plane_drag_label(1500, UnitSystem::Meters), "1.5 m");
}

// ---- over a block rebuilt by the real kernel --------------------------------------------------------

// The block is 120 x 80 x 40 mm on the Top plane, centred on the Z axis.
class RebuiltBlock : public cad::test::TempDirTest {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {-60, -40}, {60, 40}, 40);
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        state->active_session().camera = oblique_camera();
        instances = part_viewport_scene(ConstViewContext{*state}).instances;
        ASSERT_FALSE(instances.empty());
    }
    // The index of the block's face whose normal is `normal`.
    std::uint32_t face_with_normal(const Vec3& normal) const {
        const auto& faces = state->active_session().rebuild_result().feature_results.at(block).topology->faces;
        for (std::uint32_t i = 0; i < faces.size(); ++i)
            if (norm(faces[i].normal - normal) < 1e-9) return i;
        ADD_FAILURE() << "no such face";
        return 0;
    }
    PlaneRef face_ref(std::uint32_t index) const {
        const FaceInfo& f = state->active_session().rebuild_result().feature_results.at(block).topology->faces[index];
        return plane_ref::Face{GeometryRef{block, TopoKind::Face, TopoHint{f.centroid, f.normal, f.area, index}}};
    }
    // The pixel over a world point.
    Pos2 pixel(const Vec3& p) const {
        const auto s = camera_world_to_screen(state->active_session().camera, p, kViewSize.x, kViewSize.y);
        EXPECT_TRUE(s);
        return s ? Pos2{static_cast<float>((*s)[0]), static_cast<float>((*s)[1])} : Pos2{};
    }

    FeatureId block;
    std::optional<AppState> state;
    std::vector<SceneInstance> instances;
};

TEST_F(RebuiltBlock, ResolvesPlaneReferences) {
    struct Case {
        const char* what;
        PlaneRef ref;
        std::optional<Vec3> origin, normal;
    };
    const std::uint32_t top = face_with_normal({0, 0, 1});
    const Case cases[] = {
        {"the Right plane", plane_ref::Reference{RefPlane::YZ}, Vec3{0, 0, 0}, Vec3{1, 0, 0}},
        {"the Front plane", plane_ref::Reference{RefPlane::XZ}, Vec3{0, 0, 0}, Vec3{0, -1, 0}},
        {"the top face", face_ref(top), Vec3{0, 0, 40}, Vec3{0, 0, 1}},
        {"5 mm under the top face", plane_ref::Offset{face_ref(top), -5.0}, Vec3{0, 0, 35}, Vec3{0, 0, 1}},
        {"the right face", face_ref(face_with_normal({1, 0, 0})), Vec3{60, 0, 20}, Vec3{1, 0, 0}},
        {"a face of a feature without a result",
         plane_ref::Face{GeometryRef{FeatureId::new_id(), TopoKind::Face, TopoHint{}}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto plane = resolve_ui_plane_ref(state->active_session(), c.ref);
        ASSERT_EQ(plane.has_value(), c.origin.has_value()) << c.what;
        if (!plane) continue;
        EXPECT_LT(norm(plane->origin - *c.origin), 1e-9) << c.what;
        EXPECT_LT(norm(plane->normal() - *c.normal), 1e-9) << c.what;
        EXPECT_NEAR(dot(plane->x_axis, plane->y_axis), 0.0, 1e-12) << c.what;
        EXPECT_NEAR(norm(plane->x_axis), 1.0, 1e-12) << c.what;
    }
    // The right face's normal is world X: its x axis comes from world Y instead.
    const auto right = resolve_ui_plane_ref(state->active_session(), face_ref(face_with_normal({1, 0, 0})));
    EXPECT_LT(norm(right->x_axis - Vec3{0, 1, 0}), 1e-9);
}

TEST_F(RebuiltBlock, PicksThePlanarFaceAndWhereADragStarts) {
    // No plane shown: the planar face under the press is where a drag starts.
    const Pos2 on_top = pixel({10, 10, 40});
    const auto pick = plane_drag_source(ConstViewContext{*state}, instances, on_top, kViewSize);
    ASSERT_TRUE(pick);
    const auto* face = std::get_if<plane_ref::Face>(&pick->ref);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->value.owning_feature, block);
    EXPECT_LT(norm(pick->plane.normal() - Vec3{0, 0, 1}), 1e-9);
    EXPECT_NEAR(pick->plane.origin[2], 40.0, 1e-6) << "through the hit point";
    EXPECT_NEAR(pick->plane.origin[0], 10.0, 0.5);

    const Pos2 beside = pixel({150, 0, 0});
    EXPECT_FALSE(plane_drag_source(ConstViewContext{*state}, instances, beside, kViewSize))
        << "nothing of the model there, no plane shown";

    // The Top plane shown, beside the block: the plane starts the drag.
    state->active_session().part.standard_plane_visibility.xy = true;
    auto plane = plane_drag_source(ConstViewContext{*state}, instances, beside, kViewSize);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->ref, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    EXPECT_LT(norm(plane->plane.origin - Vec3{150, 0, 0}), 1e-6);
    // Over the block the face hides the plane, unless the plane is the selection.
    EXPECT_TRUE(std::holds_alternative<plane_ref::Face>(
        plane_drag_source(ConstViewContext{*state}, instances, on_top, kViewSize)->ref));
    state->active_session().part.standard_plane_visibility.xy = false;
    state->active_session().selection = {SelectionItem::reference_plane(2)};  // the Front plane, shown as selected
    const auto selected = plane_drag_source(ConstViewContext{*state}, instances, pixel({10, 0, 20}), kViewSize);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->ref, PlaneRef(plane_ref::Reference{RefPlane::XZ}));
}

TEST_F(RebuiltBlock, CtrlDragUpFromTheTopFaceMakesAPlane) {
    const Pos2 press = pixel({0, 0, 40});
    auto step = [&](Pos2 pointer, bool started, bool stopped, bool ctrl) {
        PlaneDragInput in;
        in.drag_started = started;
        in.drag_stopped = stopped;
        in.press = press;
        in.pointer = pointer;
        in.view_size = kViewSize;
        in.ctrl = ctrl;
        return plane_drag_step(*state, instances, in);
    };
    EXPECT_FALSE(step(press - Pos2{0, 4}, true, false, false)) << "without Ctrl a drag is no plane drag";
    EXPECT_FALSE(view3d_live_tab(*state).plane_drag);

    EXPECT_TRUE(step(press - Pos2{0, 4}, true, false, true));
    ASSERT_TRUE(view3d_live_tab(*state).plane_drag);
    EXPECT_TRUE(std::holds_alternative<plane_ref::Face>(view3d_live_tab(*state).plane_drag->base));
    // 10 pixels up are 20 mm along screen up, which meets the normal line sqrt 2 x 20 mm higher.
    EXPECT_TRUE(step(press - Pos2{0, 10}, false, false, true));
    EXPECT_NEAR(view3d_live_tab(*state).plane_drag->current_offset, 20 * std::sqrt(2.0), 1e-6);
    EXPECT_EQ(state->status_text, "New plane at +28.3 mm \u2014 release to create");
    EXPECT_TRUE(step(press - Pos2{0, 10}, false, true, true));
    EXPECT_FALSE(view3d_live_tab(*state).plane_drag);
    ASSERT_EQ(state->active_session().part.features.size(), 2u);
    const FeatureNode plane = state->active_session().part.features.back();
    EXPECT_EQ(plane.name, "Plane1");

    ASSERT_TRUE(cad::test::settle(*state));
    const auto& result = state->active_session().rebuild_result().feature_results.at(plane.id);
    ASSERT_TRUE(result.plane) << "the rebuild builds the new plane";
    EXPECT_NEAR(result.plane->origin[2], 40 + 28.28, 1e-9);
    EXPECT_LT(norm(result.plane->normal() - Vec3{0, 0, 1}), 1e-9);
}

}  // namespace
}  // namespace cad::ui
