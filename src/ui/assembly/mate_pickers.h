#pragma once
// The rows of the mate editor that choose a side's component and its entity from lists instead
// of (or after) picking in the view, the one-line summary of a side, and the check that finds
// picks whose entity has disappeared since they were made. They read the mate candidates the
// assembly refresh keeps per component and the assembly document; none changes the document.
// UI thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/mate_pick_rules.h"
#include "assembly/mate_texts.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "ui/assembly/core/mate_editor_state.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// Per component (the assembly origin and pattern instances included), the entities a mate side
// can use, in a fixed order.
using MateCandidateMap = std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>;

using cad::EntityFilter;  // which entity kinds an entity row lists

// The slots a draft's entities sit in, as messages name them.
enum MateSlot : int { kSlotA = 0, kSlotB = 1, kSlotA2 = 2, kSlotB2 = 3, kSlotMirrorPlane = 4 };
// "Entity A", "Entity B", "Entity A2", "Entity B2", "Mirror Plane".
std::string_view mate_slot_name(int slot);

// The closed text of a row with nothing (or nothing listed) chosen.
inline constexpr std::string_view kChooseText = "— choose —";

// ---- builders -------------------------------------------------------------------------------------

// One entry of a component or entity list.
struct MatePickerEntry {
    std::string label;
    bool selected = false;
};

// "Assembly Origin" for the origin, the instance label of a component the assembly has, else
// "— choose —".
std::string mate_component_closed_text(const AssemblyDoc& assembly, const std::optional<ComponentId>& component);
// "Assembly Origin", then every component by its instance label in document order.
std::vector<std::pair<ComponentId, MatePickerEntry>> mate_component_entries(
    const AssemblyDoc& assembly, const std::optional<ComponentId>& component);
// The candidates of the component the filter accepts, in their order; empty when no component is
// set or the map is empty.
std::vector<const MateEntityGeometry*> mate_entity_choices(const MateCandidateMap& candidates,
                                                           const std::optional<ComponentId>& component,
                                                           EntityFilter filter);
// The display name of the first listed candidate equal to the entity; "— choose —" otherwise.
std::string mate_entity_closed_text(std::span<const MateEntityGeometry* const> choices,
                                    const std::optional<EntityRef>& entity);

// The entity's name among the component's candidates, else the standard plane or axis it keys
// ("Front Plane (XZ)", "X Axis"), else "(unresolved)".
std::string describe_mate_entity(const MateCandidateMap& candidates, const ComponentId& component,
                                 const EntityRef& entity);
// The same for a candidate already looked up: describe_found_entity, assembly/mate_texts.h.
// "{component} · {entity}"; none without an entity, without a component or for a component the
// assembly does not have.
std::optional<std::string> mate_component_lookup(const DocumentSession& session,
                                                 const std::optional<ComponentId>& component,
                                                 const std::optional<EntityRef>& entity);
// The slots whose entity is set on a set component but is not among that component's candidates,
// in slot order. A lock draft has none; a slot draft only checks entity A.
std::vector<int> unavailable_mate_picks(const MateCandidateMap& candidates, const MateEditorState& draft);

// ---- rows -----------------------------------------------------------------------------------------

// A component drop-down ("assembly_mate_component" with the label); true when an entry was chosen
// this frame, also the one already chosen.
bool mate_component_row(UiContext& ctx, std::string_view label, std::optional<ComponentId>& component,
                        const DocumentSession& session);
// An entity drop-down ("assembly_mate_entity" with the label) over the component's candidates the
// filter accepts; true when an entry was chosen this frame.
bool mate_entity_row(UiContext& ctx, std::string_view label, const std::optional<ComponentId>& component,
                     const MateCandidateMap& candidates, EntityFilter filter, std::optional<EntityRef>& entity);

}  // namespace cad::ui
