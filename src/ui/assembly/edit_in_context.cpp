/*
 * Lets a part be edited inside the tab of the assembly that uses it, then puts the assembly back.
 * Entering moves the tab's own part, undo history and saved revision into an InContextEdit record
 * and loads the component's part file in their place; leaving moves them back. That record, in the
 * assembly tab state, marks the edit as running, and the save and exit functions do nothing
 * without it. A request to leave finishes at once when the part is unchanged; otherwise it opens a
 * prompt, whose answer goes through apply_save_part_changes_answer and resolve_save_part_changes.
 * The camera is carried into the part's frame and back, so the part keeps its place on screen.
 */
#include "ui/assembly/edit_in_context.h"

#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_explode.h"
#include "assembly/loaded_components.h"
#include "assembly/placement.h"
#include "cad_core/mat4.h"
#include "cad_core/vec.h"
#include "document/configurations.h"
#include "document/relative_paths.h"
#include "document/undo.h"
#include "file_io/part_file.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_models.h"
#include "ui/assembly/interference_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/edit_target.h"
#include "ui/state/file_on_disk.h"
#include "ui/state/file_services.h"
#include "ui/state/requests.h"
#include "ui/state/saved_file_record.h"
#include "ui/state/session_summaries.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

namespace {

// The sketch modes count too, since a sketch is drawn within the part its tab holds.
bool shows_part(EditorMode mode) {
    return mode == EditorMode::Part || mode == EditorMode::Sketch || mode == EditorMode::Sketch3d;
}

// Named after the file when it has a usable stem, otherwise after the tab's document title.
std::string assembly_title(const DocumentSession& session) {
    if (session.file_path) {
        if (auto stem = usable_file_stem(*session.file_path)) return *stem;
    }
    return active_document_title(session);
}

// The edited part has changes its file does not hold.
bool part_is_dirty(const DocumentSession& session) {
    // A part restored from a backup counts as changed even when the revisions agree: its content
    // came from the backup and not from the part's file.
    const bool restored = session.restored_from_backup && session.restored_from_backup->kind == DocumentKind::Part;
    return session.part_history().current_revision != session.part_saved_revision || restored;
}

// "Revolve1" names its command "Revolve".
std::string command_of_feature_name(std::string name) {
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    // A name made up only of digits is stripped to nothing, so "12" gives "feature creation" where
    // "Revolve1" gives "Revolve".
    return name.empty() ? std::string("feature creation") : name;
}

// Makes this the single selection; a leftover multiple selection would otherwise still include
// other components.
void select_component(AssemblyContext context, const ComponentId& id) {
    assembly_tab_state(context.session).selected_component = id;
    assembly_tab_state(context.session).selected_components.clear();
}

}  // namespace

// ---- entering --------------------------------------------------------------------------------

std::optional<std::string_view> edit_part_unavailable_reason(const DocumentSession& session,
                                                             std::span<const ComponentId> selected) {
    // The mode and the number of selected components are tested first, because the lookup below
    // reads the first id and needs the span to hold one.
    if (session.editor_mode != EditorMode::Assembly) return "Edit Part works on a part selected in an assembly";
    if (selected.empty()) return "Select one part in the assembly to edit it in context";
    if (selected.size() > 1) return "Select just one part to edit it in context";
    // An id with no component in the assembly passes the tests on the component, so none can be
    // returned for it; open_part_in_context looks the id up again and returns quietly.
    const ComponentInstance* component = find_component(session.assembly(), selected[0]);
    if (component && is_assembly_file_path(component->part_path.path)) {
        return "Edit Part edits a part; open the sub-assembly to edit it";
    }
    if (component && component->suppressed) return "Unsuppress the part to edit it in context";
    if (assembly_edit_in_progress(session)) return "Finish or cancel the active assembly edit first";
    return std::nullopt;
}

void open_part_in_context(AppState& app, std::span<const ComponentId> selected) {
    if (auto reason = edit_part_unavailable_reason(app.active_session(), selected)) {
        app.status_text = std::string(*reason);
        return;
    }
    const ComponentInstance* found = find_component(app.active_session().assembly(), selected[0]);
    if (!found) return;
    // A copy, so that nothing below depends on a pointer into the assembly's component list while
    // the session is being changed.
    const ComponentInstance component = *found;
    const std::string label =
        component_instance_label(app.active_session().assembly(), component.id).value_or(component.name);
    // Relative part paths are resolved from the assembly's folder; an assembly that was never
    // saved has none, and the base stays empty.
    const std::filesystem::path base =
        app.active_session().file_path ? app.active_session().file_path->parent_path() : std::filesystem::path();
    const std::filesystem::path part_path = resolve_relative_path(component.part_path.path.string(), base);
    // The overload with an error code does not throw; a path that cannot be examined is reported
    // as not found.
    std::error_code error;
    if (!std::filesystem::exists(part_path, error)) {
        app.status_text = fmt::format("File not found: {}", lossy_path_text(part_path));
        return;
    }
    // Two tabs on one file would each hold their own copy and undo history, and the later save
    // would overwrite the earlier one. The tab in front is left out, as it is the one about to
    // hold the part.
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        if (i == app.active_tab) continue;
        const DocumentSession* other = session_of_tab(app, i);
        if (!other) continue;
        const bool as_part =
            shows_part(other->editor_mode) && other->file_path && paths_equal(*other->file_path, part_path);
        // A tab editing in context keeps the assembly's file_path, so the test above misses it;
        // the part's path is in its InContextEdit record.
        const bool in_context = assembly_tab_state(*other).in_context_edit &&
                                paths_equal(assembly_tab_state(*other).in_context_edit->part_path, part_path);
        if (as_part || in_context) {
            app.status_text =
                fmt::format("{} is open in the {} tab: edit it there, or close that tab to edit it in context",
                            path_display_name(part_path), session_tab_title(*other));
            return;
        }
    }
    // Taken before the read, as an open takes it: a change made while it reads still counts.
    const std::optional<DiskStamp> stamp = disk_stamp(part_path);
    auto loaded = load_part_file(part_path);
    if (!loaded) {
        app.status_text = fmt::format("Edit Part failed: {}", loaded.error().to_string());
        return;
    }
    // Copied before a configuration is applied, so that the record of the file holds what was read
    // and not the variant shown for editing.
    Document as_read = *loaded;
    Document part = std::move(*loaded);
    // The configuration the file was saved with, noted before the switch below. If the file has
    // "Long" active and the component shows "Short", the part is edited as "Short" and every save
    // writes it with "Long" active again. A component that names no configuration edits the part
    // as the file has it.
    const std::optional<std::string> part_configuration = part.active_config;
    if (component.configuration && part.active_config != component.configuration) {
        if (!apply_configuration(part, *component.configuration)) {
            app.status_text = fmt::format("{} shows configuration '{}', which its part no longer has", label,
                                          *component.configuration);
            return;
        }
    }
    // Taken while the tab still shows the assembly; it serves for the camera now and again on
    // leaving.
    const Matrix4 placement = component_world_placement(app.active_session().assembly(), component.id);
    const std::string assembly = assembly_title(app.active_session());

    InContextEdit edit;
    edit.component_label = label;
    edit.part_path = part_path;
    edit.component_configuration = component.configuration;
    edit.part_configuration = part_configuration;
    edit.component_id = component.id;
    edit.placement = placement;
    // Collects the other components that are_other_instance_of_part matches to this part file and
    // configuration.
    for (const ComponentInstance& other : app.active_session().assembly().components) {
        if (is_other_instance_of_part(component.id, component.configuration, app.active_session().file_path, part_path,
                                      other)) {
            edit.sibling_instances.push_back(other.id);
        }
    }
    select_component(AssemblyContext{app}, component.id);

    // Every refusal lies above this point, so a failed entry changes nothing but the status text
    // and the tab keeps its assembly. The tab's own part and history must be moved out before the
    // edited part takes their place, or they would be lost.
    edit.host_part = std::move(app.active_session().part);
    edit.host_undo = std::move(app.active_session().part_history());
    edit.host_saved_revision = app.active_session().part_saved_revision;
    file_services().reset_session_caches(app, std::move(part));
    // A new history whose current revision is also the saved one: the part starts unchanged, and
    // undo cannot step back into the host part's edits.
    app.active_session().part_history() = PartUndoStack{};
    app.active_session().part_saved_revision = app.active_session().part_history().current_revision;
    app.active_session().fit_view_after_rebuild = false;  // the camera keeps the part where it sat

    // A save of the part asks first once another program changed its file. The assembly tab's own
    // part has no file of its own to know.
    remember_part_file(app.active_session(), part_path, stamp, std::move(as_read), KnownBy::Reading);

    // Into the part's own frame; the view stays as it is for a placement with no inverse.
    if (const std::optional<Matrix4> into_part = matrix_inverse(placement))
        app.active_session().camera = camera_moved_by(app.active_session().camera, *into_part);
    app.active_session().editor_mode = EditorMode::Part;
    // Stored last, once the session holds the part; from here on the save and exit functions act
    // on this tab.
    assembly_tab_state(app.active_session()).in_context_edit = std::move(edit);
    app.status_text = fmt::format("Editing {} in context of {} \u2014 Exit Edit Part to return", label, assembly);
}

// One command for both directions: with an edit already running it asks to leave, otherwise it
// enters with the current selection.
void cmd_edit_part_in_context(AppState& app) {
    if (assembly_tab_state(app.active_session()).in_context_edit) return request_exit_edit_part(app);
    const std::vector<ComponentId> selected = selected_component_ids(app.active_session());
    open_part_in_context(app, selected);
}

// ---- saving ----------------------------------------------------------------------------------

bool save_part_in_context(AppState& app) {
    if (!assembly_tab_state(app.active_session()).in_context_edit) return false;
    InContextEdit& edit = *assembly_tab_state(app.active_session()).in_context_edit;
    // The file keeps its own active configuration, so the switch back is made on a copy and the
    // part on screen stays in the variant being edited.
    Document copy = app.active_session().part;
    if (copy.active_config != edit.part_configuration) {
        if (auto applied = apply_configuration(copy, edit.part_configuration); !applied) {
            app.status_text = "Save failed: " + applied.error().to_string();
            return false;
        }
    }
    auto text = serialize_part_file(copy);
    if (!text) {
        app.status_text = "Save failed: " + text.error().to_string();
        return false;
    }
    // The guard is made on first need, as the write below dereferences it.
    if (!app.active_session().autosave_guard) app.active_session().autosave_guard = std::make_shared<AutosaveGuard>();
    auto saved = write_tab_file(*app.active_session().autosave_guard, *text, edit.part_path,
                                replace_check(app.active_session(), DocumentKind::Part, edit.part_path));
    if (!saved) {
        app.status_text = "Save failed: " + saved.error().to_string();
        return false;
    }
    // The write was held back because the file changed on disk. False tells the caller that the
    // part is still unsaved, so it does not leave the edit.
    if (saved->held) {
        app.status_text = hold_save_over_changed_file(app, app.active_session(), DocumentKind::Part, edit.part_path);
        return false;
    }
    // The text was serialized from this copy earlier, so the copy matches what was written and can
    // be moved into the file's record.
    remember_part_file(app.active_session(), edit.part_path, saved->stamp, std::move(copy), KnownBy::Writing);
    app.status_text = "Saved " + lossy_path_text(edit.part_path);
    record_saved_path(app.last_save, app.save_failure, edit.part_path, std::chrono::steady_clock::now());
    file_services().delete_document_autosave(edit.part_path);
    // Clears the revision half of part_is_dirty; dropping the restored mark below clears the other
    // half. With just one of them done, leaving would still ask to save.
    app.active_session().part_saved_revision = app.active_session().part_history().current_revision;
    if (app.active_session().restored_from_backup &&
        app.active_session().restored_from_backup->kind == DocumentKind::Part) {
        app.active_session().restored_from_backup.reset();
    }
    file_services().forget_autosave_after_save(app.active_session(), DocumentKind::Part, edit.part_path);
    // Remembered until the edit ends: finish_edit_part_in_context reloads the assembly's models
    // only when this is set.
    edit.part_saved = true;
    return true;
}

// ---- leaving ---------------------------------------------------------------------------------

void request_exit_edit_part(AppState& app) {
    if (!assembly_tab_state(app.active_session()).in_context_edit) return;
    // An open sketch is left first. If the mode is still not Part afterwards, the sketch has not
    // been left for the part, and the request ends here.
    if (app.active_session().editor_mode == EditorMode::Sketch ||
        app.active_session().editor_mode == EditorMode::Sketch3d) {
        exit_sketch(app);
        if (app.active_session().editor_mode != EditorMode::Part) return;
    }
    std::optional<std::string> busy;
    // An open command is named after its feature without the number, so "Revolve1" asks to finish
    // or cancel the Revolve.
    if (const ActivePmCommand* open = part_live_tab(app.active_session().wings).new_command()) {
        busy = command_of_feature_name(open->feature_name);
    } else {
        // A profile command, a feature's creation or edit, or a sheet-metal command waiting for
        // its edge: leaving would drop it with the part.
        busy = pm_excluding_activity(ConstPartContext{app});
    }
    if (busy) {
        app.status_text = fmt::format("Finish or cancel the {} before leaving Edit Part", *busy);
        return;
    }
    // An open edit of an existing feature does not hold up leaving; any other kind of edit target
    // does.
    if (const auto target = current_edit_target(ConstSketchContext{app});
        target && target->kind != EditTargetKind::FeatureEdit) {
        app.status_text = "Finish or cancel the open feature page before leaving Edit Part";
        return;
    }
    if (!part_is_dirty(app.active_session())) return finish_edit_part_in_context(app);
    InContextEdit& edit = *assembly_tab_state(app.active_session()).in_context_edit;
    // Nothing is left yet. The tab stays in Edit Part until the prompt is answered, and the record
    // notes that the question is open.
    edit.prompt_open = true;
    // A path without a stem would leave the question without a name, so the component's label
    // stands in.
    const std::string stem = lossy_path_text(edit.part_path.stem());
    app.save_part_changes_prompt = SavePartChangesPrompt{stem.empty() ? edit.component_label : stem,
                                                         assembly_title(app.active_session()), std::nullopt};
}

// Choice 0 saves and then leaves, 1 leaves without saving, and any other value closes the prompt
// and stays in the part.
void resolve_save_part_changes(AppState& app, std::uint8_t choice) {
    if (!assembly_tab_state(app.active_session()).in_context_edit) return;
    if (choice == 0) {
        // A failed save keeps the prompt open, the failure in the status line; a save held back
        // because another program changed the part's file leaves the question to that prompt,
        // and the part stays in Edit Part.
        if (save_part_in_context(app) && !part_is_dirty(app.active_session())) {
            finish_edit_part_in_context(app);
        } else if (app.file_changed_prompt) {
            assembly_tab_state(app.active_session()).in_context_edit->prompt_open = false;
            app.save_part_changes_prompt.reset();
        }
        return;
    }
    // Changes since the last save go with the part, because finishing replaces it. An earlier save
    // in the same edit still counts and has the assembly reload the part.
    if (choice == 1) return finish_edit_part_in_context(app);
    assembly_tab_state(app.active_session()).in_context_edit->prompt_open = false;
    app.save_part_changes_prompt.reset();
}

void apply_save_part_changes_answer(AppState& app) {
    if (!app.save_part_changes_prompt || !app.save_part_changes_prompt->answer) return;
    // Copied and cleared before it is acted on. The prompt stays open after a failed save, and an
    // answer left in it would start the save again on the next call; resolving may also remove the
    // prompt altogether.
    const CloseChoice answer = *app.save_part_changes_prompt->answer;
    app.save_part_changes_prompt->answer.reset();
    resolve_save_part_changes(app, static_cast<std::uint8_t>(answer));
}

void finish_edit_part_in_context(AppState& app) {
    if (!assembly_tab_state(app.active_session()).in_context_edit) return;
    // The record is moved out and emptied first: it holds the host part and history needed below,
    // and a second call finds nothing to finish.
    InContextEdit edit = std::move(*assembly_tab_state(app.active_session()).in_context_edit);
    assembly_tab_state(app.active_session()).in_context_edit.reset();
    app.save_part_changes_prompt.reset();
    // The file record and the backup belong to the edited part; left in place, they would be taken
    // for the host part's.
    app.active_session().files_on_disk().erase(DocumentKind::Part);
    file_services().discard_autosave_backup(app.active_session(), {DocumentKind::Part});

    // The preview, the open page and the section cache were made for the edited part, so they go
    // before the host part returns.
    cancel_feature_preview(app.active_session());
    part_live_tab(app.active_session().wings).close_page();
    reset_section_clip_cache(app.active_session());
    app.active_session().rebuild_generations.give_up();
    app.active_session().lod_generations.give_up();
    // Nothing rebuilds the edited part in this tab again until the next Edit Part reads its file
    // anew: the worker gives back what it kept of the part's last rebuild.
    app.active_session().worker().forget_part();

    // Undoes the entry in the same order: the part first, then its history and saved revision,
    // which belong together, since part_is_dirty compares the two.
    file_services().reset_session_caches(app, std::move(edit.host_part));
    app.active_session().part_history() = std::move(edit.host_undo);
    app.active_session().part_saved_revision = edit.host_saved_revision;
    reset_rebuild_state(app);
    forget_typed_equations(app.active_session());
    app.active_session().rebuild_pending = false;
    app.active_session().fit_view_after_rebuild = false;

    // The reverse of the move on entering: for a component shifted by 100 along x, a camera at x =
    // 50 in the part's frame returns to x = 150 in the assembly.
    app.active_session().camera = camera_moved_by(app.active_session().camera, edit.placement);
    app.active_session().editor_mode = EditorMode::Assembly;
    // The component is looked up again so that the selection never names one the assembly does not
    // hold.
    if (find_component(app.active_session().assembly(), edit.component_id))
        select_component(AssemblyContext{app}, edit.component_id);

    const std::string assembly = assembly_title(app.active_session());
    if (edit.part_saved) {
        // Every instance of the file shows the saved part: its models go and the refresh reloads them.
        for (auto it = assembly_tab_state(app.active_session()).component_model_cache.begin();
             it != assembly_tab_state(app.active_session()).component_model_cache.end();) {
            // Compares only the path within the key, so models of this file cached under different
            // keys all go. Erasing returns the next position, which keeps the loop valid.
            it = paths_equal(it->first.path, edit.part_path)
                     ? assembly_tab_state(app.active_session()).component_model_cache.erase(it)
                     : std::next(it);
        }
        mark_assembly_changed(app.active_session());
        // The whole refresh, as after a tab switch: the mates are solved again on the saved part,
        // whose faces may have moved, so that the panel never reports the old part's solve.
        assembly_tab_state(app.active_session()).assembly_refresh_after_switch = true;
        app.status_text = fmt::format("Back in {}; {} rebuilt from its saved part", assembly, edit.component_label);
    } else {
        // Reached when no save succeeded during the edit, even if changes were discarded: the file
        // is as this edit found it, so the cached models stay.
        app.status_text = fmt::format("Back in {}; {} unchanged", assembly, edit.component_label);
    }
}

}  // namespace cad::ui
