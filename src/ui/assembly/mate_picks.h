#pragma once
// Clicks in the view while a mate waits for its entities: what a picked face, edge or vertex of a
// component offers a mate, which of those entities a mate kind takes, the hint shown when a pick
// does not suit the mate and the text for two picks that cannot be mated, and `pick_mate_entity`,
// which stores a click as entity A or B of the mate editor and explains the outcome in the
// viewport hint. Also the "Unlisted" names of entities beyond the length limit of a component's
// entity lists. UI thread; nothing fails: refusals are texts.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/mate_entities.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"
#include "ui/state/assembly_context.h"
#include "ui/state/mate_editor_state.h"
#include "ui/view3d/pick_candidates.h"
#include "viewport/scene.h"

namespace cad::ui {

struct AppState;

enum class MatePickClass : std::uint8_t {
    FlatFace = 0,
    CylindricalFace = 1,
    StraightLine = 2,
    Circle = 3,
    Point = 4,
    Curve = 5,  // a curve with no mate reference
};

// One click on a component while mate geometry is picked.
struct ComponentPick {
    std::string label;
    std::vector<MateEntityGeometry> element_entities;   // what the picked element offers
    std::vector<MateEntityGeometry> fallback_entities;  // used when an edge or vertex offers none
    bool edge_or_vertex = false;
    MatePickClass pick_class = MatePickClass::Curve;
};

// The entity of the pick a mate of this kind takes by default; none when it takes none.
std::optional<MateEntityGeometry> default_mate_entity(const MateKind& kind, const ComponentPick& pick);

// "{label} is {what}; {mate} needs {needs} — {suggestion} or change the mate to {kinds}".
std::string mate_pick_hint(const MateKind& kind, const ComponentPick& pick);
// "{B} can't be mated to {A} with {mate} — {advice}".
std::string mate_pick_mismatch(const MateKind& kind, std::string_view label_a, MatePickClass class_a,
                               std::string_view label_b, MatePickClass class_b);
// The label up to its first " (".
std::string describe_mate_geometry(std::string_view label);
// The element labels of the pick texts: a picked vertex by its name, or "That vertex" when it has
// none; a picked edge by the short label of its entity, or "That edge" when no entity was picked
// or it has no name.
std::string vertex_label(const MateEntityGeometry* vertex);
std::string edge_label(const MateEntityGeometry* edge);

// A vertex is a corner when at least two ordinary (sharp) edges end in it.
bool is_corner_vertex(const TopologyDescription& topology, std::uint32_t vertex);
// One point per vertex; not-a-number for every vertex that is not a corner, so that only
// corners can be picked as vertices of assembly components.
std::vector<Vec3f> corner_vertex_points(const TopologyDescription& topology);

// ---- entities beyond the listed ones -----------------------------------------------------------

struct EntityKeyFamily {
    std::vector<std::string_view> prefixes;
    std::size_t limit = 0;
};
// "line:" and "circle-plane:" form the edge family, "point:" the vertex family.
std::optional<EntityKeyFamily> entity_key_family(std::string_view key);
// At least the family's limit of listed entries carry a key of the key's family.
bool entity_family_full(std::span<const MateEntityGeometry> listed, std::string_view key);
// "Unlisted vertex {n}", "Unlisted edge {n} (circle)" or "Unlisted edge {n} (line)", n = index + 1.
std::string unlisted_entity_label(const MateEntityGeometry& entry, std::size_t index);
// A key of a full family that no listed entry carries.
bool is_unlisted_key(std::span<const MateEntityGeometry> listed, std::string_view key);

// Appends to `listed` an "Unlisted" entry for each key the mates reference that lies beyond a
// full family: the edges' line and circle-plane keys in edge order, then the vertices' point keys,
// each key once.
void mate_entity_keys(const TopologyDescription& topology, std::vector<MateEntityGeometry>& listed,
                      std::span<const std::string> referenced);

// ---- clicks ------------------------------------------------------------------------------------

// Stores a picked element as entity A or B of the open mate editor, or says in the viewport hint
// why it cannot take part. The element's key is the pick id of a drawn component body
// (`ComponentMesh::pick_id`).
void pick_mate_entity(AssemblyContext state, const PickTarget& picked);

// The view's click while the mate editor waits for entities: the selection pick at the pointer
// (from the view's top-left corner, in points), then `pick_mate_entity`, or the hint for an empty
// spot under the pick filter.
void mate_pick_click(AssemblyContext state, std::span<const SceneInstance> instances, double x, double y, double width,
                     double height);

// Marks the edge behind each filled side of the open mate editor as selected in the drawn
// instances, so the user sees what the mate will use while the editor waits. A side that a face
// offers is left to the scene, which tints faces by the mate kind's rule (mate_highlight_faces);
// a vertex has no highlight of its own and is left as drawn.
void mark_mate_picks(ConstAssemblyContext state, std::span<SceneInstance> instances);

// The points a vertex pick for a mate may take on each drawn body of the component, by pick id,
// in the frame the body's mesh is drawn in: the part's corners (a vertex that is no corner is not
// a number, so it is never hit); a body of a flexible sub-assembly the corner points its own
// component offers; any other body an empty list.
std::map<UuidBytes, std::shared_ptr<const std::vector<Vec3f>>> component_corner_points(
    ConstAssemblyContext state, const ComponentInstance& component);

}  // namespace cad::ui
