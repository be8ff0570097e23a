#pragma once
// The thirteen relation commands of a sketch: which relations each makes from a selection of
// entities and points (consecutive pairs in selection order, nothing the sketch already states),
// why one does not apply, whether the relations collapse geometry, and the relation the relations
// panel offers in place of one. Pure functions over the sketch, any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/sketch.h"

namespace cad {

// One item of a sketch selection: a whole entity or one point of an entity.
using SketchSelectionItem = std::variant<SketchEntityId, sketch::PointRef>;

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
// The entities of `before` whose size (sketch/entity_hit.h) the relations shrank to nothing in
// `after`: a relation that flattens a profile is refused.
std::size_t collapsed_entities(const sketch::Sketch& before, const sketch::Sketch& after);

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

// "Replace with Vertical" and its kin: Horizontal <-> Vertical, Parallel <-> Perpendicular on the
// same subjects; none for every other kind.
std::optional<sketch::Constraint> replacement_relation(const sketch::Constraint& c);
// "Replace with Vertical", ...; empty for a kind without replacement.
std::string replacement_button_text(const sketch::Constraint& c);

}  // namespace cad
