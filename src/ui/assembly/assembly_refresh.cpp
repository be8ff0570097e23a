#include "ui/assembly/assembly_refresh.h"

#include <fmt/format.h>

#include <algorithm>
#include <expected>
#include <set>
#include <system_error>

#include "assembly/assembly_edits.h"
#include "assembly/component_models.h"
#include "document/rebuild_texts.h"
#include "document/relative_paths.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_mate_candidates.h"
#include "ui/assembly/assembly_selection.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_models.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/interference_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/keyed_searches.h"
#include "ui/state/recent_files.h"

#include <chrono>

namespace cad::ui {

namespace {

const FeatureBuilder& builder_of(ConstAssemblyContext context) {
    return context.services.builder ? *context.services.builder : feature_evaluator();
}

using LoadResult = std::expected<ComponentModel, std::string>;

// Rebuilds the parts one after another, in first-use order; result i answers keys[i]. The
// kernel runs every operation under one process-wide lock, so threads would only hand that lock
// to each other on every call: measured with ten parts, two or more threads took a third longer
// than one.
std::vector<LoadResult> load_parts(const AppState& app, const std::vector<ComponentModelKey>& keys) {
    std::vector<LoadResult> results;
    results.reserve(keys.size());
    const FeatureBuilder& builder = builder_of(ConstAssemblyContext{app});
    for (const ComponentModelKey& key : keys) {
        results.push_back(rebuild_assembly_part(app, key.path, builder, key.configuration));
    }
    return results;
}

// A component's file as its messages name it: the file name, or the whole path without one.
std::string shown_file_name(const std::filesystem::path& path) { return missing_file_names({&path, 1}).front(); }

// Why a component's part did not load, in a sentence that names the component and its file: a
// file that is not there says where it was looked for; one that is there, what reading it said.
std::string component_load_problem(std::string_view component, const std::filesystem::path& file,
                                   std::string_view error) {
    const std::string_view kind = is_assembly_file_path(file) ? "assembly" : "part";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return fmt::format("The {} file {} of {} is missing: nothing is at {}", kind, shown_file_name(file), component,
                           lossy_path_text(file));
    return fmt::format("The {} file {} of {} could not be read: {}", kind, shown_file_name(file), component, error);
}

// The components whose model is read from `file`, by their instance labels, joined by ", ".
std::string components_of(const DocumentSession& doc, const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const ComponentInstance& component : doc.assembly().components) {
        if (component_model_key(doc.file_path, component).path != file) continue;
        std::string name = component_instance_label(doc.assembly(), component.id).value_or(component.name);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return fmt::format("{}", fmt::join(names, ", "));
}

bool check_sources(AppState& app, bool repeat_missing);

// How often, at most, the files of the shown assembly's parts are looked at between the refreshes
// an edit asks for: a part written over by another program is read again within this while the
// window runs, as a part's imported file is at its next rebuild.
constexpr std::chrono::milliseconds kSourceLook{500};

}  // namespace

LoadedComponents loaded_components(const DocumentSession& session) {
    return loaded_components(session, session.assembly());
}

LoadedComponents loaded_components(const DocumentSession& session, const AssemblyDoc& assembly) {
    return LoadedComponents{assembly, assembly_tab_state(session).component_model_cache, session.file_path};
}

void mark_assembly_changed(DocumentSession& session) {
    assembly_tab_state(session).assembly_changed = true;
    assembly_tab_state(session).mate_status_check_pending = false;
    // What the checks said belongs to the assembly as it was.
    clear_assembly_measurements(session);
}

void recheck_mates_after_edit(DocumentSession& session) {
    mark_assembly_changed(session);
    assembly_tab_state(session).mate_solve_report.reset();
    assembly_tab_state(session).mate_status_check_pending = true;
}

void refresh_assembly(AppState& app) {
    DocumentSession& doc = app.active_session();
    // The part files are looked at now and then while the assembly is shown, whatever else
    // happens: one written over is read again without waiting for a Rebuild.
    if (doc.editor_mode == EditorMode::Assembly) {
        const auto now = std::chrono::steady_clock::now();
        if (now - assembly_tab_state(doc).sources_looked_at >= kSourceLook) {
            assembly_tab_state(doc).sources_looked_at = now;
            check_sources(app, false);
        }
    }
    if (!assembly_tab_state(doc).assembly_changed) return;
    const bool full_refresh =
        doc.editor_mode == EditorMode::Assembly && assembly_tab_state(doc).assembly_refresh_after_switch;
    assembly_tab_state(doc).assembly_changed = false;
    assembly_tab_state(doc).assembly_refresh_after_switch = false;

    const AssemblyDoc& assembly = doc.assembly();
    std::vector<ComponentModelKey> keys;  // per component, in document order
    keys.reserve(assembly.components.size());
    for (const ComponentInstance& component : assembly.components)
        keys.push_back(component_model_key(doc.file_path, component));

    // The distinct keys the cache misses, first use first: parts rebuild side by side, then the
    // sub-assemblies load one after another and may reuse the parts just cached.
    std::vector<ComponentModelKey> missing_parts, missing_assemblies;
    {
        std::set<ComponentModelKey, ComponentModelKeyLess> seen;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (assembly.components[i].suppressed || assembly_tab_state(doc).component_model_cache.contains(keys[i]))
                continue;
            if (!seen.insert(keys[i]).second) continue;
            (is_assembly_file_path(keys[i].path) ? missing_assemblies : missing_parts).push_back(keys[i]);
        }
    }
    std::map<ComponentModelKey, std::string, ComponentModelKeyLess> failures;
    std::vector<LoadResult> parts = load_parts(app, missing_parts);
    for (std::size_t i = 0; i < missing_parts.size(); ++i) {
        if (parts[i]) {
            assembly_tab_state(doc).component_model_cache.insert_or_assign(missing_parts[i], std::move(*parts[i]));
        } else {
            failures.emplace(missing_parts[i], std::move(parts[i].error()));
        }
    }
    parts.clear();
    for (const ComponentModelKey& key : missing_assemblies) {
        std::vector<std::filesystem::path> stack;
        auto loaded =
            load_nested_subassemblies(app, key.path, builder_of(ConstAssemblyContext{app}), stack, key.configuration);
        if (loaded) {
            assembly_tab_state(doc).component_model_cache.insert_or_assign(key, std::move(*loaded));
        } else {
            failures.emplace(key, std::move(loaded.error()));
        }
    }
    std::vector<ComponentError> errors;
    assembly_tab_state(doc).sources_absent_at_load.clear();
    for (const auto& [key, error] : failures) {
        std::error_code ec;
        if (!std::filesystem::exists(key.path, ec)) assembly_tab_state(doc).sources_absent_at_load.insert(key.path);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (assembly.components[i].suppressed) continue;
        if (auto it = failures.find(keys[i]); it != failures.end()) {
            const ComponentInstance& component = assembly.components[i];
            const std::string name = component_instance_label(assembly, component.id).value_or(component.name);
            errors.push_back({keys[i].path, component_load_problem(name, keys[i].path, it->second), component.id});
        }
    }

    // Models no component uses any more go, and their shapes with them.
    ComponentPartKeys used;
    component_part_keys(assembly.components, doc.file_path, used);
    std::erase_if(assembly_tab_state(doc).component_model_cache, [&](const auto& entry) {
        return !used.contains(ComponentPartKey{entry.first.path, entry.first.configuration});
    });

    assembly_tab_state(doc).component_meshes.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ComponentInstance& component = assembly.components[i];
        if (component.suppressed) continue;
        auto it = assembly_tab_state(doc).component_model_cache.find(keys[i]);
        if (it == assembly_tab_state(doc).component_model_cache.end()) continue;
        const ComponentModel& model = it->second;
        std::vector<ComponentMesh> meshes;
        meshes.reserve(model.body_meshes.size());
        for (const auto& [body, mesh] : model.body_meshes) {
            auto color = model.body_colors.find(body);
            meshes.push_back({mesh, ComponentId::new_id(), body,
                              color == model.body_colors.end() ? kDefaultComponentColor : color->second});
        }
        assembly_tab_state(doc).component_meshes.insert_or_assign(component.id, std::move(meshes));
    }

    refresh_mate_candidates(doc);
    assembly_tab_state(doc).component_errors = std::move(errors);
    drop_missing_component_selection(doc);
    if (assembly_tab_state(doc).mate_status_check_pending) {
        assembly_tab_state(doc).mate_status_check_pending = false;
        assembly_tab_state(doc).mate_solve_report = mates_need_solve_message(AssemblyContext{app});
    }
    if (full_refresh) cmd_refresh_assembly(AssemblyContext{app});
}

void cmd_refresh_assembly(AssemblyContext context) {
    const AssemblyDoc& assembly = context.session.assembly();
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const ComponentModelKey key = component_model_key(context.session.file_path, component);
        auto it = assembly_tab_state(context.session).component_model_cache.find(key);
        if (it == assembly_tab_state(context.session).component_model_cache.end()) continue;
        std::vector<std::string> texts;
        for (const FeatureNode& node : it->second.document.features) {
            if (const auto* error = std::get_if<feature_status::Error>(&node.status)) {
                texts.push_back(feature_problem_text(it->second.document, node.id, error->message));
            }
        }
        if (!texts.empty()) {
            const std::string name = component_instance_label(assembly, component.id).value_or(component.name);
            assembly_tab_state(context.session)
                .component_errors.push_back({key.path,
                                             fmt::format("The part file {} of {} rebuilt with errors: {}",
                                                         shown_file_name(key.path), name, fmt::join(texts, "; ")),
                                             component.id});
        }
    }
    refresh_mates_and_placements(context);
}

void cmd_rebuild_now(AppState& app) {
    DocumentSession& doc = app.active_session();
    if (doc.editor_mode != EditorMode::Assembly) return;
    // The same edits that make the command unavailable: a drag, a pending move, the mate editor.
    if (assembly_edit_in_progress(doc)) {
        app.status_text = "Finish or cancel the active assembly edit before rebuilding";
        return;
    }
    ComponentModelCache old = std::exchange(assembly_tab_state(doc).component_model_cache, {});
    old.clear();  // every model's shapes go back before anything is rebuilt
    assembly_tab_state(doc).component_meshes.clear();
    assembly_tab_state(doc).mate_candidates.clear();
    mark_assembly_changed(doc);
    refresh_assembly(app);
    cmd_refresh_assembly(AssemblyContext{app});
}

void reset_assembly_caches(DocumentSession& session, AssemblyDoc assembly) {
    session.assembly() = std::move(assembly);
    assembly_tab_state(session).component_model_cache.clear();
    assembly_tab_state(session).component_meshes.clear();
    assembly_tab_state(session).component_errors.clear();
    assembly_tab_state(session).mate_candidates.clear();
    assembly_tab_state(session).mate_solve_report.reset();
    assembly_tab_state(session).selected_component.reset();
    assembly_tab_state(session).selected_components.clear();
    assembly_tab_state(session).hovered_component.reset();
    assembly_tab_state(session).mate_status_check_pending = false;
    assembly_tab_state(session).assembly_changed = true;
    // Picks, isolation and half-done component edits belonged to the assembly that was there.
    // The toolbox choice is the user's, not the assembly's: it stays.
    forget_component_session(session);
    assembly_tab_state(session).assembly_windows_state.pattern_dialog = {};
    assembly_tab_state(session).assembly_windows_state.explode_editor = {};
}

bool check_part_cache_sources(AppState& app) { return check_sources(app, true); }

namespace {

// `repeat_missing`: a file already said missing is said again (the tab has just come back).
bool check_sources(AppState& app, bool repeat_missing) {
    DocumentSession& doc = app.active_session();
    // A file that was missing when the last refresh loaded the parts (a Rebuild ran while it was
    // away) has no model to compare: once it is back, the refresh loads it.
    std::vector<std::filesystem::path> back;
    for (const std::filesystem::path& path : assembly_tab_state(doc).sources_absent_at_load)
        if (stamp_source_file(path)) back.push_back(path);
    if (!back.empty()) {
        std::vector<std::string> named;
        for (const std::filesystem::path& path : back) {
            named.push_back(
                fmt::format("{} is on disk again: {} read again", shown_file_name(path), components_of(doc, path)));
            assembly_tab_state(doc).sources_absent_at_load.erase(path);
        }
        recheck_mates_after_edit(doc);
        app.status_text = fmt::format("{}", fmt::join(named, "; "));
    }
    if (assembly_tab_state(doc).component_model_cache.empty()) return !back.empty();

    // The part documents open in tabs, with their session number and undo revision.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> open_revisions;
    std::vector<std::filesystem::path> open_files;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) {
        const DocumentSession* session = i == app.active_tab ? &app.active_session() : app.tabs[i].get();
        if (!session || !session->file_path) continue;
        const EditorMode mode = session->editor_mode;
        if (mode != EditorMode::Part && mode != EditorMode::Sketch && mode != EditorMode::Sketch3d) continue;
        open_revisions.emplace_back(session->id, session->part_history().current_revision);
        open_files.push_back(*session->file_path);
    }
    const auto pair_current = [&](const std::pair<std::uint64_t, std::uint64_t>& pair) {
        return std::find(open_revisions.begin(), open_revisions.end(), pair) != open_revisions.end();
    };
    const std::vector<ComponentModelKey> not_in_tabs =
        documents_not_in_set(assembly_tab_state(doc).component_model_cache, open_files);
    const auto open_in_tab = [&](const ComponentModelKey& key) {
        return std::find(not_in_tabs.begin(), not_in_tabs.end(), key) == not_in_tabs.end();
    };

    bool dropped = false;
    std::vector<std::filesystem::path> missing;
    std::vector<std::string> read_again;
    for (auto it = assembly_tab_state(doc).component_model_cache.begin();
         it != assembly_tab_state(doc).component_model_cache.end();) {
        const ComponentModel& model = it->second;
        const bool sessions_current = std::all_of(model.open_sessions.begin(), model.open_sessions.end(), pair_current);
        if (std::holds_alternative<OpenSessionSource>(model.source) && sessions_current) {
            ++it;
            continue;
        }
        const auto* file = std::get_if<FileSource>(&model.source);
        static const std::optional<SourceFileStamp> kNoStamp;
        const std::optional<SourceFileStamp>& recorded = file ? file->stamp : kNoStamp;
        const std::optional<SourceFileStamp> now = stamp_source_file(it->first.path);
        const bool in_tab = open_in_tab(it->first);
        const bool stamp_moved = now != recorded;
        const bool changed = !sessions_current || in_tab || stamp_moved;
        if (!changed) {
            ++it;
        } else if (in_tab || now) {
            // Written over by another program: said as a part's imported file is when read again.
            if (file && !in_tab && stamp_moved)
                read_again.push_back(fmt::format("{} changed on disk: {} read again", shown_file_name(it->first.path),
                                                 components_of(doc, it->first.path)));
            it = assembly_tab_state(doc).component_model_cache.erase(it);
            dropped = true;
        } else {
            // Kept, and said once for as long as the file stays away (and when the tab comes back).
            if (repeat_missing || !assembly_tab_state(doc).sources_said_missing.contains(it->first.path))
                missing.push_back(it->first.path);
            ++it;
        }
    }
    // A file that came back may be said missing again when it goes once more.
    std::erase_if(assembly_tab_state(doc).sources_said_missing,
                  [](const std::filesystem::path& path) { return std::filesystem::exists(path); });
    // A part read again may hold other faces for the mates, or none: the solve line is worked out
    // again from the mates as they now resolve, never left at what the old part gave.
    if (dropped) recheck_mates_after_edit(doc);
    std::vector<std::string> said = std::move(read_again);
    if (!missing.empty()) {
        std::sort(missing.begin(), missing.end());
        missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
        std::vector<std::string> named;
        for (const std::filesystem::path& path : missing) {
            named.push_back(fmt::format("{} (used by {})", shown_file_name(path), components_of(doc, path)));
            assembly_tab_state(doc).sources_said_missing.insert(path);
        }
        said.push_back(fmt::format("{} is no longer on disk — the assembly still shows the last version it built",
                                   fmt::join(named, ", ")));
    }
    if (!said.empty()) app.status_text = fmt::format("{}", fmt::join(said, "; "));
    return dropped || !back.empty();
}

}  // namespace

}  // namespace cad::ui
