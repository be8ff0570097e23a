// The multi-line text box on a text with a line of megabytes, which it shows cut out of editing:
// the text itself, what assistive tools read and what a click starts to edit, stays whole.
#include "ui/kit/multiline_text_field.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

TEST(MultilineTextField, ALongLineIsEditedWholeThoughItIsShownCut) {
    const std::string whole = "gauge,thickness_mm\n" + std::string(2u << 20, 'x') + "\n18,1.2";
    for (const std::string& original : {whole, std::string("18,1.2\n20,0.9")}) {
        SCOPED_TRACE(original.size());
        TestUi ui(true);
        std::string text = original;
        Response box;
        const auto body = [&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 400));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
            box = multiline_text_field(ctx, "##csv", "CSV text", text, 7, -1.0f);
            ImGui::End();
        };
        ui.frame(body);
        ui.frame(body);
        EXPECT_EQ(text, original);
        EXPECT_FALSE(box.changed);
        const AccessNode* node = ui.access().find(box.id);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->value, original) << "assistive tools read the whole text";

        // A click starts editing the whole text: what is typed goes into it, nothing is cut.
        ASSERT_TRUE(node->bounds);
        const Pos2 inside{static_cast<float>(node->bounds->left + 5), static_cast<float>(node->bounds->top + 5)};
        ui.click(inside, body);
        ui.frame(body);
        ui.frame(body);
        ui.text("!").frame(body);
        ui.frame(body);
        EXPECT_EQ(text, "!" + original);
    }
}

}  // namespace
}  // namespace cad::ui
