// Assembly gestures in the real window with the real pointer and keys (X11 events), on two
// 100 x 60 x 10 plates: "plate" grounded at the origin and "cover" standing on it.
// - Ctrl+Shift+S pressed while the cover is dragged is refused on the status line, and no file
//   dialog opens;
// - a drag of a face with Alt held (a drag mate) says "Drag mate" in its texts: cancelled over
//   empty space, and applied over the plate's side face, whose mate then holds the cover to it;
// - the Min and Max fields of a Distance mate's limits are named by their boxes and shown whole
//   in the panel, beside the boxes or below them.
// Before the window fixture, whose X11 headers define None.
#include "ui/assembly/core/assembly_tab_state.h"

#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/assembly_doc.h"
#include "support/assembly_session.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "viewport/camera.h"

namespace cad {
namespace {

class AssemblyGestures : public test::AccessibleMainWindow {
protected:
    ComponentId plate, cover;
    std::shared_ptr<test::ScriptedDialogs> dialogs = std::make_shared<test::ScriptedDialogs>();

    void SetUp() override {
        AccessibleMainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().request_inner_size(1280, 720);
        frames(6);
    }

    // The plates' assembly, after the window is found by its part's title.
    void show_plates() {
        const TwoPlates made = new_assembly_of_two_plates();
        plate = made.plate;
        cover = made.cover;
        AssemblyDoc& assembly = app->state.active_session().assembly();
        find_component(assembly, plate)->fixed = true;
        ui::mark_assembly_changed(app->state.active_session());
        app->state.file_dialogs = dialogs;
        Camera& camera = app->state.active_session().camera;
        camera.target = {0, 0, 10};
        camera.distance = 320;
        frames(6);
    }

    // Where a world point lies in the window.
    std::pair<int, int> on_screen(const Vec3& point) {
        const ui::Rect view = view_rect();
        const auto at = camera_world_to_screen(app->state.active_session().camera, point, view.width(), view.height());
        EXPECT_TRUE(at);
        if (!at) return {0, 0};
        return {static_cast<int>(view.min.x + (*at)[0]), static_cast<int>(view.min.y + (*at)[1])};
    }

    // Presses the left button at `from` (with the modifier keys of `mask` held) and moves in
    // steps to `to`, leaving the button held.
    void press_and_move(const X11Client& x, Window w, std::pair<int, int> from, std::pair<int, int> to,
                        unsigned mask = 0) {
        x.move_pointer(w, from.first, from.second);
        frames(3);
        if (mask & Mod1Mask) x.key(w, XK_Alt_L, true);
        frames(2);
        x.button(w, from.first, from.second, Button1, true, mask);
        frames(2);
        for (int step = 1; step <= 8; ++step) {
            x.move_pointer(w, from.first + (to.first - from.first) * step / 8,
                           from.second + (to.second - from.second) * step / 8);
            frames(2);
        }
    }
    void release(const X11Client& x, Window w, std::pair<int, int> at, unsigned mask = 0) {
        x.button(w, at.first, at.second, Button1, false, Button1Mask | mask);
        frames(3);
        if (mask & Mod1Mask) x.key(w, XK_Alt_L, false, Mod1Mask);
        frames(3);
    }
    const std::string& status() const { return app->state.status_text; }
};

TEST_F(AssemblyGestures, SaveAsDuringADragIsRefusedBeforeAnyDialog) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    show_plates();
    const auto grab = on_screen({20, 10, 20});
    press_and_move(x, *w, grab, {grab.first + 60, grab.second + 20});
    ASSERT_TRUE(assembly_tab_state(app->state.active_session()).component_drag.active_body_drag) << status();

    // The frame that takes the key says so; the drag's next frame writes its own line again.
    const unsigned held = Button1Mask | ControlMask | ShiftMask;
    x.key(*w, XK_Control_L, true, Button1Mask);
    frames(1);
    x.key(*w, XK_Shift_L, true, Button1Mask | ControlMask);
    frames(1);
    x.key(*w, XK_S, true, held);
    frames(1);
    EXPECT_EQ(status(), "Finish or cancel the component move before saving");
    x.key(*w, XK_S, false, held);
    x.key(*w, XK_Shift_L, false, held);
    x.key(*w, XK_Control_L, false, Button1Mask | ControlMask);
    frames(4);
    EXPECT_TRUE(dialogs->kinds.empty()) << "no file dialog was asked for";
    release(x, *w, {grab.first + 60, grab.second + 20});
    EXPECT_FALSE(assembly_tab_state(app->state.active_session()).component_drag.active_body_drag);
}

TEST_F(AssemblyGestures, ADragMateSaysDragMateAndHoldsTheFacesItWasDroppedOn) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    show_plates();
    // Over empty space: nothing to mate to.
    const auto top = on_screen({0, 0, 20});
    press_and_move(x, *w, top, {top.first, top.second - 200}, Mod1Mask);
    EXPECT_EQ(status(), "Drag mate: drag onto a face on another component");
    release(x, *w, {top.first, top.second - 200}, Mod1Mask);
    EXPECT_EQ(status(), "Drag mate cancelled \u2014 no target face");
    EXPECT_TRUE(app->state.active_session().assembly().mates.empty());

    // Onto the plate's side face x = 50: a mate of the two faces, applied.
    const auto side = on_screen({50, 0, 5});
    press_and_move(x, *w, on_screen({0, 0, 20}), side, Mod1Mask);
    EXPECT_EQ(status(), "Drag mate: release to create mate");
    release(x, *w, side, Mod1Mask);
    EXPECT_EQ(status(), "Drag mate applied");
    ASSERT_EQ(app->state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(app->state.active_session().assembly().mates[0].b.first, plate);
}

TEST_F(AssemblyGestures, TheLimitFieldsAreNamedByTheirBoxesAndShownWhole) {
    show_plates();
    ui::cmd_begin_mate(ui::AssemblyContext{app->state});
    ui::MateEditorState& draft = ui::assembly_tab_state(app->state.active_session()).mate_editor;
    draft.kind = mate_kind::Distance{10};
    frames(3);
    ASSERT_TRUE(shell->ui().access().find_by_label("Limits"));
    shell->ui().access().push_request({shell->ui().access().find_by_label("Limits")->id, ui::AccessAction::Click, {}});
    frames(3);
    draft.minimum = 5;
    draft.maximum = 20;
    frames(4);
    for (const std::string_view box : {"Min (mm)", "Max (mm)"}) {
        SCOPED_TRACE(box);
        const ui::AccessNode* named = nullptr;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == ui::AccessRole::CheckBox && n.label == box) named = &n;
        ASSERT_TRUE(named);
        const ui::AccessNode* field = nullptr;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (std::ranges::find(n.labelled_by, named->id) != n.labelled_by.end()) field = &n;
        ASSERT_TRUE(field) << "the box names its field";
        EXPECT_TRUE(field->has_action(ui::AccessAction::SetValue));
        ASSERT_TRUE(field->bounds);
        EXPECT_LT(field->bounds->right, view_rect().min.x) << "inside the panel, short of the view";
        EXPECT_GT(field->bounds->right - field->bounds->left, 60) << "wide enough to read";
    }
    EXPECT_EQ(cut_descriptions(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cad
