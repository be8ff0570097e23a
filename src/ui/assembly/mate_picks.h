#pragma once
// Clicks in the view while a mate waits for its entities: `pick_mate_entity` finds what a picked
// face, edge or vertex of a component offers a mate, stores it as entity A or B of the mate editor
// by the kind's rules (assembly/mate_pick_rules.h) and explains the outcome in the viewport hint.
// UI thread; nothing fails: refusals are texts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/mate_pick_rules.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"
#include "ui/assembly/core/mate_editor_state.h"
#include "ui/state/assembly_context.h"
#include "ui/view3d/core/pick_candidates.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

using cad::ComponentPick;
using cad::MatePickClass;

// ---- clicks ------------------------------------------------------------------------------------

// Stores a picked element as entity A or B of the open mate editor, or says in the viewport hint
// why it cannot take part. The element's key is the pick id of a drawn component body
// (`ComponentMesh::pick_id`).
void pick_mate_entity(AssemblyContext context, const PickTarget& picked);

// The view's click while the mate editor waits for entities: the selection pick at the pointer
// (from the view's top-left corner, in points), then `pick_mate_entity`, or the hint for an empty
// spot under the pick filter.
void mate_pick_click(AssemblyContext context, std::span<const SceneInstance> instances, double x, double y,
                     double width, double height);

// Marks the edge behind each filled side of the open mate editor as selected in the drawn
// instances, so the user sees what the mate will use while the editor waits. A side that a face
// offers is left to the scene, which tints faces by the mate kind's rule (mate_highlight_faces);
// a vertex has no highlight of its own and is left as drawn.
void mark_mate_picks(ConstAssemblyContext context, std::span<SceneInstance> instances);

// The points a vertex pick for a mate may take on each drawn body of the component, by pick id,
// in the frame the body's mesh is drawn in: the part's corners (a vertex that is no corner is not
// a number, so it is never hit); a body of a flexible sub-assembly the corner points its own
// component offers; any other body an empty list.
std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> component_corner_points(
    ConstAssemblyContext context, const ComponentInstance& component);

}  // namespace cad::ui
