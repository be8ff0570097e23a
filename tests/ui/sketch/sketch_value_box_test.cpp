// The value box and its window:
// - Enter applies while the field has the focus; a click elsewhere takes the focus and applies
//   nothing; the error line shows only with an error; Apply and Cancel report themselves;
// - a value typed over the same value is reported typed, though the text did not change;
// - the window opens below the dimension's label, above it when there is no room below, centred
//   without a label, and always inside the view.
#include <gtest/gtest.h>

#include <imgui.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_value_editor.h"

namespace cad::ui {
namespace {

class ValueBox : public ::testing::Test {
protected:
    TestUi ui{true};
    SketchValueBoxRequest request;

    std::function<void(UiContext&)> body() {
        return [this](UiContext& ctx) {
            request.changed = request.typed = request.apply = request.cancel = false;
            ImGui::SetNextWindowPos(ImVec2(100, 100));
            ImGui::Begin("box", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
            sketch_value_box(request, ctx);
            ImGui::End();
            request.focus_request = false;
        };
    }
    void frame() { ui.frame(body()); }
    bool has_label(std::string_view text) { return ui.access().find_by_label(text) != nullptr; }
};

TEST_F(ValueBox, EnterAppliesOnlyWhileTheFieldHasTheFocus) {
    request.value_text = "12";
    request.focus_request = true;
    frame();
    frame();
    ui.text("5");
    frame();
    EXPECT_TRUE(request.changed);
    EXPECT_NE(request.value_text.find('5'), std::string::npos) << request.value_text;
    ui.key(Key::Enter);
    frame();
    EXPECT_TRUE(request.apply) << "Enter in the focused field";
    EXPECT_FALSE(request.cancel);

    request.focus_request = true;
    frame();
    frame();
    ui.click({900, 700}, body());
    EXPECT_FALSE(request.apply) << "a click elsewhere only takes the focus";
    ui.key(Key::Enter);
    frame();
    EXPECT_FALSE(request.apply) << "Enter after the field lost the focus";
}

// A value typed over the same value changes no text, and is still typed: as keys into the
// focused field (all of it in one frame) and as a value an assistive client sets.
TEST_F(ValueBox, TypingTheShownValueIsTyping) {
    request.value_text = "10";
    request.focus_request = true;
    frame();
    frame();
    ui.key(Key::A, Modifiers::with_ctrl());
    frame();
    EXPECT_FALSE(request.typed) << "selecting is not typing";
    ui.text("10");
    frame();
    EXPECT_EQ(request.value_text, "10");
    EXPECT_FALSE(request.changed);
    EXPECT_TRUE(request.typed);
    frame();
    EXPECT_FALSE(request.typed) << "one frame's report";

    ASSERT_TRUE(ui.request_set_value("Dimension value", "10"));
    frame();
    EXPECT_FALSE(request.changed);
    EXPECT_TRUE(request.typed);
}

TEST_F(ValueBox, TheErrorLineShowsOnlyWithAnErrorAndTheButtonsReport) {
    frame();
    EXPECT_TRUE(has_label("Type a value or =expression"));
    const std::size_t without = ui.access().nodes().size();
    request.error_text = "Dimension input rejected: enter a value";
    frame();
    EXPECT_TRUE(has_label("Dimension input rejected: enter a value"));
    EXPECT_EQ(ui.access().nodes().size(), without + 1) << "one line more, nothing else";

    EXPECT_TRUE(ui.request_click("Apply"));
    frame();
    EXPECT_TRUE(request.apply);
    EXPECT_FALSE(request.cancel);
    EXPECT_TRUE(ui.request_click("Cancel"));
    frame();
    EXPECT_TRUE(request.cancel);
    EXPECT_FALSE(request.apply);
}

TEST(EditorWindowPosition, BelowTheLabelAboveWithoutRoomCentredWithoutOne) {
    const Rect view{{0, 0}, {800, 600}};
    const Pos2 size{220, 110};
    EXPECT_EQ(editor_window_position(view, Rect{{300, 200}, {340, 220}}, size), (Pos2{300, 226})) << "6 below";
    EXPECT_EQ(editor_window_position(view, Rect{{300, 500}, {340, 520}}, size), (Pos2{300, 384}))
        << "no room below: 6 above";
    EXPECT_EQ(editor_window_position(view, Rect{{300, 480}, {340, 480}}, size), (Pos2{300, 486}))
        << "just room below: 480 + 6 + 110 = 596 stays at the bottom less 4";
    EXPECT_EQ(editor_window_position(view, std::nullopt, size), (Pos2{290, 245})) << "centred";
    EXPECT_EQ(editor_window_position(view, Rect{{700, 10}, {740, 30}}, size), (Pos2{576, 36})) << "kept inside";
}

}  // namespace
}  // namespace cad::ui
