// The caption pill of the drawing canvas's banners: its label inside the frame, in the style's
// colours, with the next row below its bottom margin.

#include "support/caption_pill.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "ui/kit/draw_list_painter.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

TEST(CaptionPill, FramesItsLabel) {
    TestUi ui;
    const CaptionPillStyle style{Color32::opaque(10, 20, 30), Color32::opaque(200, 210, 220),
                                 Color32::opaque(90, 40, 5)};
    std::set<ImU32> colours;
    ImVec2 origin;
    ImVec2 after;
    const auto draw = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 200));
        ImGui::Begin("pill", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        origin = ImGui::GetCursorScreenPos();
        caption_row_str(ctx, style, "Editing Drawing");
        after = ImGui::GetCursorScreenPos();
        for (int i = before; i < list->VtxBuffer.Size; ++i) colours.insert(list->VtxBuffer[i].col);
        ImGui::End();
    };
    ui.frame(draw);
    colours.clear();
    ui.frame(draw);
    for (const Color32 c : {style.border, style.fill, style.text})
        EXPECT_TRUE(colours.contains(to_imgui_color(c))) << int(c.r);
    const AccessNode* label = ui.access().find_by_label("Editing Drawing");
    ASSERT_TRUE(label && label->bounds);
    EXPECT_NEAR(label->bounds->left, origin.x + kCaptionPadX, 0.5);
    EXPECT_NEAR(label->bounds->top, origin.y + kCaptionPadY, 0.5);
    // The next row starts below the pill, its bottom margin included.
    EXPECT_GE(after.y, label->bounds->bottom + kCaptionPadY);
}

}  // namespace
}  // namespace cad::ui
