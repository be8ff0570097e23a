/*
 * Assembles a drawing's current value from two places: the document holds all pages and their
 * names, while the working copy holds the live content of the active page. Collecting overlays the
 * second on the first, after checking that the active index names a sheet. The title, the content
 * check and the stale marking work on the working copy alone.
 */
#include "ui/drawing/core/drawing_tab_files.h"

#include <fmt/format.h>

#include "cad_core/fatal.h"

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

void require_active_sheet(const DrawingDocument& document, const char* operation) {
    // A document without sheets is caught too, since index 0 is not below a count of 0.
    if (document.active_sheet >= document.sheets.size())
        fatal(
            fmt::format("{}: active sheet {} of {} sheets", operation, document.active_sheet, document.sheets.size()));
}

std::string drawing_title(const DrawingModeState& mode) {
    const std::string& title = mode.working.title_block.part;
    constexpr std::string_view kLink = "$PRP:";
    const auto blank = [](std::string_view text) {
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    };
    if (title.size() >= kLink.size() && title.starts_with(kLink)) {
        if (mode.working.source_properties) {
            // The text after the prefix is the key, so "$PRP:Title" looks up "Title". A property
            // holding only whitespace counts as not found.
            const auto it = mode.working.source_properties->find(title.substr(kLink.size()));
            if (it != mode.working.source_properties->end() && !blank(it->second)) return it->second;
        }
        return "Drawing";
    }
    if (blank(title)) return "Drawing";
    return title;
}

bool drawing_sheet_has_views(const DrawingModeState& state) {
    return !state.working.views.empty() && !state.working.sheet.layers.empty();
}

void keep_drawing_as_snapshot(DocumentSession& session, std::string& status_text) {
    // A sheet without content has no geometry to retain, so neither the stale flag nor the status
    // line is touched.
    if (!drawing_sheet_has_views(drawing_mode_state(session))) return;
    drawing_mode_state(session).working.source_stale = true;
    status_text =
        "Configuration changed \u2014 this drawing retains its previous geometry. Save it before creating a new "
        "drawing of the updated model.";
}

DrawingDocument collect_drawing_sheets(const DrawingModeState& state) {
    const DrawingDocument& copy = state.document;
    require_active_sheet(copy, "collect_drawing_sheets");
    DrawingDocument out;
    out.format_version = copy.format_version;
    out.active_sheet = copy.active_sheet;
    out.sheets.reserve(copy.sheets.size());
    for (std::size_t i = 0; i < copy.sheets.size(); ++i) {
        // The stored copy of the active page may lag behind the edits, so it is replaced; the
        // other pages are taken as stored.
        if (i == copy.active_sheet) out.sheets.push_back(collect_active_sheet(state));
        else out.sheets.push_back(copy.sheets[i]);
    }
    return out;
}

DrawingSheetPage collect_active_sheet(const DrawingModeState& state) {
    require_active_sheet(state.document, "collect_active_sheet");
    DrawingSheetPage page = state.working;
    // Renames are written to the document's sheets, so the name there overrides the one that came
    // with the working copy.
    page.name = state.document.sheets[state.document.active_sheet].name;
    return page;
}

}  // namespace cad::ui
