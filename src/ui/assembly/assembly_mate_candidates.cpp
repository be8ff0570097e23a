/*
 * Collects the entities that mates may refer to, solves the mates over them, and either moves the
 * components or says why they stay put. Both solving functions read the candidate list stored in
 * the tab state instead of building one, so refresh_mate_candidates has to run first or they solve
 * over an outdated list. refresh_mates_and_placements commits its result as an undoable edit and
 * keeps the report; mates_need_solve_message tries the result on a copy and leaves the document as
 * it is.
 */
#include "ui/assembly/assembly_mate_candidates.h"

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/assembly_undo.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_refind.h"
#include "assembly/placement.h"
#include "document/undo.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/mate_picks.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

// Joining an empty list would leave a gap in the status sentence, so it becomes "none"; two names
// become "A, B".
std::string joined_or_none(const std::vector<std::string>& names) {
    return names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", "));
}

// The sides the open mate editor has picked: what it names may lie beyond what a model lists.
std::vector<MateSide> editor_sides(const DocumentSession& session) {
    std::vector<MateSide> sides;
    const MateEditorState& editor = assembly_tab_state(session).mate_editor;
    if (!editor.open) return sides;
    // A side needs both its component and its entity; a half-finished pick is left out.
    const auto add = [&](const std::optional<ComponentId>& owner, const std::optional<EntityRef>& entity) {
        if (owner && entity) sides.emplace_back(*owner, *entity);
    };
    add(editor.component_a, editor.entity_a);
    add(editor.component_a, editor.entity_a2);
    add(editor.component_b, editor.entity_b);
    add(editor.component_b, editor.entity_b2);
    add(editor.mirror_component, editor.mirror_plane);
    return sides;
}

}  // namespace

MateSideModels mate_side_models(const DocumentSession& session) {
    return mate_side_models(session, session.assembly());
}

MateSideModels mate_side_models(const DocumentSession& session, const AssemblyDoc& assembly) {
    // The models come from `assembly`, but the picks come from the session's editor even when a
    // draft is passed.
    return MateSideModels{loaded_components(session, assembly), editor_sides(session)};
}

MateCandidates build_mate_candidates(const DocumentSession& session, const AssemblyDoc& assembly) {
    // The qualifier selects the builder in the outer namespace, which takes models and picks; this
    // function has the same name.
    return cad::build_mate_candidates(loaded_components(session, assembly), editor_sides(session));
}

void refresh_mate_candidates(DocumentSession& session) {
    assembly_tab_state(session).mate_candidates = build_mate_candidates(session, session.assembly());
}

void refresh_mates_and_placements(AssemblyContext context) {
    AssemblySolveReport report =
        solve_cached_mates(context.session.assembly(), assembly_tab_state(context.session).mate_candidates,
                           flexible_subassembly_records(context.session, context.session.assembly()));
    const int status = mate_solve_status(report);
    // One of these conditions is enough to keep all placements. With one component error and no
    // unresolved names, the text reads "1 component errors; unresolved mates: none".
    if (!assembly_tab_state(context.session).component_errors.empty() || !report.unresolved_names.empty() ||
        status == 2) {
        context.status_text = fmt::format(
            "Assembly refreshed; positions preserved — {} component errors; unresolved mates: {}; conflicting "
            "mates: {}",
            assembly_tab_state(context.session).component_errors.size(), joined_or_none(report.unresolved_names),
            joined_or_none(report.failing_mate_names));
    } else {
        // The transforms go into a copy, so undo_assembly_edit gets the live assembly still
        // unchanged together with the new state. When nothing was solved (-1) or nothing moved, no
        // undo step is added and the assembly is not marked changed.
        AssemblyDoc solved = context.session.assembly();
        if (status != -1 && update_component_transforms(solved, report)) {
            undo_assembly_edit(context.session.assembly_history(), context.session.assembly(), "refresh assembly",
                               std::move(solved));
            mark_assembly_changed(context.session);
        }
        context.status_text = "Assembly refreshed; mates rechecked";
    }
    // The move comes last because both the status text and the transforms above still read the
    // report.
    assembly_tab_state(context.session).mate_solve_report = std::move(report);
}

std::optional<AssemblySolveReport> mates_need_solve_message(AssemblyContext context) {
    const AssemblyDoc& assembly = context.session.assembly();
    // An empty result therefore also covers failed components and an assembly without mates, not
    // just mates that need a Solve.
    if (!assembly_tab_state(context.session).component_errors.empty() || assembly.mates.empty()) return std::nullopt;
    AssemblySolveReport report = solve_cached_mates(assembly, assembly_tab_state(context.session).mate_candidates,
                                                    flexible_subassembly_records(context.session, assembly));
    const int status = mate_solve_status(report);
    if (status == 0 || status == 1) {
        const std::size_t live =
            static_cast<std::size_t>(std::count_if(assembly.components.begin(), assembly.components.end(),
                                                   [](const ComponentInstance& c) { return !c.suppressed; }));
        // Pattern instances are solved as fixed parts and report where they stand; they are no
        // components.
        std::size_t records = 0;
        // Turns false once a placement belongs to a suppressed component or to an id the assembly
        // does not have.
        bool every_record_live = true;
        for (const auto& [id, placement] : report.placements) {
            if (pattern_seed_of_instance(assembly.patterns, id)) continue;
            ++records;
            const ComponentInstance* component = find_component(assembly, id);
            every_record_live = every_record_live && component && !component->suppressed;
        }
        // The report has to cover exactly the unsuppressed components. With A, B and C live and
        // placements for A, B and one pattern instance, records is 2 against 3, so the report is
        // not returned.
        if (records == live && every_record_live) {
            AssemblyDoc trial = assembly;
            if (!update_component_transforms(trial, report)) return report;  // the mates already hold
        }
    } else {
        // An inconsistency, or nothing to solve (every mate suppressed, or none resolved): the
        // panel says so as it stands.
        return report;
    }
    // Reached when the mates can be solved but the stored placements differ from the solution or
    // are not fully covered. With every name resolved, the status line keeps its earlier text.
    if (!report.unresolved_names.empty()) {
        context.status_text =
            fmt::format("Mates need Solve — unavailable entities: {}", fmt::join(report.unresolved_names, ", "));
    }
    return std::nullopt;
}

}  // namespace cad::ui
