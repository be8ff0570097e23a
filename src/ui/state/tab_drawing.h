#pragma once
// What this floor and the wings below drawing ask of a tab's drawing: its file, its names, whether
// closing it would lose work, the prompt it has up, whether its sheet has views and which sketch
// tool its active tool stands for. The drawing itself is the drawing wing's, in its slot of the tab
// (ui/drawing/drawing_tab_state.h); these questions reach it through the session services it
// installs (session_services.h), so a reader here never depends on what the drawing keeps. UI
// thread, on the session it is given.

#include <filesystem>
#include <optional>
#include <string>

#include "ui/state/app_command.h"

namespace cad::ui {

struct DocumentSession;

// A tab's drawing as the readers below the drawing wing see it; a tab that never held a drawing
// gives a new one's (untitled, no views, the Select tool).
struct TabDrawingFacts {
    std::optional<std::string> file;  // the `.caddraw` the shown drawing was opened from or saved to
    // The shown drawing's name until it is saved ("Drawing2"); empty for one from a file or backup.
    std::string untitled_name;
    // The same of the drawing Return to Model set aside, when there is one without a file.
    std::string stashed_untitled_name;
    std::string title;                      // the title block's part text (drawing_title)
    bool assembly_source = false;           // its live source is the tab's assembly
    bool return_prompt_open = false;        // "Save drawing changes?" is up
    bool sheet_has_views = false;           // a view and a sheet layer (drawing_sheet_has_views)
    std::optional<SketchTool> sketch_tool;  // the sketch tool whose command stands for its active tool
};

TabDrawingFacts tab_drawing(const DocumentSession& session);

// The drawing file of the tab: the `.caddraw` the drawing was opened from or saved to; none
// outside drawing mode or while the drawing is untitled.
std::optional<std::filesystem::path> drawing_path_of(const DocumentSession& session);

// Closing, replacing or switching away from the tab's drawing would lose something: it was
// restored from a backup and not saved since, or it holds work (drawing_has_content).
bool drawing_is_unsaved(const DocumentSession& session);

// After a configuration of the model was made, deleted or switched to (the part's or the
// assembly's): a sheet with views and geometry keeps them as a snapshot of the previous
// configuration. Sets the sheet's `source_stale` and says so on `status_text`; nothing for an
// empty sheet.
void mark_drawing_stale_on_configuration_change(DocumentSession& session, std::string& status_text);

}  // namespace cad::ui
