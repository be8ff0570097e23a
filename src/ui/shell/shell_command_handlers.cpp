#include "ui/shell/shell_command_handlers.h"

#include "ui/shell/app_files.h"
#include "ui/shell/templates.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/command_poll.h"
#include "ui/state/document_tabs.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/recent_files.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// ---- availability

bool part_or_sketch(const DocumentSession& s) {
    return s.editor_mode == EditorMode::Part || s.editor_mode == EditorMode::Sketch;
}

std::optional<std::string_view> single_document(const AppState& s) {
    return reason_unless(tab_count(s) > 1, "Open a second document to switch between them");
}
std::optional<std::string_view> close_prompt_open(const AppState& s) {
    return reason_unless(!s.close_prompt_open, "Answer the open Save Changes prompt first");
}
std::optional<std::string_view> editing_in_context(const DocumentSession& s) {
    return reason_unless(!s.assembly_mode->in_context_edit.has_value(), kSaveAsInContextRefusal);
}
std::optional<std::string_view> not_a_part(const DocumentSession& s) {
    return reason_unless(part_or_sketch(s), kNotAvailableHere);
}
std::optional<std::string_view> no_recent_file(const AppState& s, const AppCommand& command) {
    return reason_unless(command.index < s.recent_files().paths.size(), kNotAvailableHere);
}
std::optional<std::string_view> no_template(const AppState& s, const AppCommand& command) {
    return reason_unless(command.index < s.template_files.size() && part_or_sketch(s.active_session()),
                         kNotAvailableHere);
}

}  // namespace

void register_shell_commands(CommandTable& table) {
    // ---- document tabs and the window
    table.add({K::NextDocument,
               "NextDocument",
               {111},
               [](AppState& state, const AppCommand&) { cmd_cycle_document_tab(state, +1); },
               poll_from<single_document>});
    table.add({K::PreviousDocument,
               "PreviousDocument",
               {112},
               [](AppState& state, const AppCommand&) { cmd_cycle_document_tab(state, -1); },
               poll_from<single_document>});
    table.add({K::CloseDocument,
               "CloseDocument",
               {136},
               [](AppState& state, const AppCommand&) { request_close_tab(state, state.active_tab); },
               poll_from<close_prompt_open>});
    table.add({K::Exit,
               "Exit",
               {137},
               [](AppState& state, const AppCommand&) { state.exit_requested = true; },
               poll_from<close_prompt_open>});

    // ---- the chrome's windows
    table.add({K::NewDocument, "NewDocument", {76}, [](AppState& state, const AppCommand&) {
                   open_new_document_window(state);
               }});
    table.add({K::Options, "Options", {98}, [](AppState& state, const AppCommand&) { state.options_open = true; }});
    table.add({K::DocumentProperties, "DocumentProperties", {99}, [](AppState& state, const AppCommand&) {
                   state.document_properties_open = true;
               }});

    // ---- document files and templates
    table.add({K::NewPart, "NewPart", {76}, [](AppState& state, const AppCommand&) { cmd_new_part(state); }});
    table.add(
        {K::NewAssembly, "NewAssembly", {75}, [](AppState& state, const AppCommand&) { cmd_new_assembly(state); }});
    table.add({K::Open, "Open", {93}, [](AppState& state, const AppCommand&) { cmd_open_document_dialog(state); }});
    table.add({K::Save, "Save", {87}, [](AppState& state, const AppCommand&) { cmd_save_document(state); }});
    table.add({K::SaveAs,
               "SaveAs",
               {88},
               [](AppState& state, const AppCommand&) { cmd_save_document_as(state); },
               poll_from<editing_in_context>});
    table.add({K::SaveAsTemplate,
               "SaveAsTemplate",
               {88},
               [](AppState& state, const AppCommand&) { cmd_save_as_template(state); },
               poll_from<not_a_part>});
    table.add({K::OpenRecent,
               "OpenRecent",
               {93},
               [](AppState& state, const AppCommand& command) { cmd_open_recent(state, command.index); },
               poll_from<no_recent_file>});
    table.add({K::NewFromTemplate,
               "NewFromTemplate",
               {76},
               [](AppState& state, const AppCommand& command) {
                   cmd_new_from_template(state, state.template_files.at(command.index));
               },
               poll_from<no_template>});
}

}  // namespace cad::ui
