#include "ui/shell/windows_and_dialogs.h"

#include <imgui.h>

#include <string>

#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/command_search.h"
#include "ui/commands/confirm_delete.h"
#include "ui/kit/dialog_rows.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/panels.h"
#include "ui/part/body_material_menu.h"
#include "ui/part/combine_split.h"
#include "ui/part/design_table_window.h"
#include "ui/part/equations_window.h"
#include "ui/part/part_tab_state.h"
#include "ui/shell/document_properties_window.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/shell/new_document_window.h"
#include "ui/shell/options_window.h"

namespace cad::ui {

namespace {

constexpr float kHelpTopicWindowWidth = 440.0f;

void run_if_available(AppState& app, const std::optional<AppCommand>& command) {
    if (command && is_command_available(app, *command)) dispatch_app_command(app, *command);
}

void document_properties_window(UiContext& ctx, AppState& app) {
    if (begin_chrome_window(ctx, "Document Properties", 420.0f, app.document_properties_open)) {
        document_details_units(ctx, app.active_session());
        if (app.active_session().editor_mode != EditorMode::Assembly) {
            spaced_separator(6.0f);
            custom_materials_editor(ctx, app.active_session(), app.status_text);
        }
    }
    end_chrome_window();
}

void options_window(UiContext& ctx, AppState& app) {
    if (begin_chrome_window(ctx, "Options", 0.0f, app.options_open)) options_dialog(ctx, SettingsContext{app});
    end_chrome_window();
}

// The Help menu's topic: its guide, and an action button enabled while its command can run. Closed
// by its close button or by the button, whose command then runs through the dispatcher.
void help_topic_window(UiContext& ctx, AppState& app) {
    const auto kind = static_cast<GuideKind>(app.help_topic);
    const AppCommand command = guide_command(kind);
    const std::string title(guide_window_title(kind));
    bool open = true;
    PendingCommand chosen;
    if (begin_chrome_window(ctx, title.c_str(), kHelpTopicWindowWidth, open))
        getting_started_guide(ctx, app.active_session(), kind, guide_button_text(kind),
                              is_command_available(app, command), command, chosen);
    end_chrome_window();
    if (!open || chosen) app.help_topic = HelpTopic::None;
    if (chosen) dispatch_app_command(app, *chosen);
}

// The New Document window alone, as the chrome draws it: keys first, then the window, then the
// chosen command.
void new_document_window(UiContext& ctx, AppState& app) {
    NewDocumentChoice choice{.chosen = app.new_document_kind,
                             .focus = app.new_document_focus_kind,
                             .templates_expanded = app.new_document_templates_expanded};
    apply_new_document_keys(choice, read_new_document_keys(ctx.input()), drawing_request_allowed(app));

    bool open = true;
    if (begin_chrome_window(ctx, "New Document", kNewDocumentWindowWidth, open))
        templates_section(ctx, app, choice, tree_palette(app.theme == ThemeMode::dark));
    end_chrome_window();

    app.new_document_open = open && !choice.close;
    app.new_document_kind = choice.chosen;
    app.new_document_focus_kind = choice.focus;
    app.new_document_templates_expanded = choice.templates_expanded;
    run_if_available(app, creation_command(choice.request));
    run_if_available(app, choice.pending);
}

}  // namespace

void windows_and_dialogs(AppState& app, UiContext& ctx) {
    // The Delete key opens the confirmation, which stands over the other windows' keys.
    delete_key_handler(ctx, app);
    confirm_delete_dialog(ctx, app);
    if (app.new_document_open) new_document_window(ctx, app);
    if (app.document_properties_open) document_properties_window(ctx, app);
    if (app.options_open) options_window(ctx, app);
    offset_plane_dialog(app, ctx);
    sheet_metal_tables_window(app, ctx);
    if (app.active_session().combine_split_open) combine_split_window(ctx, app);
    if (app.active_session().equations_dialog_open) equations_dialog(ctx, PartContext{app});
    if (part_tab_state(app.active_session()).design_table.open) design_table_window(ctx, PartContext{app});
    // The shortcut-bar customiser is drawn by the frame before its own keys, so Escape closes it first.
    if (app.help_topic != HelpTopic::None) help_topic_window(ctx, app);
}

}  // namespace cad::ui
