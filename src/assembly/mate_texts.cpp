/*
 * Turns mates, their sides, limits and solve results into the short texts shown to the user. A
 * MateTextIndex is built first from the loaded assembly, the candidate lists and the last solve
 * report; the exported text functions that take it wrap it in an IndexLookup and hand over to
 * helpers in the unnamed namespace. Those helpers resolve ids and entities through the index, and
 * entity tables are hashed inside it on first use. Numbers pass through format_mate_number, so
 * values compared as text and values shown agree.
 */
#include "assembly/mate_texts.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_lists.h"
#include "assembly/mate_entities.h"
#include "assembly/mate_rules.h"
#include "assembly/subassembly_face_offers.h"

namespace cad {

namespace {

using namespace mate_kind;

// What the texts read the assembly through: the index made once for many answers.
struct IndexLookup {
    // A reference, so the index has to outlive the lookup; the functions below make one for the
    // length of a single call.
    const MateTextIndex& index;
    std::string name(const ComponentId& id) const { return index.name(id); }
    const ComponentInstance* component(const ComponentId& id) const { return index.component(id); }
    const MateDef* mate(const MateId& id) const { return index.mate(id); }
    const MateEntityGeometry* candidate(const ComponentId& id, const EntityRef& entity) const {
        return index.candidate(id, entity);
    }
};

// The entity a side names among its component's candidates, with the pose that places it in
// the assembly: the component's own, or none at all for the origin and for pattern instances,
// whose candidates already stand in the assembly frame.
std::optional<std::pair<const MateEntityGeometry*, Transform>> posed_side(const IndexLookup& look,
                                                                          const MateSide& side) {
    // The pointer leads into the candidate lists rather than to a copy, while the pose is returned
    // by value.
    const MateEntityGeometry* found = look.candidate(side.first, side.second);
    if (!found) return std::nullopt;
    if (side.first != ASSEMBLY_ORIGIN_ID) {
        if (const ComponentInstance* component = look.component(side.first))
            return std::pair{found, component->transform};
        // An own component of a flexible sub-assembly stands where the last solve left it inside.
        if (const auto inner = flexible_inner_component(look.index.loaded(), look.index.loaded().assembly, side.first))
            return std::pair{found, inner->pose};
    }
    return std::pair{found, Transform{}};
}

// A distance or angle mate's limits as the texts name them: "5–20 mm", "≥ 5 mm", "≤ 90°".
std::string limits_range(const MateDef& mate, std::string_view unit) {
    // The two limits are sorted, so a min of 20 and a max of 5 still read "5–20 mm". At least one
    // limit must be set: the last return reads max without a test.
    if (mate.min && mate.max) {
        const double lo = std::min(*mate.min, *mate.max);
        const double hi = std::max(*mate.min, *mate.max);
        return fmt::format("{}–{}{}", format_mate_number(lo), format_mate_number(hi), unit);
    }
    if (mate.min) return fmt::format("≥ {}{}", format_mate_number(*mate.min), unit);
    return fmt::format("≤ {}{}", format_mate_number(*mate.max), unit);
}

// Anything but a Distance is taken for an Angle here and in value_name, so callers have to rule
// out other kinds first.
std::string_view value_unit(const MateKind& kind) { return std::holds_alternative<Distance>(kind) ? " mm" : "°"; }
std::string_view value_name(const MateKind& kind) {
    return std::holds_alternative<Distance>(kind) ? "Distance" : "Angle";
}

std::string limits_text(const IndexLookup& look, const MateDef& mate) {
    const bool distance = std::holds_alternative<Distance>(mate.kind);
    const bool angle = std::holds_alternative<Angle>(mate.kind);
    // Kinds without a measured value and mates without limits leave here, which also meets what
    // limits_range and value_unit require.
    if ((!distance && !angle) || (!mate.min && !mate.max)) return mate_display_label(mate.kind);
    const std::string_view unit = value_unit(mate.kind);
    const std::string range = limits_range(mate, unit);
    const std::string_view name = value_name(mate.kind);
    const auto a = posed_side(look, mate.a);
    const auto b = posed_side(look, mate.b);
    // Stays empty when a side is not found or the measurement gives nothing; the text then names
    // the limits alone.
    std::optional<double> current;
    if (a && b) current = measure_mate_value(mate.kind, *a->first, a->second, *b->first, b->second);
    if (current) return fmt::format("{} {}{} (limits {})", name, format_mate_number(*current), unit, range);
    return fmt::format("{} (limits {})", name, range);
}

std::string side_text(const IndexLookup& look, const MateKind& kind, const MateSide& side) {
    std::string name = look.name(side.first);
    // A lock mate holds whole components, so its entity is not shown. This comes before the
    // suppression test, so a lock side carries no "(suppressed)" note.
    if (std::holds_alternative<Lock>(kind)) return name;
    const ComponentInstance* component = look.component(side.first);
    if (component && component->suppressed) return name + " (suppressed)";
    return fmt::format("{} · {}", name, describe_found_entity(look.candidate(side.first, side.second), side.second));
}

// The component whose suppression takes the mate out of the solve. Sides the lookup finds
// directly are answered at once; a pattern instance (or a side that is gone) asks the assembly.
std::optional<ComponentId> suppressing_component(const IndexLookup& look, const MateDef& mate) {
    // The mirror plane counts as a third side when the mate has one; a null entry stands for its
    // absence.
    const ComponentId* sides[] = {&mate.a.first, &mate.b.first,
                                  mate.mirror_plane ? &mate.mirror_plane->first : nullptr};
    for (const ComponentId* side : sides) {
        if (!side || *side == ASSEMBLY_ORIGIN_ID) continue;
        const ComponentInstance* component = look.component(*side);
        // Ends the loop for good: mate_suppressed_component is given the whole mate, so the
        // remaining sides need no look of their own.
        if (!component) return mate_suppressed_component(look.index.loaded().assembly, mate);
        if (component->suppressed) return component->id;
    }
    return std::nullopt;
}

// The first state that applies wins: the mate's own suppression leaves the name bare, then come a
// suppressed component, an entity the solve skipped, and a failing mate. A mate with a suppressed
// component is thus not also reported as unavailable.
std::string name_text(const IndexLookup& look, const MateId& id, std::string_view name, bool suppressed) {
    if (suppressed) return std::string(name);
    if (const MateDef* mate = look.mate(id)) {
        if (const auto component = suppressing_component(look, *mate))
            return fmt::format("{} (suppressed with {})", name, look.name(*component));
    }
    if (look.index.last_solve()) {
        const AssemblySolveReport& report = *look.index.last_solve();
        const auto& skipped = report.unresolved_ids;
        if (std::find(skipped.begin(), skipped.end(), id) != skipped.end())
            return fmt::format("{} (entity unavailable)", name);
        // A mate that a move without solving left broken says so in its row, as the solve line
        // names it, or the row would read as if the mate held.
        const auto& failing = report.failing_mate_names;
        // Failing mates are matched by name, unlike the skipped ones above, which are matched by
        // id. So `name` has to be the mate's plain name, without any state added.
        if (std::holds_alternative<solve_outcome::Inconsistent>(report.outcome) &&
            std::find(failing.begin(), failing.end(), name) != failing.end())
            return fmt::format("{} (not satisfied)", name);
    }
    return std::string(name);
}

}  // namespace

std::string mate_name_list(const std::vector<std::string>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

// 12.5 prints as "12.50" and becomes "12.5"; 10 prints as "10.00", loses its zeros and then the
// point. -0.001 rounds to "-0.00", is cut to "-0" and ends as "0".
std::string format_mate_number(double value) {
    std::string text = fmt::format("{:.2f}", value);
    // NaN and infinity print without a point and pass through unchanged.
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) text.pop_back();
        if (text.ends_with('.')) text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string component_display_name(const AssemblyDoc& assembly, const ComponentId& id) {
    if (auto label = component_instance_label(assembly, id)) return *std::move(label);
    return id == ASSEMBLY_ORIGIN_ID ? "Assembly Origin" : "(missing)";
}

// The candidate lists and the solve report are kept by reference, and the maps point at elements
// of the assembly's vectors. Adding or removing components or mates can move those elements, so
// the index must not be used after such a change.
MateTextIndex::MateTextIndex(const LoadedComponents& loaded, const Candidates& candidates,
                             const std::optional<AssemblySolveReport>& last_solve)
    : loaded_(loaded), candidate_lists_(candidates), last_solve_(last_solve) {
    const AssemblyDoc& assembly = loaded.assembly;
    components_.reserve(assembly.components.size());
    std::size_t i = 0;
    // Labels are paired with components by position, so component_labels has to yield one entry
    // per component in the assembly's order.
    for (auto& [id, label] : component_labels(assembly))
        components_.emplace(id, std::pair{&assembly.components[i++], std::move(label)});
    mates_.reserve(assembly.mates.size());
    for (const MateDef& mate : assembly.mates) mates_.emplace(mate.id, &mate);
}

// Labels of the assembly's own components come ready from the constructor; names of inner
// components are worked out at each call.
std::string MateTextIndex::name(const ComponentId& id) const {
    if (const auto it = components_.find(id); it != components_.end()) return it->second.second;
    if (id == ASSEMBLY_ORIGIN_ID) return "Assembly Origin";
    if (const auto inner = flexible_inner_component(loaded_, loaded_.assembly, id)) return flexible_inner_name(*inner);
    return "(missing)";
}

// Null for the assembly origin and for inner components as well as for unknown ids, so null alone
// does not mean that a side is gone.
const ComponentInstance* MateTextIndex::component(const ComponentId& id) const {
    const auto it = components_.find(id);
    return it == components_.end() ? nullptr : it->second.first;
}

const MateDef* MateTextIndex::mate(const MateId& id) const {
    const auto it = mates_.find(id);
    return it == mates_.end() ? nullptr : it->second;
}

// Mixes in the kind so that equal signatures of different kinds tend to hash apart; equality
// compares both fields, so a collision costs time but not correctness.
std::size_t MateTextIndex::EntityKeyHash::operator()(const EntityKey& key) const noexcept {
    return std::hash<std::string_view>{}(key.signature) * 31 + static_cast<std::size_t>(key.kind);
}

// Although const, this may add a table to the mutable candidates_, so calls on one index must not
// overlap between threads.
const MateEntityGeometry* MateTextIndex::candidate(const ComponentId& id, const EntityRef& entity) const {
    auto table = candidates_.find(id);
    if (table == candidates_.end()) {
        std::span<const MateEntityGeometry> list;
        if (const auto listed = candidate_lists_.find(id); listed != candidate_lists_.end()) {
            list = listed->second;
        } else if (const auto inner = flexible_inner_component(loaded_, loaded_.assembly, id)) {
            list = inner->entities;  // an own component of a flexible sub-assembly
        } else {
            // Nothing is stored for an unknown id, so asking again repeats the search.
            return nullptr;
        }
        // Keys view the signatures of the listed entities and values point at the entities
        // themselves; no strings are copied, so the table depends on the list staying in place.
        CandidateTable made;
        made.reserve(list.size());
        // The first of equal candidates is the one the lists and the direct lookups find.
        for (const MateEntityGeometry& e : list) made.emplace(EntityKey{e.kind, e.signature}, &e);
        table = candidates_.emplace(id, std::move(made)).first;
    }
    const auto found = table->second.find(EntityKey{entity.kind, entity.signature});
    return found == table->second.end() ? nullptr : found->second;
}

std::string mate_kind_limits_text(const MateTextIndex& index, const MateDef& mate) {
    return limits_text(IndexLookup{index}, mate);
}

std::optional<std::string> mate_value_outside_limits_text(const MateDef& mate) {
    // The clamped kind is compared with the typed one: nothing to clamp, or no change, means no
    // text.
    const std::optional<MateKind> held = clamp_mate_value(mate);
    if (!held || *held == mate.kind) return std::nullopt;
    const auto value = [](const MateKind& kind) {
        if (const auto* d = std::get_if<Distance>(&kind)) return d->value;
        // std::get throws for any other kind, so this relies on clamp_mate_value returning a value
        // for distances and angles alone.
        return std::get<Angle>(kind).value;
    };
    const std::string typed = format_mate_number(value(mate.kind)), used = format_mate_number(value(*held));
    // A value past its limit by less than the texts show reads as on it: nothing to say.
    if (typed == used) return std::nullopt;
    const std::string_view unit = value_unit(mate.kind);
    return fmt::format("{} {}{} is outside the limits {}; {}{} is used", value_name(mate.kind), typed, unit,
                       limits_range(mate, unit), used, unit);
}
std::string mate_side_text(const MateTextIndex& index, const MateKind& kind, const MateSide& side) {
    return side_text(IndexLookup{index}, kind, side);
}
std::string mate_name_text(const MateTextIndex& index, const MateId& id, std::string_view name, bool suppressed) {
    return name_text(IndexLookup{index}, id, name, suppressed);
}

std::string mate_rejection_message(const AssemblyDoc& assembly, const AssemblySolveReport& report,
                                   std::string_view refused_name) {
    // Thrown components are reported ahead of conflicts, and just the first of them is named.
    if (!report.thrown_components.empty()) {
        return fmt::format("Mate rejected - solving it would throw {} far outside the assembly; nothing was changed",
                           component_display_name(assembly, report.thrown_components.front()));
    }
    std::vector<std::string> conflicts;
    for (const std::string& name : report.failing_mate_names) {
        // The refused mate may be among the failing ones itself; naming it as its own conflict
        // would tell the user nothing.
        if (name == refused_name) continue;
        const auto mate = std::find_if(assembly.mates.begin(), assembly.mates.end(),
                                       [&](const MateDef& m) { return m.name == name; });
        // A failing name with no mate in this assembly is still listed, without its two
        // components.
        if (mate == assembly.mates.end()) {
            conflicts.push_back(name);
        } else {
            conflicts.push_back(fmt::format("{} ({} ↔ {})", name, component_display_name(assembly, mate->a.first),
                                            component_display_name(assembly, mate->b.first)));
        }
    }
    if (!conflicts.empty()) return fmt::format("Mate rejected - inconsistent with {}", fmt::join(conflicts, ", "));
    // Reached when the report names no failing mate other than the refused one.
    return "Mate rejected - inconsistent: no position of the free parts satisfies it";
}

// A candidate's label comes first; the origin label covers origin planes and axes when no
// candidate was found.
std::string describe_found_entity(const MateEntityGeometry* candidate, const EntityRef& entity) {
    if (candidate) return candidate->label;
    if (auto origin = origin_entity_label(entity)) return *std::move(origin);
    return "(unresolved)";
}

}  // namespace cad
