#pragma once
// Frames of a panel's body in a panel-sized window of the headless toolkit, with click and
// set-value requests between them, and the body's accessible nodes read back: the tests of the
// properties panel, the panes and the windows.
#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::test {

class PanelFrames {
public:
    explicit PanelFrames(std::function<void(ui::UiContext&)> draw) : draw_(std::move(draw)) {}

    void frame() {
        ui.frame([&](ui::UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 790));
            ImGui::Begin("properties", nullptr, ImGuiWindowFlags_NoSavedSettings);
            draw_(ctx);
            ImGui::End();
        });
    }
    void click(std::string_view label) {
        frame();
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    void set(std::string_view label, std::string text) {
        frame();
        ASSERT_TRUE(ui.request_set_value(label, std::move(text))) << label;
        frame();
    }
    const ui::AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    std::string value(std::string_view label) {
        const ui::AccessNode* n = node(label);
        return n && n->value ? *n->value : std::string("<none>");
    }

    ui::TestUi ui{true};

private:
    std::function<void(ui::UiContext&)> draw_;
};

}  // namespace cad::test
