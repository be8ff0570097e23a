#pragma once
// Component patterns of an assembly: how many occurrences a pattern has, the 4 x 4 transform of
// each, the identifiers of its instances (as `PatternInstanceId` and as the component id an
// instance is addressed by in mates and selections), their placements in the assembly, the seed
// behind an instance id, the frame of a seed plane or axis carried to an instance, and the
// pattern edits. The display, the bill of materials, mate resolution and the undo edits call
// these on the thread that owns the document; the computations are pure.
//
// Occurrence 0 is the seed itself; the instances are the occurrences 1 to n − 1. Matrices are
// applied to column vectors: a product A · B applies B first.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembly/mate_entities.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// The most occurrences a linear or circular pattern has, whatever count it stores.
inline constexpr std::uint32_t kMaxPatternOccurrences = 500;

// Occurrences including the seed: the stored count (0 read as 1, above kMaxPatternOccurrences
// read as that many) of a linear or circular pattern; always 2 for a mirror.
std::uint32_t pattern_instance_count(const ComponentPatternKind& kind);

// P_k. A direction, axis or normal shorter than 1e-10 gives the identity, so every instance of
// such a pattern lies on the seed. A circular pattern steps total_angle / count (the count as
// pattern_instance_count reads it), so the last instance stops one step short of the total angle.
Matrix4 pattern_instance_transform(const ComponentPatternKind& kind, std::uint32_t k);

// {pattern id, k}, present only for 0 < k < n.
std::optional<PatternInstanceId> pattern_instance_id(const ComponentPattern& pattern, std::uint32_t k);
// The instances k = 1 … n − 1 in increasing order; empty for fewer than 2 occurrences.
std::vector<PatternInstanceId> pattern_instance_indices(const ComponentPattern& pattern);

// The component id an instance is addressed by: the pattern id with its last four bytes
// exclusive-ored with the index (little-endian).
ComponentId pack_ref_key(const PatternInstanceId& instance);

// The key of the copy of a mesh (by its own key) that a pattern instance shows: unique beside the
// seed's and the other instances' copies, since it mixes in the instance's address.
UuidBytes pattern_instance_copy_key(const UuidBytes& mesh_key, const PatternInstanceId& instance);

// The seed of the first pattern (list order, then instance order) that has an instance addressed
// by `id`; none for ordinary component ids.
std::optional<ComponentId> pattern_seed_of_instance(std::span<const ComponentPattern> patterns, const ComponentId& id);

// P_k · seed_placement for k = 1 … n − 1 in increasing order.
std::vector<Matrix4> pattern_instance_placements(const ComponentPatternKind& kind, const Matrix4& seed_placement);
// The instance placements of the pattern with that id, the seed placed by its component's
// `Transform`; empty when no pattern has the id or no component is its seed.
std::vector<Matrix4> component_pattern_placements(const AssemblyDoc& document, const PatternId& id);

// ---- planes and axes of an instance ------------------------------------------------------------
// A seed plane or axis picked on an instance is carried by W = P_k · S into the assembly frame
// and renamed after the instance.

// A plane's origin and normal, or an axis's origin and direction.
struct EntityFrame {
    Vec3 point{};
    Vec3 direction{};
    friend bool operator==(const EntityFrame&, const EntityFrame&) = default;
};

// The point moved by W, the direction by W's upper 3 x 3 block and made unit; none when the
// point is not finite or the direction degenerates (squared length not above 1e-18).
std::optional<EntityFrame> carry_entity_frame(const Matrix4& placement, const EntityFrame& seed);
// W for instance k of the pattern with that id; none when there is no such pattern or k is not
// an instance index.
std::optional<Matrix4> pattern_instance_world(const AssemblyDoc& document, const PatternId& id, std::uint32_t k,
                                              const Matrix4& seed_placement);
// "{pattern name} / Instance {k} / {seed label}".
std::string pattern_instance_entity_label(const ComponentPattern& pattern, std::uint32_t k,
                                          std::string_view seed_label);
// "pattern-occ-v1:pattern={pattern uuid};instance={k};seed={seed signature}": keeps the seed's own
// key, so the instance's entity is found again while the seed entity and the pattern exist.
std::string pattern_instance_entity_signature(const ComponentPattern& pattern, std::uint32_t k,
                                              std::string_view seed_signature);

// The seed's plane or axis carried to instance k of the pattern with that id, in the assembly
// frame, labelled and keyed after the instance. None when there is no such pattern or instance,
// for a point or cylinder, or when the carried frame is not usable.
std::optional<MateEntityGeometry> pattern_instance_entity(const AssemblyDoc& document, const PatternId& id,
                                                          std::uint32_t k, const Matrix4& seed_placement,
                                                          const MateEntityGeometry& seed);

// ---- edits --------------------------------------------------------------------------------------

// A pattern with a fresh id.
ComponentPattern new_component_pattern(std::string name, const ComponentId& seed, ComponentPatternKind kind);
// Appends a new pattern and returns its id.
PatternId add_component_pattern(AssemblyDoc& document, std::string name, const ComponentId& seed,
                                ComponentPatternKind kind);
// Gives the first pattern with that id the new kind, keeping its id, name and seed; false,
// changing nothing, when no pattern has the id.
bool edit_component_pattern(AssemblyDoc& document, const PatternId& id, ComponentPatternKind kind);
// Removes every pattern with that id; true when one was removed.
bool delete_component_pattern(AssemblyDoc& document, const PatternId& id);

inline constexpr std::string_view kAddComponentPatternLabel = "add component pattern";
inline constexpr std::string_view kEditComponentPatternLabel = "edit component pattern";
inline constexpr std::string_view kDeleteComponentPatternLabel = "delete component pattern";

// Why a pattern definition cannot be made: "Pattern values must be finite with a non-zero
// direction", "A spacing of 0 mm puts every instance on the seed: enter a spacing" (linear), "A
// pattern needs a count of at least 2" (linear and circular); none when it can.
std::optional<std::string> component_pattern_refusal(const ComponentPatternKind& definition);
// The same rule on a linear pattern's spacing alone, as its field refuses it where it is typed.
std::optional<std::string> linear_spacing_refusal(double spacing);
// The same kind with the same numbers, compared exactly: a NaN anywhere counts as a change.
bool same_pattern_definition(const ComponentPatternKind& a, const ComponentPatternKind& b);

// A mate entity as a preview or the mate editor places it.
struct ResolvedMateEntity {
    MateEntityGeometry entity;  // in the component's own frame
    Transform placement;
    friend bool operator==(const ResolvedMateEntity&, const ResolvedMateEntity&) = default;
};
// The entity of `cache` (the mate entities of each component, pattern instance or the assembly
// origin) with the reference's kind and signature, placed by its component's transform; the
// identity for a generated pattern instance and the assembly origin. None for an id nothing
// carries or an entity the cache does not hold.
std::optional<ResolvedMateEntity> resolve_mate_entity_ref(
    const AssemblyDoc& assembly, const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>& cache,
    const ComponentId& component, const EntityRef& ref);

// "{component} ({pattern}, instance {n})": the copies of a pattern count from 2, the seed
// being instance 1.
std::string pattern_instance_label(std::string_view component, std::string_view pattern, std::uint64_t copy);

}  // namespace cad
