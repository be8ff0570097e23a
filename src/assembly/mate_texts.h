#pragma once
// The texts the interface names mates by: a kind with its parameters, a mate's kind with its
// limits and current value, a component's name, one side of a mate, a mate's name with its state
// and the refusal of a mate the solver would not accept. The mate editor, the mates list, the
// component tree and the apply command all use them, so they live apart from any one panel.
// Pure functions over the assembly and what its tab loaded, any thread; nothing here changes them.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/loaded_components.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_pick_rules.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad {

// A kind's display label ("Distance (10 mm)") is one of its traits: mate_display_label in
// assembly/mate_pick_rules.h.

// Mate (or entity) names in order, joined by ", ": how every status and list line names several.
std::string mate_name_list(const std::vector<std::string>& names);

// Two decimals with trailing zeros and a trailing point removed; "-0" reads "0".
std::string format_mate_number(double value);

// The component's instance label; "Assembly Origin" for the origin's id, "(missing)" for an id
// the assembly does not have.
std::string component_display_name(const AssemblyDoc& assembly, const ComponentId& id);

// Why the solver refused the mate named `refused_name`: the component it would throw away, else
// the other mates it conflicts with ("{name} ({A} ↔ {B})"), else that nothing satisfies it.
std::string mate_rejection_message(const AssemblyDoc& assembly, const AssemblySolveReport& report,
                                   std::string_view refused_name);

// What naming many mates looks up, gathered in one pass: every component's display name and
// instance and the mates by id, so that naming every mate of a frame costs time in proportion to
// the mates and their sides' candidate lists rather than to mates × components. It refers to the
// assembly, its loaded models, the mate candidates of its components and the report of its last
// solve as they were when it was made: make it afresh whenever they may have changed (once a
// frame).
class MateTextIndex {
public:
    using Candidates = std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>;
    MateTextIndex(const LoadedComponents& loaded, const Candidates& candidates,
                  const std::optional<AssemblySolveReport>& last_solve);
    [[nodiscard]] const LoadedComponents& loaded() const { return loaded_; }
    [[nodiscard]] const std::optional<AssemblySolveReport>& last_solve() const { return last_solve_; }
    // component_display_name.
    [[nodiscard]] std::string name(const ComponentId& id) const;
    [[nodiscard]] const ComponentInstance* component(const ComponentId& id) const;
    [[nodiscard]] const MateDef* mate(const MateId& id) const;
    // The first of the component's candidates equal to the entity. A component's candidates are
    // hashed the first time one of them is asked for, so an index kept while nothing changes
    // answers at once.
    [[nodiscard]] const MateEntityGeometry* candidate(const ComponentId& id, const EntityRef& entity) const;

private:
    struct EntityKey {
        MateEntityKind kind;
        std::string_view signature;
        friend bool operator==(const EntityKey&, const EntityKey&) = default;
    };
    struct EntityKeyHash {
        std::size_t operator()(const EntityKey& key) const noexcept;
    };
    using CandidateTable = std::unordered_map<EntityKey, const MateEntityGeometry*, EntityKeyHash>;

    LoadedComponents loaded_;
    const Candidates& candidate_lists_;
    const std::optional<AssemblySolveReport>& last_solve_;
    std::unordered_map<ComponentId, std::pair<const ComponentInstance*, std::string>> components_;
    std::unordered_map<MateId, const MateDef*> mates_;
    mutable std::unordered_map<ComponentId, CandidateTable> candidates_;
};

// A distance or angle mate with a limit: "Distance 12.5 mm (limits 5–20 mm)", without the current
// value when a side or pose does not resolve. Every other mate: its kind's display label.
std::string mate_kind_limits_text(const MateTextIndex& index, const MateDef& mate);
// A distance or angle mate whose value lies outside its limits, which the solver then holds it
// within: "Distance 10 mm is outside the limits 0–0 mm; 0 mm is used". None for a value within
// them, a mate without limits and every other kind.
std::optional<std::string> mate_value_outside_limits_text(const MateDef& mate);
// One side of a mate: "{component} · {entity}", the component alone for a lock mate, and
// "{component} (suppressed)" when the component is suppressed.
std::string mate_side_text(const MateTextIndex& index, const MateKind& kind, const MateSide& side);
// The name with the mate's state: "(suppressed with {component})" when a component it uses is
// suppressed, "(entity unavailable)" when the last solve skipped it; a suppressed mate's name
// is shown unchanged.
std::string mate_name_text(const MateTextIndex& index, const MateId& id, std::string_view name, bool suppressed);

// The label of the entity a mate side names: the candidate's, the origin entity's, else
// "(unresolved)".
std::string describe_found_entity(const MateEntityGeometry* candidate, const EntityRef& entity);

}  // namespace cad
