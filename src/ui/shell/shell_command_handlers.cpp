/*
 * Fills the command table with one record per shell command: its kind, name, icons, handler,
 * availability poll, search offer and flags. The handlers are thin; they forward to a function or
 * set a flag in the application state that is acted on elsewhere. A poll returns the reason why a
 * command cannot run, or nothing when it can. Commands that act on one entry of a list take its
 * position from `command.index`, and those have no row in the offers, since a name alone would not
 * say which entry is meant.
 */
#include "ui/shell/shell_command_handlers.h"

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/shell/core/app_files.h"
#include "ui/shell/core/templates.h"
#include "ui/state/command_poll.h"
#include "ui/state/document_tabs.h"
#include "ui/state/new_document_choice.h"
#include "ui/state/recent_files.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// ---- availability

bool part_or_sketch(const DocumentSession& s) {
    // A 2D sketch is edited inside a part, so it counts as one here. 3D sketch, assembly and
    // drawing modes do not.
    return s.editor_mode == EditorMode::Part || s.editor_mode == EditorMode::Sketch;
}

// Like the polls below, named after the state in which it refuses: with one tab it returns the
// text, with two or more it returns nothing and the command is available.
std::optional<std::string_view> single_document(const AppState& s) {
    return reason_unless(tab_count(s) > 1, "Open a second document to switch between them");
}
// Shared by closing a document, closing a tab and exiting, so that none of them starts while an
// earlier question about unsaved changes is still unanswered.
std::optional<std::string_view> close_prompt_open(const AppState& s) {
    return reason_unless(!s.close_prompt_open, "Answer the open Save Changes prompt first");
}
// Gives a reason of its own instead of the general one, because the command is held back by the
// in-context edit and not by the kind of document.
std::optional<std::string_view> editing_in_context(const DocumentSession& s) {
    return reason_unless(!assembly_tab_state(s).in_context_edit.has_value(), kSaveAsInContextRefusal);
}
// Refuses outside part and 2D sketch modes.
std::optional<std::string_view> not_a_part(const DocumentSession& s) {
    return reason_unless(part_or_sketch(s), kNotAvailableHere);
}
// The position must lie inside the list as it is now: with three recent files, 0 to 2 pass and 3
// is refused. An empty list refuses every position.
std::optional<std::string_view> no_recent_file(const AppState& s, const AppCommand& command) {
    return reason_unless(command.index < s.recent_files().paths.size(), kNotAvailableHere);
}
// Two conditions share one reason: the position must exist in the template list, and the active
// document must be a part or a sketch within one. The bounds test comes first and also covers an
// empty list.
std::optional<std::string_view> no_template(const AppState& s, const AppCommand& command) {
    return reason_unless(command.index < s.template_files.size() && part_or_sketch(s.active_session()),
                         kNotAvailableHere);
}

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 13> kShellOffers{{
    {K::NewDocument, "New Document", {"new", "document", "file"}, "File", std::nullopt, std::nullopt, "New Document\u2026"},
    {K::NewPart, "New Part", {"new", "part", "file"}, "File", std::nullopt, std::nullopt},
    {K::NextDocument, "Next Document", {"next", "document", "tab", "switch", "window"}, "Window", std::nullopt, std::nullopt},
    {K::PreviousDocument, "Previous Document", {"previous", "prior", "document", "tab", "switch", "window"}, "Window", std::nullopt, std::nullopt},
    {K::Options, "Options", {"options", "preferences", "settings"}, "File", std::nullopt, std::nullopt, "Options\u2026"},
    {K::DocumentProperties, "Document Properties", {"document", "properties", "units", "material", "details"}, "File", std::nullopt, std::nullopt, "Document Properties\u2026"},
    {K::NewAssembly, "New Assembly", {"new", "assembly", "asm", "file"}, "File", std::nullopt, std::nullopt},
    {K::Open, "Open", {"open", "file", "load"}, "File", std::nullopt, std::nullopt, "Open\u2026"},
    {K::Save, "Save", {"save", "file", "ctrl+s"}, "File", std::nullopt, std::nullopt},
    {K::SaveAs, "Save As", {"save", "as", "file", "copy"}, "File", std::nullopt, std::nullopt, "Save As\u2026"},
    {K::SaveAsTemplate, "Save As Template", {"save", "template", "part", "cadpart"}, "File", std::nullopt, std::nullopt, "Save As Template\u2026"},
    {K::CloseDocument, "Close Document", {"close", "document", "tab", "file"}, "File", std::nullopt, std::nullopt, "Close"},
    {K::Exit, "Exit", {"exit", "quit", "close", "application", "window"}, "File", std::nullopt, std::nullopt},
}};
// clang-format on

}  // namespace

// Adds each record once, with the fields in the order the table expects. A null poll means the
// record states no condition of its own. `offers_of` picks the row of the same kind from
// kShellOffers, so a command that is to be found by name needs a row there as well as a record
// here. Flags are given by name, and those left out keep their defaults.
void register_shell_commands(CommandTable& table) {
    // ---- document tabs and the window
    table.add({K::NextDocument,
               "NextDocument",
               {command_icon::NextDocument},
               [](AppState& app, const AppCommand&) { cmd_cycle_document_tab(app, +1); },
               poll_from<single_document>,
               offers_of(kShellOffers, K::NextDocument),
               nullptr,
               {.changes_tab = true}});
    // The mirror of NextDocument: the same function with a step of -1 and the same poll, so both
    // become available together with the second tab.
    table.add({K::PreviousDocument,
               "PreviousDocument",
               {command_icon::PreviousDocument},
               [](AppState& app, const AppCommand&) { cmd_cycle_document_tab(app, -1); },
               poll_from<single_document>,
               offers_of(kShellOffers, K::PreviousDocument),
               nullptr,
               {.changes_tab = true}});
    // The active tab is read when the command runs, not when it is registered. This is a request
    // to close, and the poll keeps it back while a Save Changes prompt is open.
    table.add({K::CloseDocument,
               "CloseDocument",
               {command_icon::Close},
               [](AppState& app, const AppCommand&) { request_close_tab(app, app.active_tab); },
               poll_from<close_prompt_open>,
               offers_of(kShellOffers, K::CloseDocument),
               nullptr,
               {.changes_tab = true}});
    // The tab strip's own: a click on a tab, or on its close button. A Sketch command waiting
    // for its plane waits on in its tab.
    table.add({K::SwitchTab,
               "SwitchTab",
               {command_icon::NextDocument},
               [](AppState& app, const AppCommand& command) {
                   // The status line spoke of the tab left behind; the tab switched to starts quiet.
                   if (switch_to_tab(app, command.index)) app.status_text = "Ready";
               },
               nullptr,
               {},
               nullptr,
               {.leaves_sketch_pick = true, .changes_tab = true}});
    // The same request as CloseDocument, but for the tab at `command.index`, which need not be the
    // active one. It therefore also leaves a waiting Sketch command alone.
    table.add({K::CloseTab,
               "CloseTab",
               {command_icon::Close},
               [](AppState& app, const AppCommand& command) { request_close_tab(app, command.index); },
               poll_from<close_prompt_open>,
               {},
               nullptr,
               {.leaves_sketch_pick = true, .changes_tab = true}});
    // Only raises a flag; the handler itself closes no tab and no window.
    table.add({K::Exit,
               "Exit",
               {command_icon::ExitProgram},
               [](AppState& app, const AppCommand&) { app.exit_requested = true; },
               poll_from<close_prompt_open>,
               offers_of(kShellOffers, K::Exit)});

    // ---- the chrome's windows
    table.add({K::NewDocument,
               "NewDocument",
               {command_icon::Part},
               [](AppState& app, const AppCommand&) { open_new_document_window(app); },
               nullptr,
               offers_of(kShellOffers, K::NewDocument)});
    // Sets a flag that the window is open, so giving the command again while it is open changes
    // nothing. Opening it does not end a Sketch command that waits for its plane.
    table.add({K::Options,
               "Options",
               {command_icon::Options},
               [](AppState& app, const AppCommand&) { app.options_open = true; },
               nullptr,
               offers_of(kShellOffers, K::Options),
               nullptr,
               {.leaves_sketch_pick = true}});
    // Handled as Options is: a flag for the window, and a waiting Sketch command stays as it was.
    table.add({K::DocumentProperties,
               "DocumentProperties",
               {command_icon::DocumentProperties},
               [](AppState& app, const AppCommand&) { app.document_properties_open = true; },
               nullptr,
               offers_of(kShellOffers, K::DocumentProperties),
               nullptr,
               {.leaves_sketch_pick = true}});

    // ---- document files and templates
    // Open and Open Recent wait behind the unsaved-changes prompt of a document with unsaved work.
    // A new part, assembly or part from a template does not: a tab that holds any work stays open
    // beside the new document's own tab, so a question whether to save it would only hold the user up.
    table.add({K::NewPart,
               "NewPart",
               {command_icon::Part},
               [](AppState& app, const AppCommand&) { cmd_new_part(app); },
               nullptr,
               offers_of(kShellOffers, K::NewPart),
               nullptr,
               {.changes_tab = true}});
    // Marked as changing the tab but not as asking to save first, for the reason given above the
    // new part.
    table.add({K::NewAssembly,
               "NewAssembly",
               {command_icon::Assembly},
               [](AppState& app, const AppCommand&) { cmd_new_assembly(app); },
               nullptr,
               offers_of(kShellOffers, K::NewAssembly),
               nullptr,
               {.changes_tab = true}});
    // The handler starts the file dialog. The question about unsaved work is left to the
    // `asks_to_save_first` flag and not asked in the handler.
    table.add({K::Open,
               "Open",
               {command_icon::Open},
               [](AppState& app, const AppCommand&) { cmd_open_document_dialog(app); },
               nullptr,
               offers_of(kShellOffers, K::Open),
               nullptr,
               {.changes_tab = true, .asks_to_save_first = true}});
    // No poll and no flags: saving is offered in every mode, also during an in-context edit, where
    // Save As is refused.
    table.add({K::Save,
               "Save",
               {command_icon::Save},
               [](AppState& app, const AppCommand&) { cmd_save_document(app); },
               nullptr,
               offers_of(kShellOffers, K::Save)});
    // The one command here that an in-context edit makes unavailable.
    table.add({K::SaveAs,
               "SaveAs",
               {command_icon::SaveAs},
               [](AppState& app, const AppCommand&) { cmd_save_document_as(app); },
               poll_from<editing_in_context>,
               offers_of(kShellOffers, K::SaveAs)});
    // Needs a part, though an open 2D sketch does not stand in the way.
    table.add({K::SaveAsTemplate,
               "SaveAsTemplate",
               {command_icon::SaveAs},
               [](AppState& app, const AppCommand&) { cmd_save_as_template(app); },
               poll_from<not_a_part>,
               offers_of(kShellOffers, K::SaveAsTemplate)});
    // `command.index` is a position in the recent files, tested by the poll against that same
    // list. Like Open, it is marked to ask about unsaved work first.
    table.add({K::OpenRecent,
               "OpenRecent",
               {command_icon::Open},
               [](AppState& app, const AppCommand& command) { cmd_open_recent(app, command.index); },
               poll_from<no_recent_file>,
               {},
               nullptr,
               {.changes_tab = true, .asks_to_save_first = true}});
    // Offered only while a part or a sketch is active, whereas the plain new part has no such
    // condition.
    table.add({K::NewFromTemplate,
               "NewFromTemplate",
               {command_icon::Part},
               [](AppState& app, const AppCommand& command) {
                   // The template is named by its position in the list the poll has measured, so
                   // for an available command `at` finds an entry.
                   cmd_new_from_template(app, app.template_files.at(command.index));
               },
               poll_from<no_template>,
               {},
               nullptr,
               {.changes_tab = true}});
}

}  // namespace cad::ui
