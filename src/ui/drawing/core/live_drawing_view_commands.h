#pragma once
// The drawing view commands of the running program, on the tab's live or saved source model:
// what the canvas and the panels reach through DrawingViewCommands. Each group is defined beside
// the operations it runs (drawing_view_creation.cpp, drawing_section_commands.cpp,
// flat_pattern_drawing.cpp, drawing_source_checks.cpp, drawing_source_refresh.cpp).
//
// UI thread, inside the frame, on the live tab.

#include "ui/drawing/core/drawing_view_commands.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

class LiveDrawingViewCommands final : public DrawingViewCommands {
public:
    std::string place_drawing_view(DrawingContext app, double x, double y) override;
    ViewPlacementAnswer create_projected_view(DrawingContext app, ViewId parent, double x, double y) override;
    std::string place_flat_pattern_drawing(DrawingContext app, double x, double y) override;
    std::string create_auxiliary_view(DrawingContext app, double x, double y) override;
    std::string create_model_view(DrawingContext app, double x, double y) override;
    std::string create_section_view(DrawingContext app, double x) override;
    std::optional<std::string> section_unavailable_reason(ConstDrawingContext app) override;
    std::string refresh_section_views(DrawingContext app, SectionEditFields& fields) override;
    std::optional<std::string> drawing_source_not_ready_message(ConstDrawingContext app) override;
    std::expected<std::string, std::string> refresh_drawing_from_saved_source(AppState& app) override;
    SourceRefreshAnswer refresh_part_to_new_sheet(DrawingContext app) override;
    SourceRefreshAnswer refresh_assembly_to_new_sheet(DrawingContext app) override;
    SourceRefreshAnswer refresh_drawing_sheet(DrawingContext app) override;
};

// The program's one instance.
DrawingViewCommands& live_drawing_view_commands();

}  // namespace cad::ui
