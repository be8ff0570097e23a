// The small rows of the Properties panel:
// - the offset distance of a sketch on an offset plane: a real drag over several frames records
//   one undo step "edit offset plane" (a second drag one more), undo gives the distance from
//   before the drag, and a sketch on a datum plane shows no field and takes no edit;
// - the Document setup heading: only for an empty part, "Hide panel" clearing the panel's flag.
#include "ui/shell/properties_rows.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

class PropertiesRows : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);

    SketchId sketch_on(PlaneRef plane) {
        return add_sketch(state.active_session().part,
                          SketchNode{"Sketch1", sketch::new_sketch(), std::move(plane), true});
    }
    double distance(const SketchId& sketch) {
        return std::get<plane_ref::Offset>(state.active_session().part.sketches.at(sketch).plane).distance;
    }
    std::size_t steps() { return state.active_session().part_history.undo_entries.size(); }
};

void in_panel(UiContext& /*ctx*/, const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("properties", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

// The row's one field, dragged or typed into.
const AccessNode* slider(TestUi& ui) {
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::TextInput) return &n;
    return nullptr;
}

TEST_F(PropertiesRows, OneDragOfTheOffsetDistanceIsOneUndoStep) {
    const SketchId sketch = sketch_on(plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10});
    TestUi ui(true);
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { offset_distance_row(ctx, state.active_session(), sketch); });
    };
    ui.frame(body);
    ui.frame(body);
    const AccessNode* field = slider(ui);
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->bounds);
    const Pos2 at{static_cast<float>((field->bounds->left + field->bounds->right) / 2),
                  static_cast<float>((field->bounds->top + field->bounds->bottom) / 2)};
    const std::size_t before = steps();

    const auto drag = [&](float dx) {
        ui.press(at).frame(body);
        for (int i = 1; i <= 6; ++i) ui.move(Pos2{at.x + dx * static_cast<float>(i), at.y}).frame(body);
        ui.release(Pos2{at.x + dx * 6, at.y}).frame(body);
        // Past the double-click time, so the next press starts a drag rather than typing.
        for (int i = 0; i < 40; ++i) ui.frame(body);
    };
    drag(10);
    EXPECT_GT(distance(sketch), 10 + 5) << "six moves of 10 points at 0.5 per point";
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history.undo_entries.back().label, "edit offset plane");
    EXPECT_TRUE(state.active_session().rebuild_pending);
    const double after_first = distance(sketch);

    drag(-5);
    EXPECT_LT(distance(sketch), after_first);
    EXPECT_EQ(steps(), before + 2);
    // The step of the second drag holds the part as the first drag left it.
    const Document& undone = state.active_session().part_history.undo_entries.back().snapshot;
    EXPECT_EQ(std::get<plane_ref::Offset>(undone.sketches.at(sketch).plane).distance, after_first);
}

TEST_F(PropertiesRows, OffsetEditsNeedASketchStillOnAnOffsetPlane) {
    const SketchId offset = sketch_on(plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10});
    EXPECT_TRUE(edit_offset_distance(state.active_session(), offset, 12, false));
    EXPECT_TRUE(edit_offset_distance(state.active_session(), offset, 14, true));
    EXPECT_EQ(distance(offset), 14);
    EXPECT_EQ(steps(), 1u);
    const std::uint64_t revision = state.active_session().part_history.current_revision;
    EXPECT_TRUE(edit_offset_distance(state.active_session(), offset, 15, true));
    EXPECT_NE(state.active_session().part_history.current_revision, revision)
        << "an amended drag still reads as a change";

    const SketchId datum = sketch_on(plane_ref::Datum{FeatureId::new_id()});
    EXPECT_FALSE(edit_offset_distance(state.active_session(), datum, 3, false));
    EXPECT_FALSE(edit_offset_distance(state.active_session(), SketchId::new_id(), 3, false));
    EXPECT_EQ(steps(), 1u);

    TestUi ui(true);
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { offset_distance_row(ctx, state.active_session(), datum); });
    };
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(slider(ui));
    EXPECT_FALSE(ui.access().find_by_label("Distance"));
}

TEST_F(PropertiesRows, DocumentSetupHeadsOnlyAnEmptyPart) {
    bool shown = true;
    TestUi ui(true);
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { document_setup_row(ctx, state.active_session(), shown); });
    };
    EXPECT_TRUE(document_setup_row_shown(state.active_session()));
    ui.frame(body);
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Hide panel"));
    ui.frame(body);
    EXPECT_FALSE(shown);

    sketch_on(plane_ref::Reference{RefPlane::XY});
    EXPECT_FALSE(document_setup_row_shown(state.active_session()));
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(ui.access().find_by_label("Hide panel"));
}

}  // namespace
}  // namespace cad::ui
