// Opening and closing a sketch in the real window, driven through the X server: a click on the
// Top plane's row in the feature tree selects it, the Sketch button of the command bar's Sketch
// tab opens "Sketch1" on Top in sketch mode with the view looking straight down (normal to Top),
// and, with a point drawn in it, the Finish Sketch bar over the view returns to part mode with the
// sketch selected.
#include "document/sketch_draw_edits.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/view3d/overlays.h"

// The X11 headers come last: they define macros such as None.
#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

class SketchEntryWindow : public AccessibleMainWindow {
protected:
    // The widget of that label and role in the last frame.
    const ui::AccessNode* find(std::string_view label, ui::AccessRole role) {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label == label && n.role == role && n.bounds) return &n;
        return nullptr;
    }
    // The roles of the widgets of that label, for failure messages.
    std::string roles_of(std::string_view label) {
        std::string out;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label == label) out += std::string(ui::access_role_name(n.role)) + " ";
        return out;
    }
    // Another window of the test run may take a click now and then: a click that did not arrive
    // is made again.
    template <class Done>
    bool click_until(const X11Client& x, Window w, std::string_view label, ui::AccessRole role, Done done) {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            if (!click(x, w, find(label, role))) return false;
        }
        return done();
    }
};

TEST_F(SketchEntryWindow, SketchOnTopAndFinish) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    state.active_session().camera.projection = Projection::Perspective;

    const auto top_selected = [&] {
        return state.active_session().selection.size() == 1 &&
               state.active_session().selection[0].kind == ui::SelectionKind::ReferencePlane &&
               state.active_session().selection[0].plane == 0;
    };
    ASSERT_TRUE(click_until(x, *w, "Top", ui::AccessRole::TreeItem, top_selected)) << "the Top plane's tree row";

    const auto on_sketch_tab = [&] { return state.command_manager_tab == ui::CommandTab::Sketch; };
    ASSERT_TRUE(click_until(x, *w, "Sketch", ui::AccessRole::RadioButton, on_sketch_tab)) << roles_of("Sketch");
    const auto in_sketch = [&] { return state.active_session().editor_mode == ui::EditorMode::Sketch; };
    ASSERT_TRUE(click_until(x, *w, "Sketch", ui::AccessRole::Button, in_sketch))
        << state.status_text << "; " << roles_of("Sketch");

    ASSERT_EQ(state.active_session().part.sketches.size(), 1u);
    const auto& [id, sketch] = *state.active_session().part.sketches.begin();
    EXPECT_EQ(sketch.name, "Sketch1");
    EXPECT_EQ(sketch.plane, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    EXPECT_EQ(state.active_session().active_sketch, id);
    const Vec3 forward = camera_basis(state.active_session().camera).forward;
    EXPECT_NEAR(forward[0], 0.0, 1e-9);
    EXPECT_NEAR(forward[1], 0.0, 1e-9);
    EXPECT_NEAR(forward[2], -1.0, 1e-9) << "looking down onto Top";
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic);

    // Something drawn, so that the sketch is kept when it is finished.
    undo_add_point(state.active_session().part_history(), state.active_session().part, id, {10, 10}, {});
    const auto in_part = [&] { return state.active_session().editor_mode == ui::EditorMode::Part; };
    ASSERT_TRUE(click_until(x, *w, ui::kFinishSketchText, ui::AccessRole::Button, in_part));
    EXPECT_FALSE(state.active_session().active_sketch);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Perspective);
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, ui::SelectionKind::Sketch);
    EXPECT_EQ(state.active_session().selection[0].id, id.bytes());
}

}  // namespace
}  // namespace cad
