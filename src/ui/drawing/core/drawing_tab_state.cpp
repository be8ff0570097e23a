/*
 * Finds the drawing slot of a session and condenses it into the few facts that code below the
 * drawing wing reads. The mode accessors go through the tab accessors, so all of them refer to the
 * same stored state, and an edit made through one shows in the next call of tab_drawing_facts.
 */
#include "ui/drawing/core/drawing_tab_state.h"

#include <cstddef>

#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tool_kind.h"
#include "ui/state/document_session.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

DrawingTabState& drawing_tab_state(DocumentSession& session) {
    return session.wings[Wing::Drawing].get<DrawingTabState>();
}
const DrawingTabState& drawing_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Drawing].get<DrawingTabState>();
}
DrawingModeState& drawing_mode_state(DocumentSession& session) { return drawing_tab_state(session).mode; }
const DrawingModeState& drawing_mode_state(const DocumentSession& session) { return drawing_tab_state(session).mode; }

TabDrawingFacts tab_drawing_facts(const DocumentSession& session) {
    const DrawingTabState& tab = drawing_tab_state(session);
    const DrawingModeState& mode = tab.mode;
    TabDrawingFacts facts;
    facts.file = mode.drawing_file_path;
    facts.untitled_name = mode.untitled_name;
    // A stashed drawing that has a file path reports no name here.
    if (tab.stashed && !tab.stashed->drawing_file_path) facts.stashed_untitled_name = tab.stashed->untitled_name;
    facts.title = drawing_title(mode);
    facts.assembly_source = live_assembly_source(mode);
    facts.return_prompt_open = mode.return_prompt_open;
    facts.sheet_has_views = drawing_sheet_has_views(mode);
    // Inverts drawing_tool_for_sketch_tool by trying each sketch tool until one matches. Unmapped
    // tools give nullopt, which equals no active tool, so with Balloon active the fact stays
    // unset.
    for (std::size_t i = 0; i < kSketchToolCount && !facts.sketch_tool; ++i) {
        const auto tool = static_cast<SketchTool>(i);
        if (drawing_tool_for_sketch_tool(tool) == mode.active_tool) facts.sketch_tool = tool;
    }
    return facts;
}

}  // namespace cad::ui
