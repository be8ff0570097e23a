#pragma once
// The mates of the active assembly from the application's side: the Mate command that opens the
// editor on the view's picks, Apply (the draft solved at once on a copy of the assembly and
// committed as one undo step, or refused with the reason on the status line), Cancel, editing,
// flipping and deleting a mate, and Mate to Origin.
//
// Every command works on a copy of the assembly, solves the copy and only then hands it to the
// assembly's undo history, so a refused or failed command leaves the document and the history
// exactly as they were. Solver input is built afresh from the loaded component models at every
// solve. UI thread only; nothing here raises an error: refusals are texts.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/candidate_solves.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_pick_rules.h"
#include "assembly/mate_rules.h"
#include "assembly/solve_driver.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"
#include "ui/assembly/core/mate_editor_state.h"
#include "ui/assembly/mate_texts.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct MateRejection;  // assembly_tab_state.h

// ---- names and kinds -------------------------------------------------------------------------

// The kind's names, new mates' names and the kinds a pair of entities can take are the kind's
// traits: assembly/mate_pick_rules.h.

// ---- the models behind the components ---------------------------------------------------------

// The kernel topology of each drawn body of a component, keyed as its `ComponentMesh::body`;
// empty for a component without a loaded part model (a sub-assembly included).
struct ComponentBodyTopology {
    UuidBytes body{};
    std::shared_ptr<const TopologyDescription> topology;
};
std::vector<ComponentBodyTopology> component_body_topologies(ConstAssemblyContext context,
                                                             const ComponentInstance& component);

// The mate entities the component's model offers its mates (component_model_entities), in its
// frame.
std::vector<MateEntityGeometry> component_mate_entities(const DocumentSession& session,
                                                        const ComponentInstance& component);

AssemblySolveReport solve_assembly_mates(const DocumentSession& session, const AssemblyDoc& assembly);
AssemblySolveReport solve_mates_interactive(const DocumentSession& session, const AssemblyDoc& assembly,
                                            const InteractiveSolveFocus& focus);

// ---- the editor ------------------------------------------------------------------------------

// Opens a fresh editor on the picks collected in the view (`mate_entity_picks`, emptied).
void cmd_begin_mate(AssemblyContext context);
// Apply: the draft solved at once and committed, or refused (status line and `mate_rejection`).
void add_or_edit_mate(AssemblyContext context);
// A screw turns and drives its side B along side A's axis. A draft whose B cannot move (grounded,
// or the assembly origin) while A can would hold nothing: its sides are swapped, so that the part
// that can turn is B, and the sentence that says so is returned ("plate holds still, so shaft
// turns and travels along its axis; the screw's sides were swapped"). None when nothing changed.
std::optional<std::string> turn_screw_sides(const DocumentSession& session, MateEditorState& draft);
// Opens the editor if needed, fixes its kind and applies.
void apply_mate_with_kind(AssemblyContext context, const MateKind& kind);
// Cancel: nothing unless the editor is open.
void reset_mate_editor(AssemblyContext context);
// The stored refusal while the editor still holds the refused draft; null otherwise.
const MateRejection* current_mate_rejection(const DocumentSession& session);
// Opens the editor on an existing mate; false with the reason in the viewport hint.
bool edit_existing_mate(AssemblyContext context, const MateId& id);
// The flip action on any draft (the editor asks it of a copy to know whether Flip is possible):
// gear, rack and pinion and screw toggle their sense flag; the others take the flip rule at the
// sides' current sense. The refusal text, or none when `draft` was flipped.
std::optional<std::string> flip_mate_reason(const DocumentSession& session, MateEditorState& draft);
// The sense of the draft's two sides at the components' current placements, which the flip
// rule reads; none while a side's component or entity is not set.
std::optional<MateSense> classify_draft_pair(const DocumentSession& session, const MateEditorState& draft);
// Why the draft, as made, cannot act as its kind says, naming the mate as Apply would name it and
// its two entities: a Distance left to the closest sense between faces that are not parallel
// keeps them as they stand, and no distance between them is measured ("Distance1 (plate · Plane 2
// ↔ pin · Plane 5) cannot hold: its faces stand at 90° to each other, ..."). None when it can,
// or while a side is not picked or does not resolve.
std::optional<std::string> mate_draft_refusal(const DocumentSession& session, const MateEditorState& draft);

// What the draft's limits do to its distance or angle when Apply stores it: the note of
// mate_value_outside_limits_text, none while the value lies within them.
std::optional<std::string> mate_draft_limits_note(const MateEditorState& draft);

// The mates in `mate`'s way (cad::mates_in_conflict_with) over the tab's loaded models.
std::vector<std::string> mates_in_conflict_with(const DocumentSession& session, const AssemblyDoc& assembly,
                                                const MateId& mate);

// What solving the open draft gave, for the editor to show beside it. The solve runs on Apply;
// until then there is nothing to show, and after a refusal the refused result stays until the
// draft changes.
struct MatePreview {
    int status = -1;                       // as mate_solve_status
    std::optional<ComponentId> thrown;     // what solving would throw far away
    std::vector<std::string> conflicting;  // the conflicting mates' names
    std::string draft_name;                // the draft's own name, left out of `conflicting`
    std::vector<std::string> unavailable;  // the names of entities that did not resolve
};
// The preview of exactly the open draft: its live solve while that is current, else the refusal
// of its last Apply; none when the draft is closed or has neither.
std::optional<MatePreview> current_mate_preview(const DocumentSession& session);
// Brings the live solve of the open draft up to date (run every frame in assembly mode): while
// the draft has a kind other than Width, Symmetric, Lock and Slot and both its components and
// entities, the assembly is solved with it whenever the draft or the assembly's history changed;
// otherwise the preview is dropped.
void update_mate_preview(DocumentSession& session);

// ---- existing mates ---------------------------------------------------------------------------

// The sense the two sides have at the components' current placements.
MateSense mate_current_sense(const DocumentSession& session, const MateKind& kind, const MateSide& a,
                             const MateSide& b);
// Why the mate cannot be flipped; none when it can (or does not exist).
std::optional<std::string> flip_mate_direction(const DocumentSession& session, const MateId& id);
void flip_mate_command(AssemblyContext context, const MateId& id);
void delete_mate_command(AssemblyContext context, const MateId& id);
void cmd_mate_to_origin(AssemblyContext context, const std::optional<ComponentId>& component);

// The component Mate to Origin acts on when it is run from the command bar.
std::optional<ComponentId> mate_origin_target(const DocumentSession& session);

}  // namespace cad::ui
