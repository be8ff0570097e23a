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
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/document_tabs.h"
#include "ui/state/file_services.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

// "parts/bracket.cadpart" gives "bracket"; the fallback is for paths without a stem, such as one
// ending in a separator.
std::string stem_or(const std::filesystem::path& path, std::string_view fallback) {
    const std::string stem = lossy_path_text(path.stem());
    return stem.empty() ? std::string(fallback) : stem;
}

// True when `path` lies inside `folder` (both absolute or both relative, compared by parts).
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Comparing part by part keeps "/a/bc" out of "/a/b", which a comparison of text prefixes
    // would let in. The folder itself does not count as inside, as no part of `path` is left over
    // at the end. Dots are not resolved here, so callers normalise both paths first.
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

// Where the assembly stores the file: relative to its folder when the file lies inside it.
RelativePath stored_component_path(const DocumentSession& session, const std::filesystem::path& path) {
    if (!session.file_path) return RelativePath{path};
    // Normalising removes "." and ".." parts that would defeat the comparison:
    // "/w/asm/../asm/p/a.cadpart" in the folder "/w/asm" is stored as "p/a.cadpart". A file
    // outside the folder keeps the spelling it came with.
    const std::filesystem::path folder = session.file_path->parent_path().lexically_normal();
    const std::filesystem::path normal = path.lexically_normal();
    // An empty folder has no parts to compare, so lies_inside would accept any path that is not
    // empty; the first test rules that out.
    if (!folder.empty() && lies_inside(normal, folder)) return RelativePath{normal.lexically_relative(folder)};
    return RelativePath{path};
}

// The error_code overload makes a failed query count as "no such file" instead of throwing; a
// directory gives false as well.
bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The two sketch modes count as showing a part, so the way back to the assembly stays on offer
// while a sketch is being edited.
bool editor_shows_part(const DocumentSession& session) {
    return session.editor_mode == EditorMode::Part || session.editor_mode == EditorMode::Sketch ||
           session.editor_mode == EditorMode::Sketch3d;
}

// The tab, other than the active one, whose session carries the number.
std::optional<std::size_t> other_tab_with_session(const AppState& app, std::uint64_t session) {
    // Way-back records hold the session's number, not a tab index, so the index is searched for at
    // the moment it is needed. The active tab is skipped because going back to it would lead
    // nowhere.
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        if (i == app.active_tab) continue;
        const DocumentSession* tab = session_of_tab(app, i);
        if (tab && tab->id == session) return i;
    }
    return std::nullopt;
}

// The single selected component and the list of several are separate fields; clearing just one
// would leave part of the old selection in force.
void clear_component_selection(DocumentSession& session) {
    assembly_tab_state(session).selected_component.reset();
    assembly_tab_state(session).selected_components.clear();
}

}  // namespace

void cmd_insert_assembly_component(AppState& app) {
    platform::FileDialogRequest request;
    request.filters = {
        {"CAD Part or Assembly", {"cadpart", "cadasm"}}, {"CAD Part", {"cadpart"}}, {"CAD Assembly", {"cadasm"}}};
    const platform::DialogResult chosen = open_file_dialog(FileDialogContext{app}, std::move(request));
    // The result has two levels: an outer failure means the dialog could not be shown and is
    // reported, while an empty inner value means the user cancelled and leaves everything as it
    // was.
    if (!chosen) {
        app.status_text = "The open dialog could not be opened: " + chosen.error();
        return;
    }
    if (*chosen) place_inserted_component(AssemblyContext{app}, **chosen);
}

void place_inserted_component(AssemblyContext context, std::filesystem::path path) {
    // Spelled another way ("./top.cadasm"), it is still the same file.
    if (context.session.file_path &&
        paths_equal(path.lexically_normal(), context.session.file_path->lexically_normal())) {
        context.status_text = "An assembly cannot contain itself";
        return;
    }
    // An open mate draft stays open: the part is often inserted to be mated to, and the draft's
    // picks and values would be lost for nothing. The placement clicks go to the placement first,
    // so the draft takes none of them.
    commit_pending_component_move(context);
    // The selection is dropped only after the pending move has been committed;
    // place_pending_component keeps the same order.
    clear_component_selection(context.session);
    clear_clearance_measurement(context.session);
    const std::string name = stem_or(path, "Component");
    context.status_text = context.session.assembly().components.empty()
                              ? fmt::format("Click in the viewport to place {} at the origin — Esc to cancel", name)
                              : fmt::format("Click in the viewport to place {} — Esc to cancel", name);
    // The panel's pin stays as the user set it for the next file.
    std::optional<PlacingPart>& placing = component_session(context.session).placing_part;
    // Has to be read before the assignment below, which replaces the whole placing state. Choosing
    // another file while placing therefore keeps the pin but starts the count at 0 again.
    const bool keep = placing && placing->keep_placing;
    placing = PlacingPart{std::move(path), 0, keep};
}

void place_pending_component(AssemblyContext context, const std::optional<Vec3>& point) {
    if (!component_session(context.session).placing_part) return;
    // The path is copied and the placing state is fetched and tested again after the insertion, so
    // nothing here depends on a state that the insertion might have ended.
    const std::filesystem::path path = component_session(context.session).placing_part->path;
    (void)insert_component_file(context, path, point);
    std::optional<PlacingPart>& placing = component_session(context.session).placing_part;
    if (!placing) return;
    ++placing->placed;
    if (placing->keep_placing) {
        // insert_component_file has just selected the new copy; that selection is cleared again so
        // the next click starts as the first one did. After two clicks with the pin set the status
        // counts 2, and Escape then reports "Inserted 2 instance(s)".
        commit_pending_component_move(context);
        clear_component_selection(context.session);
        clear_clearance_measurement(context.session);
        context.status_text = fmt::format("Placed {} — click to place another, Esc to finish", placing->placed);
    } else {
        // Ends placing without a call to report_inserted_component, so the "Inserted …" text set
        // by the insertion stays on the status line.
        placing.reset();
    }
}

Vec3 placement_point_in_view(const Camera& camera, double x, double y, double width, double height) {
    const Ray ray = screen_ray(camera, x, y, width, height);
    const Vec3 to_target{camera.target[0] - ray.origin[0], camera.target[1] - ray.origin[1],
                         camera.target[2] - ray.origin[2]};
    // Intersects the pointer's ray with the plane through the target: `along` is the depth of that
    // plane in front of the ray's origin, `cosine` the depth gained per unit along the ray. From
    // (0, 0, 10) towards a target at the origin, a ray with direction (0.6, 0, -0.8) has depth 10
    // and cosine 0.8, so t is 12.5 and the point is (7.5, 0, 0).
    const Vec3 forward = camera_basis(camera).forward;
    const double along = to_target[0] * forward[0] + to_target[1] * forward[1] + to_target[2] * forward[2];
    const double cosine = ray.direction[0] * forward[0] + ray.direction[1] * forward[1] + ray.direction[2] * forward[2];
    // A ray almost parallel to the plane has no usable intersection; t = 0 then returns the ray's
    // origin instead of dividing by nearly zero.
    const double t = std::abs(cosine) > 1e-12 ? along / cosine : 0.0;
    return Vec3{ray.origin[0] + t * ray.direction[0], ray.origin[1] + t * ray.direction[1],
                ray.origin[2] + t * ray.direction[2]};
}

bool viewport_placement_step(AssemblyContext context, bool clicked, bool escape, const std::optional<Vec3>& point) {
    if (context.session.editor_mode != EditorMode::Assembly || !component_session(context.session).placing_part)
        return false;
    // Escape wins over a click in the same frame, so no further copy is placed. The result is
    // false because no click was used.
    if (escape) {
        report_inserted_component(context);
        return false;
    }
    if (!clicked) return false;
    place_pending_component(context, point);
    return true;
}

void report_inserted_component(AssemblyContext context) {
    // Takes the state out and ends placing in one step. A second call finds nothing and leaves the
    // status line alone.
    std::optional<PlacingPart> placing = std::exchange(component_session(context.session).placing_part, std::nullopt);
    if (!placing) return;
    context.status_text = placing->placed > 0 ? fmt::format("Inserted {} instance(s)", placing->placed)
                                              : std::string("Insert Component cancelled");
}

ComponentId insert_component_file(AssemblyContext context, const std::filesystem::path& path,
                                  const std::optional<Vec3>& point) {
    const std::string name = stem_or(path, "Component");
    // Must be read before the insertion, after which the list is no longer empty. It goes by the
    // present contents, so an assembly whose components were all deleted has a first component
    // again.
    const bool first = context.session.assembly().components.empty();
    const ComponentId id = undo_insert_component(context.session.assembly_history(), context.session.assembly(),
                                                 stored_component_path(context.session, path), name, first, point);
    // While components are isolated the new id has to join their set, or the component just
    // inserted would stay hidden.
    if (auto& isolated = assembly_tab_state(context.session).isolated_components) isolated->insert(id);
    // The pending move is committed before the selection switches to the new component in the next
    // lines.
    commit_pending_component_move(context);
    assembly_tab_state(context.session).selected_component = id;
    assembly_tab_state(context.session).selected_components.clear();
    recheck_mates_after_edit(context.session);
    context.status_text = "Inserted " + component_instance_label(context.session.assembly(), id).value_or(name);
    return id;
}

void insert_toolbox_fastener(AssemblyContext context) {
    if (context.session.editor_mode != EditorMode::Assembly) {
        context.status_text = "Toolbox fasteners are available in an assembly";
        return;
    }
    // An assembly never saved has no path, so a bare file name without a folder serves as the
    // base. The component path stored from it is re-expressed by rebase_assembly_for_save at the
    // first save.
    const std::filesystem::path base = context.session.file_path.value_or("Assembly1.cadasm");
    auto written =
        make_fastener(base, assembly_tab_state(context.session).assembly_windows_state.fastener_window.fastener);
    // On failure the assembly is unchanged and the fastener window stays open, so the user can try
    // again; it closes only after the insertion.
    if (!written) {
        context.status_text = "Toolbox fastener failed: " + written.error().to_string();
        return;
    }
    (void)insert_component_file(context, *written, std::nullopt);
    assembly_tab_state(context.session).assembly_windows_state.fastener_window.open = false;
}

std::optional<ComponentId> cmd_new_part_component(AppState& app) {
    platform::FileDialogRequest request;
    request.filters = {{"CAD Part", {"cadpart"}}};
    request.default_file_name = fmt::format("Part1.{}", "cadpart");
    // For an assembly never saved the start folder is left unset, as there is no folder of its own
    // to propose.
    if (app.active_session().file_path) request.start_folder = app.active_session().file_path->parent_path();
    const platform::DialogResult chosen = save_file_dialog(FileDialogContext{app}, std::move(request));
    if (!chosen) {
        app.status_text = "The save dialog could not be opened: " + chosen.error();
        return std::nullopt;
    }
    if (!*chosen) return std::nullopt;
    return create_part_component(app, **chosen);
}

std::optional<ComponentId> create_part_component(AppState& app, std::filesystem::path path) {
    // Tested before anything is written, so a call outside an assembly leaves no stray part file
    // behind.
    if (app.active_session().editor_mode != EditorMode::Assembly) return std::nullopt;
    // The extension is completed before the existence test, so the test sees the name that will be
    // written: "arm" becomes "arm.cadpart". A name with another extension keeps it.
    if (!path.has_extension()) path.replace_extension("cadpart");
    std::error_code ec;
    // exists follows links and is false for a link whose target is missing; is_symlink catches
    // that case, so such a link counts as a taken name too.
    if (std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec)) {
        app.status_text = lossy_path_text(path) + " already exists — New Part needs a fresh file name";
        return std::nullopt;
    }
    const std::string name = stem_or(path, "Part");
    Document part = new_part_document(name);
    part.units = app.default_units;
    // The file is saved before the component is inserted, so a failed write leaves the assembly
    // and its undo history untouched.
    if (auto saved = save_part_file(part, path); !saved) {
        app.status_text = "New Part failed: " + saved.error().to_string();
        return std::nullopt;
    }
    const ComponentId id = insert_component_file(AssemblyContext{app}, path, std::nullopt);
    // Replaces the "Inserted …" text that insert_component_file has just set.
    app.status_text = fmt::format("Created {} — open it to start modeling", name);
    return id;
}

void cmd_open_component_part(AppState& app, const ComponentId& id) {
    const ComponentInstance* component = find_component(app.active_session().assembly(), id);
    if (!component) return;
    const std::filesystem::path folder =
        app.active_session().file_path ? app.active_session().file_path->parent_path() : std::filesystem::path();
    const std::filesystem::path resolved = resolve_relative_path(component->part_path.path.native(), folder);
    if (!file_exists(resolved)) {
        app.status_text = "File not found: " + lossy_path_text(resolved);
        return;
    }
    // Recorded before the file is opened, because opening can make another session the active one
    // and this must describe the assembly being left.
    const ReturnTarget target{app.active_session().id, app.active_session().file_path};
    file_services().open_or_activate_files(app, resolved, false);
    // The way back is stored only if the active tab now really shows this part. If opening failed,
    // or the component is itself an assembly, the record would otherwise land on a session it does
    // not belong to.
    if (editor_shows_part(app.active_session()) && app.active_session().file_path &&
        paths_equal(*app.active_session().file_path, resolved))
        component_session(app.active_session()).return_target = target;
}

void cmd_return_to_assembly(AppState& app) {
    // A copy, since switching tabs or opening a file changes the active session while the record
    // is still being read.
    const std::optional<ReturnTarget> recorded = component_session(app.active_session()).return_target;
    if (!recorded) return;
    const ReturnTarget& target = *recorded;
    // The session number is tried before the path: it also finds an assembly never saved, and one
    // saved under another name since the part was opened.
    if (target.session) {
        if (const std::optional<std::size_t> tab = other_tab_with_session(app, *target.session)) {
            switch_to_tab(app, *tab);
            app.status_text = "Switched to " + (target.assembly_path ? lossy_path_text(*target.assembly_path)
                                                                     : session_tab_title(app.active_session()));
            return;
        }
    }
    if (target.assembly_path) {
        // An open tab is preferred to opening the file again; the file on disk is looked for only
        // when no other tab shows it.
        if (const std::optional<std::size_t> tab = tab_index_for_path(app, *target.assembly_path);
            tab && *tab != app.active_tab) {
            switch_to_tab(app, *tab);
            app.status_text = "Switched to " + lossy_path_text(*target.assembly_path);
        } else if (file_exists(*target.assembly_path)) {
            file_services().open_or_activate_files(app, *target.assembly_path, false);
        } else {
            app.status_text = "Assembly not found: " + lossy_path_text(*target.assembly_path);
        }
        return;
    }
    // Reached only when no path was recorded, so a closed session leaves nothing that could be
    // reopened.
    if (target.session) app.status_text = "The unsaved assembly this part came from was closed";
}

std::optional<RebasedAssembly> rebase_assembly_for_save(const DocumentSession& session,
                                                        const std::filesystem::path& target) {
    std::error_code ec;
    // An assembly never saved stores its paths as given, relative ones against the current folder.
    std::filesystem::path old_folder =
        session.file_path ? session.file_path->parent_path() : std::filesystem::current_path(ec);
    if (ec) return std::nullopt;
    // Made absolute so that the folder compares equal to the target's however the assembly's path
    // was written.
    old_folder = std::filesystem::absolute(old_folder, ec).lexically_normal();
    if (ec) return std::nullopt;
    const std::filesystem::path new_folder = target.parent_path().lexically_normal();
    // Only a saved assembly can stop here. One never saved goes on even when it is saved into the
    // current folder, because its paths were stored as given: "/w/parts/a.cadpart" can still
    // become "parts/a.cadpart" for a save into "/w".
    if (session.file_path && old_folder == new_folder) return std::nullopt;
    // The work is done on a clone, so the live assembly keeps its old paths if writing the file
    // fails; adopt_rebased_assembly takes over the result afterwards.
    RebasedAssembly rebased{clone_assembly_document(session.assembly()), old_folder, new_folder};
    retarget_component_paths(rebased.assembly, old_folder, new_folder);
    // Comparing the whole documents shows whether a path really changed; if none did, the caller
    // has nothing to adopt.
    if (rebased.assembly == session.assembly()) return std::nullopt;
    return rebased;
}

void adopt_rebased_assembly(DocumentSession& session, RebasedAssembly rebased) {
    session.assembly() = std::move(rebased.assembly);
    // The history needs the same change as the live assembly, or an undo after the save would
    // bring back paths meant for the old folder.
    retarget_component_paths_in_history(session.assembly_history(), rebased.old_folder, rebased.new_folder);
    mark_assembly_changed(session);
}

bool return_target_available(const AppState& app) {
    const std::optional<ReturnTarget>& target = component_session(app.active_session()).return_target;
    if (!editor_shows_part(app.active_session()) || !target) return false;
    // A recorded path is enough, without a look at the disk; cmd_return_to_assembly reports a file
    // that is no longer there.
    if (target->assembly_path) return true;
    return target->session && other_tab_with_session(app, *target->session).has_value();
}

std::optional<std::string> parent_assembly_name(const AppState& app) {
    if (!editor_shows_part(app.active_session())) return std::nullopt;
    if (const std::optional<ReturnTarget>& target = component_session(app.active_session()).return_target) {
        // Names are looked up in the order cmd_return_to_assembly follows, session first and path
        // second, so the name shown belongs to the assembly that command would go to.
        if (target->session) {
            if (const std::optional<std::size_t> tab = other_tab_with_session(app, *target->session))
                return session_tab_title(*session_of_tab(app, *tab));
        }
        if (target->assembly_path) {
            if (const std::optional<std::size_t> tab = tab_index_for_path(app, *target->assembly_path);
                tab && *tab != app.active_tab)
                return session_tab_title(*session_of_tab(app, *tab));
            return lossy_path_text(target->assembly_path->stem());
        }
    }
    // The search below matches by file path, so a part never saved cannot be found by it.
    if (!app.active_session().file_path) return std::nullopt;
    // With no usable way back, the first other tab that edits this part's file in context supplies
    // the name; if several do, tab order decides.
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        if (i == app.active_tab) continue;
        const DocumentSession* tab = session_of_tab(app, i);
        if (tab && assembly_tab_state(*tab).in_context_edit &&
            paths_equal(assembly_tab_state(*tab).in_context_edit->part_path, *app.active_session().file_path))
            return session_tab_title(*tab);
    }
    return std::nullopt;
}

}  // namespace cad::ui
