#pragma once
// A DrawingViewCommands that records every call (command name, sheet point, projected parent)
// and answers a fixed text, for tests of the drawing canvas's click routing and of the panels
// that place, re-cut and refresh views. The refresh commands succeed unless `refresh_failure`
// is set; "Update views" is ready unless `not_ready_message` is set; a new section is refused
// with `section_unavailable` while it holds a text. Header only: the support
// library does not link the user interface.

#include <optional>
#include <string>
#include <vector>

#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/drawing/core/drawing_view_edits.h"

namespace cad::test {

class RecordingViewCommands final : public ui::DrawingViewCommands {
public:
    struct Call {
        std::string command;
        double x = 0;
        double y = 0;       // create_section_view and the refresh commands: 0
        ViewId parent = 0;  // create_projected_view only
        friend bool operator==(const Call&, const Call&) = default;
    };

    std::string place_drawing_view(ui::DrawingContext, double x, double y) override {
        return record({"place_drawing_view", x, y, 0});
    }
    ui::ViewPlacementAnswer create_projected_view(ui::DrawingContext, ViewId parent, double x, double y) override {
        return {false, record({"create_projected_view", x, y, parent})};
    }
    std::string place_flat_pattern_drawing(ui::DrawingContext, double x, double y) override {
        return record({"place_flat_pattern_drawing", x, y, 0});
    }
    std::string create_auxiliary_view(ui::DrawingContext, double x, double y) override {
        return record({"create_auxiliary_view", x, y, 0});
    }
    std::string create_model_view(ui::DrawingContext, double x, double y) override {
        return record({"create_model_view", x, y, 0});
    }
    std::string create_section_view(ui::DrawingContext, double x) override {
        return record({"create_section_view", x, 0, 0});
    }
    std::optional<std::string> section_unavailable_reason(ui::ConstDrawingContext) override {
        return section_unavailable;
    }
    std::string refresh_section_views(ui::DrawingContext, SectionEditFields& fields) override {
        section_fields = fields;
        return record({"refresh_section_views", 0, 0, 0});
    }

    std::optional<std::string> drawing_source_not_ready_message(ui::ConstDrawingContext) override {
        return not_ready_message;
    }
    std::expected<std::string, std::string> refresh_drawing_from_saved_source(ui::AppState&) override {
        std::string text = record({"refresh_drawing_from_saved_source", 0, 0, 0});
        if (refresh_failure) return std::unexpected(*refresh_failure);
        return text;
    }
    ui::SourceRefreshAnswer refresh_part_to_new_sheet(ui::DrawingContext) override {
        return refresh({"refresh_part_to_new_sheet", 0, 0, 0});
    }
    ui::SourceRefreshAnswer refresh_assembly_to_new_sheet(ui::DrawingContext) override {
        return refresh({"refresh_assembly_to_new_sheet", 0, 0, 0});
    }
    ui::SourceRefreshAnswer refresh_drawing_sheet(ui::DrawingContext) override {
        return refresh({"refresh_drawing_sheet", 0, 0, 0});
    }

    std::vector<Call> calls;
    std::optional<std::string> refresh_failure;
    std::optional<std::string> not_ready_message;
    // What a new section is refused with; none lets the section tool cut.
    std::optional<std::string> section_unavailable = std::string("A new section needs a live source model.");
    std::optional<SectionEditFields> section_fields;  // as the last section re-cut received them

private:
    // The answer names the command, so a test sees which one reached the status line.
    std::string record(Call call) {
        calls.push_back(call);
        return "recorded " + call.command;
    }
    // Done at once, as a refresh without a window to wake is.
    ui::SourceRefreshAnswer refresh(Call call) {
        record(call);
        if (refresh_failure) return std::unexpected(*refresh_failure);
        return std::optional<std::string>{};
    }
};

}  // namespace cad::test
