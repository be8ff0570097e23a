#include "ui/commands/command_executor.h"

#include <utility>
#include <vector>

#include "ui/assembly/component_drag.h"
#include "ui/commands/command_palette_state.h"
#include "ui/commands/core/app_command_availability.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/command_table.h"
#include "ui/state/document_session.h"
#include "ui/state/edit_target.h"
#include "ui/state/open_prompt.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// Each record says what the executor does around its command (CommandFlags).
bool exempt_from_availability(const AppCommand& c) { return command_flags(c.kind).exempt_from_availability; }
bool changes_tab(const AppCommand& c) { return command_flags(c.kind).changes_tab; }
bool asks_to_save_first(const AppCommand& c) { return command_flags(c.kind).asks_to_save_first; }
bool leaves_sketch_pick(const AppCommand& c) { return command_flags(c.kind).leaves_sketch_pick; }

// Parks a command that would replace a document with unsaved changes behind the prompt, else runs it.
void run_or_park(AppState& app, const AppCommand& command) {
    if (asks_to_save_first(command) && active_document_is_dirty(app.active_session())) {
        app.parked_command = command;
        return;
    }
    execute_app_command(app, command);
}

}  // namespace

void dispatch_to_executor(AppState& app, const AppCommand& command) {
    // Unavailable commands are dropped without a word: their buttons and menu items already say
    // why. A switch to a drawing refused while a feature page is open says what to do first.
    // A dragged component becomes its own undo step before any other command runs (first, so
    // that Undo finds that step even when the history held none before).
    // A prompt waiting for its answer takes no command from elsewhere: a menu, key or button
    // under it must not change the documents it asks about. Its own answers run their work
    // directly (execute_app_command, the save services), not through here.
    if (const auto prompt = open_prompt_title(app)) {
        app.status_text = prompt_refusal_text(*prompt);
        return;
    }
    if (app.active_session().editor_mode == EditorMode::Assembly) commit_pending_component_move(AssemblyContext{app});
    if (!exempt_from_availability(command) && !is_command_available(app, command)) {
        if (part_live_tab(app.active_session().wings).open_page &&
            (command.kind == CommandKind::NewDrawing || command.kind == CommandKind::OpenDrawingSheet))
            app.status_text = "Finish or cancel the active feature before switching to Drawing";
        return;
    }
    // A panel that issues a command may hold the live tab's state for the rest of its frame: a
    // command that changes the tab waits until every panel is drawn.
    if (changes_tab(command)) {
        queued_tab_commands(app).push_back(command);
        return;
    }
    run_or_park(app, command);
}

void run_tab_commands(AppState& app) {
    // A queued command may issue another (a new part component opens its part): it runs after
    // the ones before it, in this same call.
    std::vector<AppCommand>& queue = queued_tab_commands(app);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        // A prompt an earlier one opened takes the input: what was asked with it is dropped.
        if (open_prompt_title(app)) break;
        const AppCommand command = queue[next];
        run_or_park(app, command);
    }
    queue.clear();
}

void install_command_dispatch() { install_app_command_dispatch(dispatch_to_executor); }

void execute_app_command(AppState& app, const AppCommand& command) {
    if (!exempt_from_availability(command) && !is_command_available(app, command)) return;
    if (!leaves_sketch_pick(command) && is_sketch_plane_pick(app.active_session().part_mode->panel_edit))
        end_profile_step(SketchContext{app});
    // Sketch Pattern's words are a prompt without a command behind it: the next command ends it.
    if (command.kind != K::BeginSketchPattern && app.status_text == kSketchPatternPrompt) app.status_text = "Ready";
    // On a sheet, Select, Centerline and Smart Dimension choose the sheet's own tools; the sketch
    // wing that owns the command lies below the drawing wing, so the choice is made here.
    if (command.kind == K::SketchTool && app.active_session().editor_mode == EditorMode::Drawing) {
        if (const auto kind = drawing_tool_for_sketch_tool(command.sketch_tool()))
            set_drawing_tool(drawing_mode_state(app.active_session()), *kind);
        return;
    }
    // The wing that owns the command registered its handler at start-up.
    if (const CommandHandler handler = command_handler(command.kind)) handler(app, command);
}

void resolve_parked_command(AppState& app, std::uint8_t choice) {
    if (!app.parked_command) return;
    if (choice == 0) {
        execute_app_command(app, AppCommand(K::Save));
        // The save failed or went to Save As: the command keeps waiting.
        if (active_document_is_dirty(app.active_session())) return;
    } else if (choice != 1) {
        app.parked_command.reset();
        return;
    }
    const AppCommand command = *std::exchange(app.parked_command, std::nullopt);
    execute_app_command(app, command);
}

}  // namespace cad::ui
