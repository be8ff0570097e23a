// The status bar in the real main window: a block rebuilt on the worker with the real kernel
// leaves the rebuild line in the row (as its accessibility node reads it), and a part whose
// second feature fails shows the error count, which a click through the X server turns into the
// "Whats Wrong" window listing that feature, whose Go to feature selects it and hands its tree
// row the keyboard; a line longer than the row, hovered with the real
// pointer, shows the whole of it in a tooltip wrapped inside the window.
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad {
namespace {

class StatusBarWindow : public test::AccessibleMainWindow {
protected:
    const ui::AccessNode* node_starting(std::string_view prefix) {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label.starts_with(prefix)) return &n;
        return nullptr;
    }

    // A 60 x 40 x 20 block, and with `broken` a second boss on a sketch holding only its origin.
    void add_features(bool broken) {
        record_undo_and_apply(app->state.active_session().part_history(), "add feature",
                              app->state.active_session().part, [broken](Document& part) {
                                  const auto boss = [&](std::string name, sketch::Sketch s, double distance) {
                                      const SketchId sketch = SketchId::new_id();
                                      part.sketches.emplace(sketch,
                                                            SketchNode{.name = "Sketch of " + name,
                                                                       .sketch = std::move(s),
                                                                       .plane = plane_ref::Reference{RefPlane::XY},
                                                                       .visible = true});
                                      ExtrudeBoss def;
                                      def.sketch = sketch;
                                      def.distance = distance;
                                      insert_feature_node(part, name, def);
                                  };
                                  sketch::Sketch block = sketch::new_sketch();
                                  sketch::add_corner_rectangle(block, {-30, -20}, {30, 20});
                                  boss("Boss-Extrude1", std::move(block), 20);
                                  if (broken) boss("Boss-Extrude2", sketch::new_sketch(), 5);
                              });
        ui::request_rebuild(app->state.active_session());
    }

    // Frames until the worker's rebuild has been applied.
    void wait_for_rebuild() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        frames(1);
        while ((app->state.active_session().rebuild_pending ||
                app->state.active_session().rebuild_generations.outstanding()) &&
               std::chrono::steady_clock::now() < end)
            frames(1);
        frames(2);
    }
};

TEST_F(StatusBarWindow, TheRowReadsTheRebuildLineAfterABlockIsRebuilt) {
    add_features(false);
    wait_for_rebuild();
    const ui::AppState& state = app->state;
    ASSERT_TRUE(state.active_session().rebuild_errors.empty()) << state.status_text;
    ASSERT_TRUE(state.status_text.starts_with("Rebuilt 1 feature(s) in ")) << state.status_text;

    const ui::AccessNode* line = node("Rebuilt 1 feature");
    ASSERT_NE(line, nullptr) << "the row's status line";
    ASSERT_TRUE(line->bounds);
    EXPECT_GT(line->bounds->top, 900 - 21) << "in the status bar at the foot of the window";
    EXPECT_TRUE(line->description.starts_with(state.status_text + "\nLast rebuild: ")) << line->description;
    EXPECT_NE(node("Ready"), nullptr) << "the work state";
    EXPECT_NE(node("Units: Millimeters"), nullptr);
    EXPECT_EQ(node_starting("1 error"), nullptr);
}

TEST_F(StatusBarWindow, AClickOnTheErrorCountOpensWhatsWrong) {
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto w = x_window(x);  // found by its title before the edit marks it unsaved
    ASSERT_TRUE(w);

    add_features(true);
    wait_for_rebuild();
    const ui::AppState& state = app->state;
    ASSERT_EQ(state.active_session().rebuild_errors.size(), 1u) << state.status_text;
    EXPECT_TRUE(state.status_text.starts_with("Rebuild errors \u2014 Boss-Extrude2: ")) << state.status_text;
    const ui::AccessNode* errors = node("1 error: Boss-Extrude2");
    ASSERT_NE(errors, nullptr);
    ASSERT_TRUE(errors->bounds);
    const int cx = static_cast<int>((errors->bounds->left + errors->bounds->right) / 2);
    const int cy = static_cast<int>((errors->bounds->top + errors->bounds->bottom) / 2);
    x.raise_and_focus(*w);
    x.move_pointer(*w, cx, cy);
    frames(3);
    x.button(*w, cx, cy, Button1, true);
    frames(2);
    x.button(*w, cx, cy, Button1, false, Button1Mask);
    frames(3);

    EXPECT_TRUE(state.active_session().whats_wrong_open);
    const ui::AccessNode* title = node("Boss-Extrude2");
    ASSERT_NE(title, nullptr) << "the window lists the failing feature";
    EXPECT_NE(node("Close"), nullptr);

    // Go to feature selects the failing feature and hands its tree row the keyboard.
    const ui::AccessNode* go = node("Go to feature");
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->bounds);
    const int gx = static_cast<int>((go->bounds->left + go->bounds->right) / 2);
    const int gy = static_cast<int>((go->bounds->top + go->bounds->bottom) / 2);
    move(x, *w, gx, gy);
    frames(2);
    x.button(*w, gx, gy, Button1, true);
    frames(2);
    x.button(*w, gx, gy, Button1, false, Button1Mask);
    frames(3);
    const FeatureId failing = state.active_session().rebuild_errors.front().feature;
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(ui::same_selection_item(state.active_session().selection.front(), ui::SelectionItem::feature(failing)));
    const ui::FeatureTreeState& tree = part_live_tab(state.active_session().wings).tree;
    EXPECT_EQ(tree.current_key, ui::TreeKey::feature(failing));
    EXPECT_FALSE(tree.scroll_to_key) << "the tree drew the row and used the request";
    EXPECT_FALSE(tree.focus_key);
    EXPECT_TRUE(tree.has_keyboard_focus);
}

TEST_F(StatusBarWindow, TheWholeOfALongLineShowsWrappedInsideTheWindowOnHover) {
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto w = x_window(x);
    ASSERT_TRUE(w);
    add_features(false);
    wait_for_rebuild();

    std::string text = "Rebuild errors \u2014 ";
    for (int i = 1; i <= 6; ++i)
        text += (i > 1 ? " | Fillet" : "Fillet") + std::to_string(i) +
                ": operation failed: fillet failed: radius infeasible for the selected edges";
    app->state.status_text = text;
    frames(2);
    const ui::AccessNode* line = nullptr;
    for (const ui::AccessNode& n : shell->ui().access().nodes())
        if (n.description == text) line = &n;
    ASSERT_NE(line, nullptr) << "the cut line carries the whole text";
    ASSERT_TRUE(line->bounds);
    EXPECT_TRUE(line->label.ends_with("\u2026")) << line->label;
    EXPECT_TRUE(text.starts_with(line->label.substr(0, line->label.size() - 3))) << "cut at its end";

    x.raise_and_focus(*w);
    move(x, *w, static_cast<int>(line->bounds->left + 20),
         static_cast<int>((line->bounds->top + line->bounds->bottom) / 2));
    frames(2);
    const ImGuiWindow* tip = nullptr;
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && std::string_view(window->Name).starts_with("##Tooltip")) tip = window;
    ASSERT_NE(tip, nullptr) << "the pointer over the line shows its tooltip";
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    EXPECT_GE(tip->Pos.x, 0.0f);
    EXPECT_LE(tip->Pos.x + tip->Size.x, display.x) << "inside the window, not past its right edge";
    EXPECT_GE(tip->Pos.y, 0.0f);
    EXPECT_GT(tip->Size.y, 4 * ImGui::GetTextLineHeight()) << "wrapped over several lines";
}

}  // namespace
}  // namespace cad
