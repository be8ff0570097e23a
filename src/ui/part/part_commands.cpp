#include "ui/part/part_commands.h"

#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/part_context.h"
#include "ui/state/tab_drawing.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/unicode.h"
#include "document/configurations.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "file_io/reference_mesh.h"
#include "json/text.h"
#include "platform/folder_watch.h"
#include "ui/part/feature_tree_model.h"
#include "ui/part/sheet_metal_commands.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/past_status.h"
#include "ui/state/requests.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

constexpr std::string_view kEmptyConfigurationName = "Configuration name must not be empty";

// What every command that changes the built model does once its edit succeeded: the rebuild in
// flight is given up and a new one is asked for. (The flat pattern is not kept apart from the
// part's own display, and no drawing shares the tab, so neither needs to be told.)
void model_changed(DocumentSession& session) { request_rebuild(session); }

// Reports a failed edit; true when it succeeded.
bool succeeded(PartContext context, const std::expected<void, CadError>& result) {
    if (result) return true;
    context.status_text = result.error().to_string();
    return false;
}

// The reader's error as the status line shows it.
std::expected<BodyMesh, std::string> import_reference_mesh(const std::filesystem::path& path) {
    auto mesh = cad::import_reference_mesh(path);
    if (!mesh) return std::unexpected(mesh.error().to_string());
    return std::move(*mesh);
}

bool usable_name(std::string_view name) { return json::is_valid_utf8(name) && !trim_unicode_whitespace(name).empty(); }

// Invalid bytes become U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (decode_utf8(bytes, pos)) out.append(bytes.substr(start, pos - start));
        else out += "\uFFFD";
    }
    return out;
}

}  // namespace

// ---- configurations, rollback and reorder ------------------------------------------------------

void new_configuration_command(PartContext context, std::string_view name) {
    const std::string trimmed(trim_unicode_whitespace(name));
    if (trimmed.empty()) {
        context.status_text = std::string(kEmptyConfigurationName);
        return;
    }
    if (!succeeded(context, undo_new_configuration(context.session.part_history(), context.session.part, trimmed)))
        return;
    context.status_text = fmt::format("Configuration '{}' created", trimmed);
    model_changed(context.session);
    // The part now shows the new configuration: a drawing open over it keeps the old one's.
    mark_drawing_stale_on_configuration_change(context.session, context.status_text);
}

void rename_configuration_command(PartContext context, std::string_view old_name, std::string_view new_name) {
    const std::string trimmed(trim_unicode_whitespace(new_name));
    if (trimmed.empty()) {
        context.status_text = std::string(kEmptyConfigurationName);
        return;
    }
    // A rename changes what the configuration is called, not what it builds.
    (void)succeeded(context,
                    undo_rename_configuration(context.session.part_history(), context.session.part, old_name, trimmed));
}

void cmd_delete_active_configuration(PartContext context, std::string_view name) {
    if (!succeeded(context, undo_delete_configuration(context.session.part_history(), context.session.part, name)))
        return;
    context.status_text = fmt::format("Configuration '{}' deleted", name);
    model_changed(context.session);
    mark_drawing_stale_on_configuration_change(context.session, context.status_text);
}

void cmd_switch_to_base_configuration(PartContext context, const std::optional<std::string>& name) {
    // Applying the active configuration again would reset the suppressions made in it since: the
    // user picked what is already shown, so nothing changes and no undo step is recorded.
    if (name == context.session.part.active_config) return;
    if (!succeeded(context, undo_switch_configuration(context.session.part_history(), context.session.part, name)))
        return;
    model_changed(context.session);
    // A drawing open over the part keeps the geometry of the configuration it was made from.
    mark_drawing_stale_on_configuration_change(context.session, context.status_text);
}

// A rollback or a reorder is an edit of the history, which a drawing of the part follows when its
// views are updated; only a change of configuration leaves the drawing a snapshot of the old one.
void move_rollback_bar(DocumentSession& session, std::optional<std::size_t> index) {
    undo_set_rollback(session.part_history(), session.part, index);
    model_changed(session);
}

bool reorder_feature_from_tree(PartContext context, const FeatureId& feature, std::size_t position) {
    // A move the history would refuse records no step: undoing it would change nothing.
    if (!can_move_feature(context.session.part, feature, position)) {
        if (auto blocking = check_feature_move(context.session.part, feature, position))
            context.status_text = move_refusal_text(context.session.part, feature, *blocking);
        return false;
    }
    if (!undo_reorder_feature(context.session.part_history(), context.session.part, feature, position)) return false;
    model_changed(context.session);
    return true;
}

// ---- view toggles and reference meshes ----------------------------------------------------------

void cmd_toggle_sketches(AppState& app) {
    if (app.show_sketches) {
        if (app.active_session().editor_mode == EditorMode::Sketch) exit_sketch(app);
        app.show_sketches = false;
        app.status_text = "Sketches hidden";
    } else {
        app.show_sketches = true;
        app.status_text = "Sketches shown";
    }
}

void toggle_reference_mesh_visibility(DocumentSession& session, const MeshRefId& mesh) {
    const auto found = session.part.reference_meshes.find(mesh);
    if (found == session.part.reference_meshes.end()) return;
    undo_toggle_reference_mesh_visibility(session.part_history(), session.part, mesh, found->second.visible);
}

void cmd_import_reference_mesh(AppState& app) {
    platform::FileDialogRequest request;
    request.filters = {{"Reference Mesh", {"stl", "obj", "glb"}}};
    auto chosen = open_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = "The open dialog could not be opened: " + chosen.error();
        return;
    }
    if (!*chosen) return;
    const std::filesystem::path& path = **chosen;
    std::string name = lossy_utf8(path.stem().native());
    if (name.empty()) name = "Mesh";
    app.status_text = "Imported reference mesh " + name;
    undo_import_reference_mesh(app.active_session().part_history(), app.active_session().part, std::move(name), path);
}

namespace {

// The file state of `path` now.
std::optional<MeshFileStamp> mesh_file_stamp(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return MeshFileStamp{size, modified};
}

// How often a watch on a failed mesh's folder looks at the file when the folder says nothing, and
// so the longest a dropped watch runs on.
constexpr std::chrono::milliseconds kMeshWatchLook{250};

BackgroundJob<bool> watch_for_change(ConstPartContext context, std::filesystem::path path,
                                     std::optional<MeshFileStamp> stamp) {
    return BackgroundJob<bool>::start(
        "mesh-watch",
        [path = std::move(path), stamp] {
            platform::FolderWatch folder(path.parent_path());
            while (!job_cancelled()) {
                if (mesh_file_stamp(path) != stamp) return true;
                folder.wait(kMeshWatchLook);
            }
            return false;
        },
        [](const std::string&) { return false; }, context.repaint_context);
}

void install_mesh_load(PartContext context, const MeshRefId& mesh, MeshLoad load) {
    ReferenceMeshCache& cache = part_tab_state(context.session).reference_mesh_cache;
    if (!load.mesh) {
        say_beside_past_action(context.status_text, context.past_status,
                               fmt::format("Reference mesh {} unavailable: {}", load.path.string(), load.mesh.error()));
        BackgroundJob<bool> changed = watch_for_change(context, load.path, load.stamp);
        cache.failed.insert_or_assign(mesh, MeshLoadFailure{std::move(load.path), load.stamp, std::move(changed)});
        return;
    }
    cache.failed.erase(mesh);
    cache.loaded.emplace(mesh, std::make_shared<const BodyMesh>(std::move(*load.mesh)));
}

}  // namespace

void load_reference_mesh(PartContext context, const MeshRefId& mesh, bool wait) {
    ReferenceMeshCache& cache = part_tab_state(context.session).reference_mesh_cache;
    if (cache.loaded.contains(mesh)) return;
    const auto entry = context.session.part.reference_meshes.find(mesh);
    if (entry == context.session.part.reference_meshes.end()) return;
    const std::filesystem::path& path = entry->second.path;
    if (auto running = cache.loading.find(mesh); running != cache.loading.end()) {
        std::optional<MeshLoad> load = running->second.take(wait);
        if (!load) return;
        cache.loading.erase(running);
        // The mesh was pointed at another file while this one was read: read that one.
        if (load->path == path) {
            install_mesh_load(context, mesh, std::move(*load));
            return;
        }
    }
    // The scene is built every frame: a file that failed stays failed until it changes.
    if (auto failed = cache.failed.find(mesh); failed != cache.failed.end() && failed->second.path == path) {
        const bool changed =
            wait ? mesh_file_stamp(path) != failed->second.stamp : failed->second.changed.take().value_or(false);
        if (!changed) return;
        cache.failed.erase(failed);
    }
    cache.loading.insert_or_assign(mesh, BackgroundJob<MeshLoad>::start(
                                             "mesh-load",
                                             [path] {
                                                 std::optional<MeshFileStamp> stamp = mesh_file_stamp(path);
                                                 return MeshLoad{path, stamp, import_reference_mesh(path)};
                                             },
                                             [path](const std::string& why) {
                                                 return MeshLoad{path, std::nullopt, std::unexpected(why)};
                                             },
                                             context.repaint_context));
    if (wait) load_reference_mesh(context, mesh, true);
}

void forget_unused_reference_meshes(PartContext context) {
    ReferenceMeshCache& cache = part_tab_state(context.session).reference_mesh_cache;
    const auto unused = [&](const auto& item) { return !context.session.part.reference_meshes.contains(item.first); };
    std::erase_if(cache.loading, unused);
    std::erase_if(cache.failed, unused);
}

// ---- design-table cells ---------------------------------------------------------------------------

void edit_design_table_cell(PartContext context, std::string_view configuration, std::string_view parameter,
                            std::string value) {
    if (succeeded(context, undo_edit_design_table_cell(context.session.part_history(), context.session.part,
                                                       configuration, parameter, std::move(value))))
        model_changed(context.session);
}

void clear_table_cell_in_ui(PartContext context, std::string_view configuration, std::string_view parameter) {
    if (succeeded(context, undo_clear_design_table_cell(context.session.part_history(), context.session.part,
                                                        configuration, parameter)))
        model_changed(context.session);
}

// ---- body looks ---------------------------------------------------------------------------------

void preview_body_appearance(PartContext context, const BodyId& body, const Appearance& look) {
    AppearanceEdit& edit = part_tab_state(context.session).appearance_edit;
    if (!edit.active || edit.body != body) {
        // The body previewed so far keeps its colour as a step of its own, so that undo still
        // gives back the colour it had before the editor opened.
        edit_body_appearance(context);
        edit = AppearanceEdit{true, body, body_display_color(context.session.part, body)};
    }
    context.session.part.body_appearances.insert_or_assign(body, sanitize_appearance(look));
}

void edit_body_appearance(PartContext context) {
    AppearanceEdit& edit = part_tab_state(context.session).appearance_edit;
    if (!std::exchange(edit.active, false)) return;
    const Appearance previewed = body_display_color(context.session.part, edit.body);
    context.session.part.body_appearances.insert_or_assign(edit.body, edit.initial_look);
    // Records nothing when the last preview gave back the look the editing started from.
    edit_body_appearance_command(context.session, edit.body, previewed);
}

// ---- small operations ---------------------------------------------------------------------------

void delete_global_variable(DocumentSession& session, std::string_view name) {
    undo_delete_global(session.part_history(), session.part, name);
    model_changed(session);
}

std::string active_document_name(const DocumentSession& session) {
    // A drawing tab is named by the drawing's own file, not the model's.
    if (const std::optional<std::filesystem::path> path = tab_primary_path(session)) {
        std::string name = path->filename().native();
        if (usable_name(name)) return name;
    }
    return active_document_title(session);
}

void set_selected_feature(PartContext context, const TreeKey& item, const SelectionItem& selection) {
    context.session.selection = {selection};
    context.session.hovered.reset();
    part_live_tab(context.session.wings).tree.current_key = item;
    // A sheet-metal command that waits for its pick is offered rows of kind 0 only.
    if (static_cast<std::uint8_t>(item.kind) == 0) continue_pending_sheet_metal_command(context);
}

}  // namespace cad::ui
