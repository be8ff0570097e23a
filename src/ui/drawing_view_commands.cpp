/*
 * Gives the default answers of the drawing view commands. Those that would create, re-cut or
 * refresh a view return a refusal text and leave the application state alone. How a refusal
 * travels depends on the return type: a plain string, a ViewPlacementAnswer, a filled optional or
 * the error side of an expected. LiveDrawingViewCommands passes many of its commands on to these
 * methods.
 */
#include "ui/drawing_view_commands.h"

namespace cad::ui {

std::string DrawingViewCommands::place_drawing_view(AppState&, double, double) {
    return "A new section needs a live source model.";
}

ViewPlacementAnswer DrawingViewCommands::create_projected_view(AppState&, ViewId, double, double) {
    return {true, "A new projected view needs a live source model."};
}

std::string DrawingViewCommands::place_flat_pattern_drawing(AppState&, double, double) {
    return "A flat pattern view needs a live sheet-metal source model.";
}

std::string DrawingViewCommands::create_auxiliary_view(AppState&, double, double) {
    return "A new auxiliary view needs a live source model.";
}

std::string DrawingViewCommands::create_model_view(AppState&, double, double) {
    return "A Model View needs a live source model.";
}

std::optional<std::string> DrawingViewCommands::section_unavailable_reason(const AppState&) {
    // A filled optional means refused, the opposite reading of a result that carries a value on
    // success.
    return std::string("A new section needs a live source model.");
}

std::string DrawingViewCommands::create_section_view(AppState& app, double) {
    // Takes its text from the availability check, so the command and the reason shown for it
    // cannot drift apart. An absent reason becomes an empty string.
    return section_unavailable_reason(app).value_or(std::string());
}

std::string DrawingViewCommands::refresh_section_views(AppState&, SectionEditFields&) {
    return "Re-cutting a section view is not available in this version";
}

std::optional<std::string> DrawingViewCommands::drawing_source_not_ready_message(const AppState&) {
    // Empty means no objection, so a caller that asks this first goes on to the refresh command
    // and gets its refusal there.
    return std::nullopt;
}

std::expected<std::string, std::string> DrawingViewCommands::refresh_drawing_from_saved_source(AppState&) {
    // The text is on the error side; the value side is kept for a success report, so callers must
    // test the result before reading it.
    return std::unexpected(std::string("updating views from the model is not available in this version"));
}

std::expected<void, std::string> DrawingViewCommands::refresh_part_to_new_sheet(AppState&) {
    return std::unexpected(std::string("refresh from the saved source is not available in this version"));
}

std::expected<void, std::string> DrawingViewCommands::refresh_assembly_to_new_sheet(AppState&) {
    return std::unexpected(std::string("refresh from the saved source is not available in this version"));
}

std::expected<void, std::string> DrawingViewCommands::refresh_drawing_sheet(AppState&) {
    return std::unexpected(std::string("refresh from the saved source is not available in this version"));
}

DrawingViewCommands& default_drawing_view_commands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller shares one object.
    static DrawingViewCommands commands;
    return commands;
}

}  // namespace cad::ui
