/*
 * Saves the live tab's part as a template file and opens templates as untitled parts. Both
 * commands report through app.status_text, and cmd_new_from_template also reads that text back to
 * learn whether loading failed, so its wording is part of the control flow. A successful save
 * rescans the folder into app.template_files.
 */
#include "ui/shell/core/templates.h"

#include "cad_core/private_dirs.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

void cmd_save_as_template(AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Assembly) {
        app.status_text = "Part templates are unavailable for assemblies";
        return;
    }
    // Comes before the dialog, which starts in this folder.
    if (std::error_code ec = create_private_directories(app.templates_dir)) {
        app.status_text = "Template directory unavailable: " + ec.message();
        return;
    }
    platform::FileDialogRequest request;
    request.filters.push_back({"CAD Part Template", {"cadpart"}});
    request.start_folder = app.templates_dir;
    request.default_file_name = app.active_session().part.meta.name + ".cadpart";
    auto chosen = save_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = "The save dialog could not be opened: " + chosen.error();
        return;
    }
    // The outer result tells whether the dialog worked; an empty inner one means no file was
    // chosen, and the status line stays as it was.
    if (!*chosen) return;

    const std::filesystem::path target = template_display_name(app.templates_dir, **chosen);
    auto text = serialize_part_file(app.active_session().part);
    // A serialisation error is carried over as the write's error, so one check covers both and
    // nothing is written without text.
    auto written = text ? write_file_atomically(*text, target) : std::unexpected(text.error());
    if (!written) {
        app.status_text = "Save template failed: " + written.error().to_string();
        return;
    }
    app.template_files = list_directory_sorted(app.templates_dir);
    app.status_text = "Saved template " + target.string();
}

namespace {

// The template as a new untitled part of the live tab, counted as saved, with "New part from
// template {path}"; a template that cannot be read changes nothing but the status line.
void load_part_into_session(AppState& app, const std::filesystem::path& template_path) {
    auto loaded = load_part_file(template_path);
    if (!loaded) {
        app.status_text = "Open template failed: " + loaded.error().to_string();
        return;
    }
    reset_session_caches(app, std::move(*loaded));
    app.active_session().fit_view_after_rebuild = false;
    app.active_session().editor_mode = EditorMode::Part;
    app.active_session().file_path.reset();
    // Runs once the new part is in place, so that the template's content is what counts as saved.
    mark_session_clean(app.active_session(), app.recovery_candidate());
    app.status_text = "New part from template " + template_path.string();
}

}  // namespace

void cmd_new_from_template(AppState& app, const std::filesystem::path& template_path) {
    const PreparedTab prepared = prepare_tab_for_open(app, std::nullopt);
    load_part_into_session(app, template_path);
    // The prefix must match the failure text set in load_part_into_session; otherwise a failed
    // load would leave the prepared tab standing.
    if (app.status_text.starts_with("Open template failed")) abandon_prepared_tab(app, prepared);
}

}  // namespace cad::ui
