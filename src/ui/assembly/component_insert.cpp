// Insert Component, toolbox fasteners, New Part and the way between an assembly and a
// component's part (component_insert.h).
#include "ui/assembly/component_insert.h"

#include <cmath>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/relative_paths.h"
#include "document/undo.h"
#include "file_io/fastener_files.h"
#include "file_io/part_file.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_tab_state.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/document_tabs.h"
#include "ui/state/file_services.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

std::string stem_or(const std::filesystem::path& path, std::string_view fallback) {
    const std::string stem = lossy_path_text(path.stem());
    return stem.empty() ? std::string(fallback) : stem;
}

// True when `path` lies inside `folder` (both absolute or both relative, compared by parts).
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

// Where the assembly stores the file: relative to its folder when the file lies inside it.
RelativePath stored_component_path(const DocumentSession& state, const std::filesystem::path& path) {
    if (!state.file_path) return RelativePath{path};
    const std::filesystem::path folder = state.file_path->parent_path().lexically_normal();
    const std::filesystem::path normal = path.lexically_normal();
    if (!folder.empty() && lies_inside(normal, folder)) return RelativePath{normal.lexically_relative(folder)};
    return RelativePath{path};
}

bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool editor_shows_part(const DocumentSession& state) {
    return state.editor_mode == EditorMode::Part || state.editor_mode == EditorMode::Sketch ||
           state.editor_mode == EditorMode::Sketch3d;
}

// The tab, other than the active one, whose session carries the number.
std::optional<std::size_t> other_tab_with_session(const AppState& state, std::uint64_t session) {
    for (std::size_t i = 0; i < tab_count(state); ++i) {
        if (i == state.active_tab) continue;
        const DocumentSession* tab = session_of_tab(state, i);
        if (tab && tab->id == session) return i;
    }
    return std::nullopt;
}

void clear_component_selection(DocumentSession& state) {
    assembly_tab_state(state).selected_component.reset();
    assembly_tab_state(state).selected_components.clear();
}

}  // namespace

void cmd_insert_assembly_component(AppState& state) {
    platform::FileDialogRequest request;
    request.filters = {
        {"CAD Part or Assembly", {"cadpart", "cadasm"}}, {"CAD Part", {"cadpart"}}, {"CAD Assembly", {"cadasm"}}};
    const platform::DialogResult chosen = open_file_dialog(FileDialogContext{state}, std::move(request));
    if (!chosen) {
        state.status_text = "The open dialog could not be opened: " + chosen.error();
        return;
    }
    if (*chosen) place_inserted_component(AssemblyContext{state}, **chosen);
}

void place_inserted_component(AssemblyContext state, std::filesystem::path path) {
    // Spelled another way ("./top.cadasm"), it is still the same file.
    if (state.session.file_path && paths_equal(path.lexically_normal(), state.session.file_path->lexically_normal())) {
        state.status_text = "An assembly cannot contain itself";
        return;
    }
    // An open mate draft stays open: the part is often inserted to be mated to, and the draft's
    // picks and values would be lost for nothing. The placement clicks go to the placement first,
    // so the draft takes none of them.
    commit_pending_component_move(state);
    clear_component_selection(state.session);
    clear_clearance_measurement(state.session);
    const std::string name = stem_or(path, "Component");
    state.status_text = state.session.assembly().components.empty()
                            ? fmt::format("Click in the viewport to place {} at the origin — Esc to cancel", name)
                            : fmt::format("Click in the viewport to place {} — Esc to cancel", name);
    // The panel's pin stays as the user set it for the next file.
    std::optional<PlacingPart>& placing = component_session(state.session).placing_part;
    const bool keep = placing && placing->keep_placing;
    placing = PlacingPart{std::move(path), 0, keep};
}

void place_pending_component(AssemblyContext state, const std::optional<Vec3>& point) {
    if (!component_session(state.session).placing_part) return;
    const std::filesystem::path path = component_session(state.session).placing_part->path;
    (void)insert_component_file(state, path, point);
    std::optional<PlacingPart>& placing = component_session(state.session).placing_part;
    if (!placing) return;
    ++placing->placed;
    if (placing->keep_placing) {
        commit_pending_component_move(state);
        clear_component_selection(state.session);
        clear_clearance_measurement(state.session);
        state.status_text = fmt::format("Placed {} — click to place another, Esc to finish", placing->placed);
    } else {
        placing.reset();
    }
}

Vec3 placement_point_in_view(const Camera& camera, double x, double y, double width, double height) {
    const Ray ray = screen_ray(camera, x, y, width, height);
    const Vec3 to_target{camera.target[0] - ray.origin[0], camera.target[1] - ray.origin[1],
                         camera.target[2] - ray.origin[2]};
    const Vec3 forward = camera_basis(camera).forward;
    const double along = to_target[0] * forward[0] + to_target[1] * forward[1] + to_target[2] * forward[2];
    const double cosine = ray.direction[0] * forward[0] + ray.direction[1] * forward[1] + ray.direction[2] * forward[2];
    const double t = std::abs(cosine) > 1e-12 ? along / cosine : 0.0;
    return Vec3{ray.origin[0] + t * ray.direction[0], ray.origin[1] + t * ray.direction[1],
                ray.origin[2] + t * ray.direction[2]};
}

bool viewport_placement_step(AssemblyContext state, bool clicked, bool escape, const std::optional<Vec3>& point) {
    if (state.session.editor_mode != EditorMode::Assembly || !component_session(state.session).placing_part)
        return false;
    if (escape) {
        report_inserted_component(state);
        return false;
    }
    if (!clicked) return false;
    place_pending_component(state, point);
    return true;
}

void report_inserted_component(AssemblyContext state) {
    std::optional<PlacingPart> placing = std::exchange(component_session(state.session).placing_part, std::nullopt);
    if (!placing) return;
    state.status_text = placing->placed > 0 ? fmt::format("Inserted {} instance(s)", placing->placed)
                                            : std::string("Insert Component cancelled");
}

ComponentId insert_component_file(AssemblyContext state, const std::filesystem::path& path,
                                  const std::optional<Vec3>& point) {
    const std::string name = stem_or(path, "Component");
    const bool first = state.session.assembly().components.empty();
    const ComponentId id = undo_insert_component(state.session.assembly_history(), state.session.assembly(),
                                                 stored_component_path(state.session, path), name, first, point);
    if (auto& isolated = assembly_tab_state(state.session).isolated_components) isolated->insert(id);
    commit_pending_component_move(state);
    assembly_tab_state(state.session).selected_component = id;
    assembly_tab_state(state.session).selected_components.clear();
    recheck_mates_after_edit(state.session);
    state.status_text = "Inserted " + component_instance_label(state.session.assembly(), id).value_or(name);
    return id;
}

void insert_toolbox_fastener(AssemblyContext state) {
    if (state.session.editor_mode != EditorMode::Assembly) {
        state.status_text = "Toolbox fasteners are available in an assembly";
        return;
    }
    const std::filesystem::path base = state.session.file_path.value_or("Assembly1.cadasm");
    auto written =
        make_fastener(base, assembly_tab_state(state.session).assembly_windows_state.fastener_window.fastener);
    if (!written) {
        state.status_text = "Toolbox fastener failed: " + written.error().to_string();
        return;
    }
    (void)insert_component_file(state, *written, std::nullopt);
    assembly_tab_state(state.session).assembly_windows_state.fastener_window.open = false;
}

std::optional<ComponentId> cmd_new_part_component(AppState& state) {
    platform::FileDialogRequest request;
    request.filters = {{"CAD Part", {"cadpart"}}};
    request.default_file_name = fmt::format("Part1.{}", "cadpart");
    if (state.active_session().file_path) request.start_folder = state.active_session().file_path->parent_path();
    const platform::DialogResult chosen = save_file_dialog(FileDialogContext{state}, std::move(request));
    if (!chosen) {
        state.status_text = "The save dialog could not be opened: " + chosen.error();
        return std::nullopt;
    }
    if (!*chosen) return std::nullopt;
    return create_part_component(state, **chosen);
}

std::optional<ComponentId> create_part_component(AppState& state, std::filesystem::path path) {
    if (state.active_session().editor_mode != EditorMode::Assembly) return std::nullopt;
    if (!path.has_extension()) path.replace_extension("cadpart");
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec)) {
        state.status_text = lossy_path_text(path) + " already exists — New Part needs a fresh file name";
        return std::nullopt;
    }
    const std::string name = stem_or(path, "Part");
    Document part = new_part_document(name);
    part.units = state.default_units;
    if (auto saved = save_part_file(part, path); !saved) {
        state.status_text = "New Part failed: " + saved.error().to_string();
        return std::nullopt;
    }
    const ComponentId id = insert_component_file(AssemblyContext{state}, path, std::nullopt);
    state.status_text = fmt::format("Created {} — open it to start modeling", name);
    return id;
}

void cmd_open_component_part(AppState& state, const ComponentId& id) {
    const ComponentInstance* component = find_component(state.active_session().assembly(), id);
    if (!component) return;
    const std::filesystem::path folder =
        state.active_session().file_path ? state.active_session().file_path->parent_path() : std::filesystem::path();
    const std::filesystem::path resolved = resolve_relative_path(component->part_path.path.native(), folder);
    if (!file_exists(resolved)) {
        state.status_text = "File not found: " + lossy_path_text(resolved);
        return;
    }
    const ReturnTarget target{state.active_session().id, state.active_session().file_path};
    file_services().open_or_activate_files(state, resolved, false);
    if (editor_shows_part(state.active_session()) && state.active_session().file_path &&
        paths_equal(*state.active_session().file_path, resolved))
        component_session(state.active_session()).return_target = target;
}

void cmd_return_to_assembly(AppState& state) {
    const std::optional<ReturnTarget> recorded = component_session(state.active_session()).return_target;
    if (!recorded) return;
    const ReturnTarget& target = *recorded;
    if (target.session) {
        if (const std::optional<std::size_t> tab = other_tab_with_session(state, *target.session)) {
            switch_to_tab(state, *tab);
            state.status_text = "Switched to " + (target.assembly_path ? lossy_path_text(*target.assembly_path)
                                                                       : session_tab_title(state.active_session()));
            return;
        }
    }
    if (target.assembly_path) {
        if (const std::optional<std::size_t> tab = tab_index_for_path(state, *target.assembly_path);
            tab && *tab != state.active_tab) {
            switch_to_tab(state, *tab);
            state.status_text = "Switched to " + lossy_path_text(*target.assembly_path);
        } else if (file_exists(*target.assembly_path)) {
            file_services().open_or_activate_files(state, *target.assembly_path, false);
        } else {
            state.status_text = "Assembly not found: " + lossy_path_text(*target.assembly_path);
        }
        return;
    }
    if (target.session) state.status_text = "The unsaved assembly this part came from was closed";
}

std::optional<RebasedAssembly> rebase_assembly_for_save(const DocumentSession& state,
                                                        const std::filesystem::path& target) {
    std::error_code ec;
    // An assembly never saved stores its paths as given, relative ones against the current folder.
    std::filesystem::path old_folder =
        state.file_path ? state.file_path->parent_path() : std::filesystem::current_path(ec);
    if (ec) return std::nullopt;
    old_folder = std::filesystem::absolute(old_folder, ec).lexically_normal();
    if (ec) return std::nullopt;
    const std::filesystem::path new_folder = target.parent_path().lexically_normal();
    if (state.file_path && old_folder == new_folder) return std::nullopt;
    RebasedAssembly rebased{clone_assembly_document(state.assembly()), old_folder, new_folder};
    retarget_component_paths(rebased.assembly, old_folder, new_folder);
    if (rebased.assembly == state.assembly()) return std::nullopt;
    return rebased;
}

void adopt_rebased_assembly(DocumentSession& state, RebasedAssembly rebased) {
    state.assembly() = std::move(rebased.assembly);
    retarget_component_paths_in_history(state.assembly_history(), rebased.old_folder, rebased.new_folder);
    mark_assembly_changed(state);
}

bool return_target_available(const AppState& state) {
    const std::optional<ReturnTarget>& target = component_session(state.active_session()).return_target;
    if (!editor_shows_part(state.active_session()) || !target) return false;
    if (target->assembly_path) return true;
    return target->session && other_tab_with_session(state, *target->session).has_value();
}

std::optional<std::string> parent_assembly_name(const AppState& state) {
    if (!editor_shows_part(state.active_session())) return std::nullopt;
    if (const std::optional<ReturnTarget>& target = component_session(state.active_session()).return_target) {
        if (target->session) {
            if (const std::optional<std::size_t> tab = other_tab_with_session(state, *target->session))
                return session_tab_title(*session_of_tab(state, *tab));
        }
        if (target->assembly_path) {
            if (const std::optional<std::size_t> tab = tab_index_for_path(state, *target->assembly_path);
                tab && *tab != state.active_tab)
                return session_tab_title(*session_of_tab(state, *tab));
            return lossy_path_text(target->assembly_path->stem());
        }
    }
    if (!state.active_session().file_path) return std::nullopt;
    for (std::size_t i = 0; i < tab_count(state); ++i) {
        if (i == state.active_tab) continue;
        const DocumentSession* tab = session_of_tab(state, i);
        if (tab && assembly_tab_state(*tab).in_context_edit &&
            paths_equal(assembly_tab_state(*tab).in_context_edit->part_path, *state.active_session().file_path))
            return session_tab_title(*tab);
    }
    return std::nullopt;
}

}  // namespace cad::ui
