// Tip rows in a headless interface: the heading and then the body as labels, the body in the muted
// colour of the current visuals (changing with the theme on the next frame) while the heading
// keeps the strong text colour, and 8 points of space before the next row.
#include "ui/kit/tip_row.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// The vertex colours two tip rows drew in one frame, and the strong text colour of that frame.
struct Drawn {
    std::set<ImU32> colours;
    Color32 strong;
};

Drawn draw_two_rows(TestUi& ui) {
    Drawn drawn;
    ui.frame([&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 400));
        ImGui::Begin("tips", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        tip_row(ctx, "Draw the shape", "Use Line, Rectangle, Circle, Arc, Slot, or Polygon.");
        tip_row(ctx, "Lock the intent", "Add dimensions for size.");
        for (int i = before; i < list->VtxBuffer.Size; ++i) drawn.colours.insert(list->VtxBuffer[i].col);
        drawn.strong = ctx.style().visuals.widgets.active.fg_stroke.color;
        ImGui::End();
    });
    return drawn;
}

TEST(TipRow, HeadingBodyAndGapInOrder) {
    TestUi ui;
    draw_two_rows(ui);
    const AccessNode* heading = ui.access().find_by_label("Draw the shape");
    const AccessNode* body = ui.access().find_by_label("Use Line, Rectangle, Circle, Arc, Slot, or Polygon.");
    const AccessNode* next = ui.access().find_by_label("Lock the intent");
    ASSERT_TRUE(heading && body && next);
    EXPECT_EQ(heading->role, AccessRole::Label);
    ASSERT_TRUE(heading->bounds && body->bounds && next->bounds);
    EXPECT_LT(heading->order, body->order);
    EXPECT_LE(heading->bounds->bottom, body->bounds->top);
    EXPECT_GE(next->bounds->top - body->bounds->bottom, 8.0) << "8 points between one tip and the next";
}

TEST(TipRow, TheBodyColourFollowsTheVisualsOnTheNextFrame) {
    TestUi ui;
    ui.ctx().set_dark_mode(true);
    draw_two_rows(ui);
    Drawn dark = draw_two_rows(ui);
    EXPECT_TRUE(dark.colours.contains(IM_COL32(147, 156, 171, 255)));
    EXPECT_FALSE(dark.colours.contains(IM_COL32(85, 94, 107, 255)));
    EXPECT_TRUE(dark.colours.contains(to_imgui_color(dark.strong))) << "the heading in the strong colour";

    ui.ctx().set_dark_mode(false);
    Drawn light = draw_two_rows(ui);
    EXPECT_TRUE(light.colours.contains(IM_COL32(85, 94, 107, 255)));
    EXPECT_FALSE(light.colours.contains(IM_COL32(147, 156, 171, 255)));
    EXPECT_TRUE(light.colours.contains(to_imgui_color(light.strong)));
    EXPECT_NE(light.strong, dark.strong) << "the strong colour is the theme's own";
}

}  // namespace
}  // namespace cad::ui
