#pragma once
// A DrawingViewCommands that records every call (command name, sheet point, projected parent)
// and answers a fixed text, for tests of the drawing canvas's click routing. Header only: the
// support library does not link the user interface.

#include <string>
#include <vector>

#include "ui/drawing_view_commands.h"

namespace cad::test {

class RecordingViewCommands final : public ui::DrawingViewCommands {
public:
    struct Call {
        std::string command;
        double x = 0;
        double y = 0;
        ViewId parent = 0;  // create_projected_view only
        friend bool operator==(const Call&, const Call&) = default;
    };

    std::string place_drawing_view(ui::AppState&, double x, double y) override {
        return record({"place_drawing_view", x, y, 0});
    }
    ui::ViewPlacementAnswer create_projected_view(ui::AppState&, ViewId parent, double x, double y) override {
        return {false, record({"create_projected_view", x, y, parent})};
    }
    std::string place_flat_pattern_drawing(ui::AppState&, double x, double y) override {
        return record({"place_flat_pattern_drawing", x, y, 0});
    }
    std::string create_auxiliary_view(ui::AppState&, double x, double y) override {
        return record({"create_auxiliary_view", x, y, 0});
    }
    std::string create_model_view(ui::AppState&, double x, double y) override {
        return record({"create_model_view", x, y, 0});
    }

    std::vector<Call> calls;

private:
    // The answer names the command, so a test sees which one reached the status line.
    std::string record(Call call) {
        calls.push_back(call);
        return "recorded " + call.command;
    }
};

}  // namespace cad::test
