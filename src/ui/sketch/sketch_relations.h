#pragma once
// The thirteen relation commands of sketch mode: which relations each makes from the sketch
// selection, why one does not apply, and the command itself, which tries the relations on a
// copy of the sketch and lands them as one undo step "add constraint" only when they neither
// conflict nor collapse geometry. Also the deletion of one relation and the Delete key for a
// selected dimension or relation. Called by the menus, the relations panel's buttons and the
// context toolbar; UI thread, active session. The decisions are plain functions over the sketch.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/state/sketch_context.h"
#include "ui/state/sketch_mode_state.h"

namespace cad::ui {

enum class RelationCommand : std::uint8_t {
    Horizontal = 0,
    Vertical,
    Coincident,
    Parallel,
    Perpendicular,
    Tangent,
    Equal,
    Concentric,
    Collinear,
    Midpoint,
    OnLine,
    OnCurve,
    Symmetric,
};
inline constexpr std::size_t kRelationCommandCount = 13;
static_assert(static_cast<std::size_t>(RelationCommand::Symmetric) + 1 == kRelationCommandCount);
inline constexpr std::array<RelationCommand, kRelationCommandCount> kRelationCommands = {
    RelationCommand::Horizontal,    RelationCommand::Vertical, RelationCommand::Coincident, RelationCommand::Parallel,
    RelationCommand::Perpendicular, RelationCommand::Tangent,  RelationCommand::Equal,      RelationCommand::Concentric,
    RelationCommand::Collinear,     RelationCommand::Midpoint, RelationCommand::OnLine,     RelationCommand::OnCurve,
    RelationCommand::Symmetric};

// "Horizontal", ..., "On Line", "On Curve", "Symmetric".
std::string_view relation_command_name(RelationCommand command);
// What the command needs of the selection, shown when nothing more specific is known.
std::string_view relation_requirement_text(RelationCommand command);

// The selected entities in selection order; none when an item no longer exists or a point item
// belongs to an entity that is not itself selected.
std::optional<std::vector<SketchEntityId>> selected_entities(const sketch::Sketch& sketch,
                                                             const std::vector<SketchSelectionItem>& selection);
// The new relations the command makes (consecutive pairs in selection order, nothing the
// sketch already states); empty when the selection does not fit or the geometry refuses one.
std::vector<sketch::Constraint> relations_for_selection(const sketch::Sketch& sketch,
                                                        const std::vector<SketchSelectionItem>& selection,
                                                        RelationCommand command);
// Why the geometry refuses the relation on a two-item selection that involves an ellipse or a
// conic; none otherwise.
std::optional<std::string> relation_refusal_hint(const sketch::Sketch& sketch,
                                                 const std::vector<SketchSelectionItem>& selection,
                                                 RelationCommand command);
// Why the command does not apply: already applied, the geometry's refusal, or its requirement.
std::string relation_unavailable_text(const sketch::Sketch& sketch, const std::vector<SketchSelectionItem>& selection,
                                      RelationCommand command);
// The commands that would add something to this selection, in command order.
std::vector<RelationCommand> applicable_relation_commands(const sketch::Sketch& sketch,
                                                          const std::vector<SketchSelectionItem>& selection);
// "{n} {group} relations here:" and one "- {label}" line per relation, for stacked badges;
// `group` is a relation glyph kind (0 Horizontal ... 13 Symmetric).
std::string relation_group_text(const sketch::Sketch& sketch, std::uint8_t group, const std::vector<ConstraintId>& ids);

// Runs one relation command on the current sketch selection; the outcome is the status line.
void add_sketch_relation(SketchContext state, const SketchId& sketch, RelationCommand command);
// One undo step "delete relation" when the sketch and the relation exist; sketch mode then
// forgets the relation and a rebuild is requested. False (nothing done) otherwise.
bool delete_relation(SketchContext state, const SketchId& sketch, const ConstraintId& relation);

}  // namespace cad::ui
