#pragma once
// The lists that the mate solve, the assembly panel and the interference check build from an
// assembly: component labels, the mates with their effective suppression, the component entries
// a solve starts from and the poses it hands back, and the validity flags of the interference
// check's body entries. All read their inputs and return new lists; none changes the document.
// Plain functions; any thread.
//
// The solve-side operations are templates over the records the solver and the interference
// check keep: a solver component entry has `id` (ComponentId), `placement` (Transform) and
// `fixed` (bool) beside whatever it carries; a solver record has `translation` (three f64) and
// `rotation` (three modified Rodrigues parameters).

#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad_core/fatal.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad {

// ---- labels and mates ---------------------------------------------------------------------------

// One (id, label) per component in list order: the name alone when no other component bears it,
// else "{name}<{k}>" with k counting that name's components from 1 in list order.
std::vector<std::pair<ComponentId, std::string>> component_labels(const AssemblyDoc& document);

// The first side, in the order a, b, mirror plane, whose component is suppressed: that
// component's id. A side naming a pattern instance stands for the pattern's seed (whose id is
// returned); a side whose component is found neither way is skipped.
std::optional<ComponentId> mate_suppressed_component(const AssemblyDoc& document, const MateDef& mate);

// A copy of the mates in order; an unsuppressed mate that reaches a suppressed component comes
// out suppressed. The stored mates keep their own flags. What every solve works on.
std::vector<MateDef> effective_mates(const AssemblyDoc& document);

// ---- solver component entries and poses ---------------------------------------------------------

template <class Entry>
concept SolverComponentEntry = requires(Entry entry) {
    { entry.id } -> std::convertible_to<ComponentId>;
    { entry.placement } -> std::convertible_to<Transform>;
    { entry.fixed } -> std::convertible_to<bool>;
};

struct SolvedPose {
    ComponentId id;
    Transform pose;
    friend bool operator==(const SolvedPose&, const SolvedPose&) = default;
};

// A copy in which the entry with the given id (the dragged component) is fixed; the other flags
// stay, and without an id every flag stays.
template <SolverComponentEntry Entry>
std::vector<Entry> mark_solver_component(std::span<const Entry> entries, const std::optional<ComponentId>& id) {
    std::vector<Entry> copy(entries.begin(), entries.end());
    if (id)
        for (Entry& entry : copy)
            if (entry.id == *id) entry.fixed = true;
    return copy;
}

// A copy in which each entry that has a solved pose (the first one for its id) takes it.
template <SolverComponentEntry Entry>
std::vector<Entry> apply_solved_poses(std::span<const Entry> entries, std::span<const SolvedPose> poses) {
    std::vector<Entry> copy(entries.begin(), entries.end());
    for (Entry& entry : copy) {
        for (const SolvedPose& solved : poses) {
            if (solved.id == entry.id) {
                entry.placement = solved.pose;
                break;
            }
        }
    }
    return copy;
}

// The unit quaternion (x, y, z, w) of three modified Rodrigues parameters s: with q = |s|², the
// vector part 2 s / (q + 1) and the scalar part (1 − q) / (q + 1), normalised twice over so that
// rounding leaves it as close to unit length as the solver's own conversion does.
Quat quaternion_from_rodrigues(const Vec3& s);

// The pose a solver record holds: its translation, and the unit quaternion of its rotation.
template <class Record>
Transform solver_record_pose(const Record& record) {
    const Vec3 rotation{record.rotation[0], record.rotation[1], record.rotation[2]};
    const Vec3 translation{record.translation[0], record.translation[1], record.translation[2]};
    return Transform{quaternion_from_rodrigues(rotation), translation};
}

// The solver record of `solver_id`; a solve's every registered component has one, so a missing
// record stops the process.
template <class Records, class SolverId>
const typename Records::mapped_type& solver_record(const Records& records, const SolverId& solver_id,
                                                   const ComponentId& component) {
    auto record = records.find(solver_id);
    if (record == records.end()) fatal("solved_poses: component " + component.to_string() + " has no solver record");
    return record->second;
}

// One pose per entry in order, from the solver record the entry's component maps to (`solver_ids`
// and `records` are maps by key: ComponentId to solver id, solver id to record). Every entry is
// registered with the solver before it runs, so a missing mapping stops the process.
template <SolverComponentEntry Entry, class SolverIds, class Records>
std::vector<SolvedPose> solved_poses(std::span<const Entry> entries, const SolverIds& solver_ids,
                                     const Records& records) {
    std::vector<SolvedPose> poses;
    poses.reserve(entries.size());
    for (const Entry& entry : entries) {
        auto id = solver_ids.find(entry.id);
        if (id == solver_ids.end()) fatal("solved_poses: component " + entry.id.to_string() + " was not registered");
        poses.push_back({entry.id, solver_record_pose(solver_record(records, id->second, entry.id))});
    }
    return poses;
}

// The ids, in order, that the map knows and whose mapped id is one of `members`.
template <class Id, class Mapped, class Map>
std::vector<Id> ids_mapped_into(std::span<const Id> ids, const Map& map, std::span<const Mapped> members) {
    std::vector<Id> kept;
    for (const Id& id : ids) {
        auto it = map.find(id);
        if (it == map.end()) continue;
        for (const Mapped& member : members) {
            if (member == it->second) {
                kept.push_back(id);
                break;
            }
        }
    }
    return kept;
}

// A copy of the entries (a flexible sub-assembly with its inner components, say); in each entry
// whose `key` member the map (by key) knows, every item of its `items` list whose `id` has a pose
// takes it as its `placement`.
template <class Entry, class Key, class Items, class Keys, class ItemId>
std::vector<Entry> refresh_item_poses(std::span<const Entry> entries, Key Entry::*key, Items Entry::*items,
                                      const Keys& keys, const std::map<ItemId, Transform>& poses) {
    std::vector<Entry> copy(entries.begin(), entries.end());
    for (Entry& entry : copy) {
        if (!keys.contains(entry.*key)) continue;
        for (auto& item : entry.*items) {
            if (auto pose = poses.find(item.id); pose != poses.end()) item.placement = pose->second;
        }
    }
    return copy;
}

// ---- interference entries -----------------------------------------------------------------------

// One flag per body entry, true when it passed; the problems of the entries that failed, in
// entry order.
template <class Problem>
struct PlacementValidity {
    std::vector<bool> valid;
    std::vector<Problem> problems;
};

// Runs the interference check's validation (`validate`: body → optional problem) on every entry.
template <class Body, class Validate>
auto placement_validity(std::span<const Body> bodies, Validate&& validate) {
    using Problem = typename std::invoke_result_t<Validate&, const Body&>::value_type;
    PlacementValidity<Problem> result;
    result.valid.reserve(bodies.size());
    for (const Body& body : bodies) {
        auto problem = validate(body);
        result.valid.push_back(!problem.has_value());
        if (problem) result.problems.push_back(std::move(*problem));
    }
    return result;
}

}  // namespace cad
