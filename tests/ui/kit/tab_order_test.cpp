// The Tab order of a page's typed fields, headless: Tab goes from field to field in the order
// they are drawn, the dragged ones included (each opens for typing when Tab reaches it), wraps
// after the last and goes back with Shift; a Tab while the focus lies in another window brings
// it onto the page's first field; what is typed then reaches that field.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "ui/kit/accessibility.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/test_context.h"
#include "ui/kit/unit_field.h"

namespace cad::ui {
namespace {

struct TabOrder : ::testing::Test {
    TestUi ui{true};
    double first = 1, second = 2, dragged = 3, last = 4;
    std::string other_text;

    // Another window first, which holds the keyboard focus at the start; then the page.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(500, 0));
            ImGui::SetNextWindowSize(ImVec2(200, 200));
            ImGui::Begin("elsewhere", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::End();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 400));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
            tab_into_page(ctx);
            length_field(ctx, "First", first, UnitSystem::Millimeters);
            length_field(ctx, "Second", second, UnitSystem::Millimeters);
            unit_field(ctx, "Dragged", dragged, UnitFieldOptions{.drag_speed = 0.5f});
            length_field(ctx, "Last", last, UnitSystem::Millimeters);
            ImGui::End();
        });
    }
    // The field that holds the keyboard, by the label its row shows; "" when none does.
    std::string focused() {
        for (const AccessNode& n : ui.access().nodes()) {
            if (n.role != AccessRole::TextInput || !n.focused) continue;
            if (!n.label.empty()) return n.label;
            for (const AccessNode& l : ui.access().nodes())
                if (std::ranges::find(n.labelled_by, l.id) != n.labelled_by.end()) return l.label;
            return "?";
        }
        return "";
    }
    void tab(Modifiers modifiers = {}) {
        ui.key(Key::Tab, modifiers);
        frame();
        ui.key_release(Key::Tab, modifiers);
        frame();
        // A dragged field opens for typing a frame after Tab reaches it, and the typed field
        // takes the keyboard the frame after.
        frame();
        frame();
    }
};

TEST_F(TabOrder, TabGoesFieldByFieldFromAnotherWindowIntoThePage) {
    frame();
    frame();
    ui.ctx().make_current();
    ImGui::FocusWindow(ImGui::FindWindowByName("elsewhere"));
    frame();
    EXPECT_EQ(focused(), "") << "the page opened without the keyboard";

    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        tab();
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "Dragged", "Last", "First"}));
    tab(Modifiers::with_shift());
    EXPECT_EQ(focused(), "Last") << "Shift+Tab goes back";

    // What is typed reaches the field Tab brought the keyboard to, and Enter stores it.
    tab();
    tab();
    ASSERT_EQ(focused(), "Second");
    ui.key(Key::A, Modifiers::with_ctrl());
    frame();
    ui.key_release(Key::A).text("25");
    frame();
    ui.key(Key::Enter);
    frame();
    ui.key_release(Key::Enter);
    frame();
    EXPECT_DOUBLE_EQ(second, 25.0);
}

}  // namespace
}  // namespace cad::ui
