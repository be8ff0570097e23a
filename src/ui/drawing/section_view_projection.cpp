/*
 * Puts a section view on the live drawing as one undo step. Both functions take a snapshot of the
 * sheets, make the change and only then hand the snapshot to the undo record, so a refusal returns
 * before anything is recorded. A new section is built from the snapshot and loaded back whole,
 * while an edited one is recut directly in the working copy.
 */
#include "ui/drawing/section_view_projection.h"

#include <utility>

#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/state/app_state.h"

namespace cad::ui {

std::expected<std::string, std::string> place_section_view(DocumentSession& session, const NewSectionRequest& request,
                                                           regenerated_view::Section cut) {
    DrawingModeState& dm = drawing_mode_state(session);
    DrawingDocument before = collect_drawing_sheets(dm);
    auto placed = section_on_page(before, dm.working.format_style, request, std::move(cut));
    if (!placed) return std::unexpected(std::move(placed.error()));
    load_drawing_sheets(dm, std::move(placed->document));
    // The snapshot is moved away last because section_on_page reads it above.
    record_sheets_undo(dm, std::move(before));
    return std::move(placed->status);
}

std::expected<void, std::string> place_edited_section(DocumentSession& session, ViewId id, const std::string& name,
                                                      const SectionViewSpec& edited, regenerated_view::Section cut) {
    DrawingModeState& dm = drawing_mode_state(session);
    DrawingDocument before = collect_drawing_sheets(dm);
    if (auto recut = recut_section_on_page(dm.working, id, name, edited, std::move(cut)); !recut) return recut;
    record_sheets_undo(dm, std::move(before));
    return {};
}

}  // namespace cad::ui
