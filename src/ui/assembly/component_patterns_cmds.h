#pragma once
// The component pattern dialog's commands, the explode-step edits of the assembly panel and the
// labels of component ids (components and generated pattern instances). Each edit is one undo
// step of the assembly; a refusal writes its reason on the status line and changes nothing.
// User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/mate_entities.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/assembly/core/assembly_windows_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

// The dialog's values as a pattern definition of its kind.
ComponentPatternKind pattern_dialog_definition(const ComponentPatternDialog& dialog);
// Why the dialog's values make no pattern ("Pattern values must be finite with a non-zero
// direction", "A spacing of 0 mm puts every instance on the seed: enter a spacing", "A pattern
// needs a count of at least 2"); none: they do.
std::optional<std::string> pattern_dialog_refusal(const ComponentPatternDialog& dialog);

// Applies the pattern dialog: adds "Pattern {n}" seeded on `seed` ("Patterned {seed}"), or,
// while the dialog edits a pattern, gives that pattern the new values ("Updated pattern of
// {seed}"; unchanged values record nothing). Refusals: "Pattern no longer exists", "Select a
// component to pattern" and the value refusals; the dialog then stays open.
void add_or_edit_component_pattern(AssemblyContext context, const ComponentId& seed);
// BeginComponentPattern (assembly mode only): opens the dialog to add a pattern; every value,
// the kind included, stays as the last use left it.
void cmd_begin_component_pattern(DocumentSession& session);
// Opens the dialog on an existing pattern: its own kind's values, the other kinds' defaults,
// count 3 for a mirror. "Pattern no longer exists" when it is gone.
void open_pattern_for_edit(AssemblyContext context, const PatternId& id);
// "delete component pattern": "Deleted pattern"; false, recording nothing, when it is gone.
bool delete_component_pattern_command(AssemblyContext context, const PatternId& id);

// ---- the exploded view ----------------------------------------------------------------------

// "add explode step": "Added explode step"; "Choose at least one component for the explode
// step" for an empty list.
void add_explode_step(AssemblyContext context, std::string name, const std::vector<ComponentId>& components,
                      const Vec3& direction, double distance);
// "delete explode step": "Deleted explode step"; an index past the list records nothing.
void delete_explode_step(AssemblyContext context, std::size_t index);
// "reorder explode steps"; a move that changes nothing records nothing, so Undo never spends a
// press on an entry that undoes nothing.
void reorder_explode_steps(DocumentSession& session, std::size_t from, std::size_t to);
// "explode view" / "collapse view".
void toggle_exploded_view(DocumentSession& session);
// BeginExplodedView: a fresh, open step editor (direction +x, 50 mm, no components).
void cmd_begin_exploded_view(DocumentSession& session);

// ---- labels -------------------------------------------------------------------------------------

// The label of a component or generated instance id: the component's name, "{seed} ({pattern},
// instance {n})" for an instance (with "(deleted seed)" or "(deleted pattern)" for what is
// gone), "(deleted)" for an id nothing carries.
std::string component_pattern_label(const DocumentSession& session, const ComponentId& id);

}  // namespace cad::ui
