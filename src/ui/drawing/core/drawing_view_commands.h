#pragma once
// The application's view commands as the drawing canvas sees them: placing a section, projected,
// flat-pattern, auxiliary or model view where the user clicked. They need the live source model
// and the application's documents, so the canvas reaches them only through this interface; the
// application binds its own (ui/live_drawing_view_commands.h), tests a recording one
// (tests/support).
//
// UI thread, inside the frame; every operation answers the text the caller puts into the status
// line, and leaves the working copy unchanged when it refuses.

#include <expected>
#include <optional>
#include <string>

#include "drawing/drawing_ir.h"
#include "ui/state/drawing_context.h"

namespace cad {
struct SectionEditFields;
}  // namespace cad

namespace cad::ui {

struct AppState;

// The projected view's answer: its report, or a refusal with the failure flag set. The canvas
// shows the text whatever the flag.
struct ViewPlacementAnswer {
    bool failed = false;
    std::string text;
    friend bool operator==(const ViewPlacementAnswer&, const ViewPlacementAnswer&) = default;
};

// A refresh from the saved source: done at once (no text), under way off the frame (the status
// line while it runs, its outcome later words itself through the caller's wrap scope), or the
// failure the caller words.
using SourceRefreshAnswer = std::expected<std::optional<std::string>, std::string>;

class DrawingViewCommands {
public:
    virtual ~DrawingViewCommands() = default;

    // A click of the Section tool: a step of the cutting line, or the section placed there once
    // the line is complete. "A new section needs a live source model." without a source.
    virtual std::string place_drawing_view(DrawingContext app, double x, double y) = 0;
    // A view projected from `parent` towards the side of it where the click is.
    // "A new projected view needs a live source model." (failed) without a source.
    virtual ViewPlacementAnswer create_projected_view(DrawingContext app, ViewId parent, double x, double y) = 0;
    // The flat pattern of the sheet-metal source placed at the point ("Placed Flat Pattern view").
    // "A flat pattern view needs a live sheet-metal source model." without a source.
    virtual std::string place_flat_pattern_drawing(DrawingContext app, double x, double y) = 0;
    // An auxiliary view from the picked straight edge, placed at the point.
    // "A new auxiliary view needs a live source model." without a source.
    virtual std::string create_auxiliary_view(DrawingContext app, double x, double y) = 0;
    // A model view of the chosen orientation and scale placed at the point.
    // "A Model View needs a live source model." without a source.
    virtual std::string create_model_view(DrawingContext app, double x, double y) = 0;
    // "Place section to right": the section across the cutting line when one is drawn, else the
    // one cut by the section tool's reference plane (plane, offset, direction, hatch spacing,
    // label and jogs of the drawing state); placed with its left edge at sheet x.
    // "A new section needs a live source model." without a source.
    virtual std::string create_section_view(DrawingContext app, double x) = 0;
    // Why a new section view cannot be cut now, the text create_section_view would answer; none
    // when it can. "A new section needs a live source model." without a source.
    virtual std::optional<std::string> section_unavailable_reason(ConstDrawingContext app) = 0;
    // The section view targeted in the properties panel re-cut with its edited fields (plane,
    // offset, flip, hatch spacing, label), which are reloaded from the view once it is.
    virtual std::string refresh_section_views(DrawingContext app, SectionEditFields& fields) = 0;

    // Why the views cannot be updated from the model now (the source is rebuilding, missing...);
    // none when "Update views" may run.
    virtual std::optional<std::string> drawing_source_not_ready_message(ConstDrawingContext app) = 0;
    // "Update views": every view re-projected from the model where it is. The success report, or
    // the failure text the caller wraps.
    virtual std::expected<std::string, std::string> refresh_drawing_from_saved_source(AppState& app) = 0;
    // The refresh commands of the properties panel: four standard views of the saved source on
    // a new sheet (part or assembly), or the active sheet's views updated from the saved part.
    virtual SourceRefreshAnswer refresh_part_to_new_sheet(DrawingContext app) = 0;
    virtual SourceRefreshAnswer refresh_assembly_to_new_sheet(DrawingContext app) = 0;
    virtual SourceRefreshAnswer refresh_drawing_sheet(DrawingContext app) = 0;
};

}  // namespace cad::ui
