#pragma once
// The small sections the properties of a sketch selection offer: the relation buttons of "Add
// Relations" (with the ones that do not apply, disabled, under "Other relations"), the revolve
// axis buttons of a construction line, and the weight field of a conic. Each only reports what
// the user asked for; the relations panel applies it as one undoable edit. UI thread.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "ui/kit/context.h"
#include "ui/sketch/relations_panel_edits.h"
#include "ui/sketch/sketch_relations.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The order in which the selection's relation commands are offered: the ones that apply, and
// those under "Other relations" that do not.
inline constexpr std::array<RelationCommand, kRelationCommandCount> kSelectionRelationsOrder = {
    RelationCommand::Horizontal, RelationCommand::Vertical, RelationCommand::Coincident, RelationCommand::OnLine,
    RelationCommand::OnCurve,    RelationCommand::Midpoint, RelationCommand::Parallel,   RelationCommand::Perpendicular,
    RelationCommand::Collinear,  RelationCommand::Tangent,  RelationCommand::Equal,      RelationCommand::Concentric,
    RelationCommand::Symmetric};
// The applicable commands in that order.
std::vector<RelationCommand> offered_relation_commands(const std::vector<RelationCommand>& applicable);
// The commands "Other relations" shows: those not applicable, in that order.
std::vector<RelationCommand> other_relation_commands(const std::vector<RelationCommand>& applicable);

// `unavailable` gives the hover text of a command that does not apply.
void relation_context_menu(UiContext& ctx, const std::vector<RelationCommand>& applicable,
                           const std::function<std::string(RelationCommand)>& unavailable,
                           std::optional<RelationCommand>& clicked);
// `request` receives the new revolve axis (the line, or none to clear it).
void revolve_axis_menu(UiContext& ctx, const std::optional<SketchEntityId>& line,
                       const std::optional<SketchEntityId>& axis,
                       std::optional<std::optional<SketchEntityId>>& request);
// Reports {conic, weight} once a drag or typed edit ends on a value other than `weight`. A typed
// weight below the field's floor is taken as the floor and `note` says so ("Conic weight: -3 is
// below 1e-06; 1e-06 is used"); a typed weight that is not finite is refused there.
void conic_weight_field(UiContext& ctx, const SketchEntityId& conic, double weight,
                        std::optional<std::pair<SketchEntityId, double>>& request, std::optional<std::string>& note);

// The three sections for the current sketch selection, as the relations panel shows them.
void sketch_selection_sections(UiContext& ctx, SketchContext context, const SketchId& sketch,
                               RelationsPanelRequests& rq);

}  // namespace cad::ui
