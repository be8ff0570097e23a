// The labelled field of the typed-value reader: the label names the field for assistive technology
// (an empty label too), and the response is the field's: dragging the field changes it, a click on
// the label does not.
#include "ui/kit/labelled_number_field.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

TEST(LabelledTypedField, TheLabelNamesTheFieldAndTheResponseIsTheField) {
    TestUi ui(true);
    double value = 2.5;
    Response field;
    // Builds the body for one label. text is copied because it is a parameter that ends with this
    // call, while field and value are referenced so each frame writes back to the test.
    const auto body = [&](const char* text) {
        return [&, text](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::PushItemWidth(120);
            field = labelled_typed_field(
                ctx, text, value,
                NumberFieldOptions{
                    .quantity = TypedQuantity::Number, .lo = 0.0, .hi = 10.0, .name = "dx", .drag_speed = 0.1f},
                false);
            ImGui::PopItemWidth();
            ImGui::End();
        };
    };
    for (const char* text : {"Delta X", ""}) {
        ui.frame(body(text));
        ui.frame(body(text));
        const AccessNode* node = ui.access().find(field.id);
        ASSERT_TRUE(node) << text;
        ASSERT_EQ(node->labelled_by.size(), 1u);
        const AccessNode* named = ui.access().find(node->labelled_by[0]);
        ASSERT_TRUE(named) << "an empty label still stands before the field";
        EXPECT_EQ(named->label, text);
        EXPECT_NE(named->id, field.id);
        EXPECT_FALSE(field.changed);
    }

    // The loop ended on the empty label, so a frame with the real one refreshes field and the
    // access tree before the label's bounds are read.
    ui.frame(body("Delta X"));
    const AccessNode* named = ui.access().find(ui.access().find(field.id)->labelled_by[0]);
    ASSERT_TRUE(named && named->bounds);
    const Pos2 on_label{static_cast<float>((named->bounds->left + named->bounds->right) / 2),
                        static_cast<float>((named->bounds->top + named->bounds->bottom) / 2)};
    ui.click(on_label, body("Delta X"));
    EXPECT_FALSE(field.changed) << "a click on the label";
    EXPECT_EQ(value, 2.5);

    // field.rect comes from the last frame run, so the aim is right only while the layout stays
    // the same; SetNextWindowPos keeps the panel in place.
    const Pos2 on_field = field.rect.center();
    ui.move(on_field).press(on_field);
    // The press gets a frame of its own, so the moves that follow start from a field already held.
    ui.frame(body("Delta X"));
    bool changed = false;
    for (int i = 1; i <= 4; ++i) {
        ui.move({on_field.x + 10.0f * static_cast<float>(i), on_field.y});
        ui.frame(body("Delta X"));
        // changed belongs to a single frame, so it is gathered over the four moves of 10 points
        // each; reading it only after the last could miss it.
        changed = changed || field.changed;
    }
    ui.release({on_field.x + 40.0f, on_field.y});
    ui.frame(body("Delta X"));
    EXPECT_TRUE(changed) << "dragging the field";
    EXPECT_GT(value, 2.5);
}

}  // namespace
}  // namespace cad::ui
