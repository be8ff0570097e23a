/*
 * Turns a pattern definition into placed copies of a seed component and gives each copy an
 * identity that mates can name. Occurrence 0 is the seed itself, so the copies run from 1 to count
 * − 1, and each is the pattern's transform for that index multiplied with the seed's placement. A
 * copy's id is packed from the pattern id and the index, and is later decoded back to the seed.
 * The remaining functions carry a seed's plane or axis to a copy, resolve mate references, and
 * check, compare and edit the stored definitions.
 */
#include "assembly/assembly_patterns.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "assembly/placement.h"
#include "cad_core/vec_checks.h"

namespace cad {

namespace {

// Compared with a squared length, so it stands for a length of 1e-10; a shorter direction, axis or
// normal yields the identity instead of a division by almost zero.
constexpr double kDegenerateSquaredLength = 1e-20;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Storage is column by column: the translation is column 3, elements 12 to 14, so row 1 of it is
// m[13].
double& at(Matrix4& m, std::size_t row, std::size_t col) { return m.m[4 * col + row]; }

// T(origin) · L · T(−origin) for a 3 x 3 block L given as a matrix with no translation: the
// block about a point, the translation origin − L·origin.
Matrix4 about_point(Matrix4 linear, const Vec3& origin) {
    // Example: a half turn about the z direction through (1, 0, 0) sends that point to (−1, 0, 0),
    // so the translation is (2, 0, 0) and the point stays where it was.
    const Vec3 moved = origin - transform_vector(linear, origin);
    for (std::size_t r = 0; r < 3; ++r) at(linear, r, 3) = moved[r];
    return linear;
}

// The stored count, 0 read as 1 and held at kMaxPatternOccurrences: the Pattern dialog makes 2 to
// 500 occurrences and brings a larger stored count to 500 when shown, and a file holding more (up
// to 2^32 - 1) would make the display, the picks and the bill of materials walk billions of
// instances, freezing the program as the file opens.
std::uint32_t stored_count_at_least_one(std::uint32_t count) {
    return std::clamp<std::uint32_t>(count, 1, kMaxPatternOccurrences);
}

// Dividing by the norm makes the spacing a true distance whatever the direction's length:
// direction (0, 0, 2), spacing 5 and k = 3 give a factor of 7.5 and a move of (0, 0, 15). A
// negative spacing steps the other way.
Matrix4 linear_transform(const LinearPatternDef& def, double k) {
    const Vec3& d = def.direction;
    if (dot(d, d) < kDegenerateSquaredLength) return Matrix4::identity();
    return translation_matrix(d * (k * def.spacing / norm(d)));
}

// The step is the total angle over the count, not over count − 1: 360° with count 4 puts the
// copies at 90°, 180° and 270°, so none lands on the seed. The clamped count also keeps the
// divisor above zero.
Matrix4 circular_transform(const CircularPatternDef& def, double k) {
    const Vec3& a = def.axis_dir;
    if (dot(a, a) < kDegenerateSquaredLength) return Matrix4::identity();
    const double theta =
        k * (def.total_angle_deg * kRadiansPerDegree) / static_cast<double>(stored_count_at_least_one(def.count));
    // Unit quaternion from the half angle, in x, y, z, w order; a quarter turn about z is about
    // (0, 0, 0.707, 0.707).
    const Vec3 u = a * (std::sin(theta / 2) / norm(a));
    Transform rotation;
    rotation.rotation = {u[0], u[1], u[2], std::cos(theta / 2)};
    rotation.translation = {0, 0, 0};
    return about_point(transform_matrix(rotation), def.axis_origin);
}

// Reflection I − 2·u·uᵀ through the plane: a normal along z gives the diagonal 1, 1, −1. Flipping
// the normal changes nothing, but the result reverses handedness, so it is not a rotation and
// cannot be held as a quaternion.
Matrix4 mirror_transform(const MirrorPatternDef& def) {
    const Vec3& m = def.plane_normal;
    if (dot(m, m) < kDegenerateSquaredLength) return Matrix4::identity();
    const Vec3 u = m * (1.0 / norm(m));
    Matrix4 householder;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) at(householder, r, c) = (r == c ? 1.0 : 0.0) - 2 * u[r] * u[c];
    }
    return about_point(householder, def.plane_point);
}

}  // namespace

// The count includes the seed, so it is one more than the number of copies, and it is at least 1
// even for a stored count of 0.
std::uint32_t pattern_instance_count(const ComponentPatternKind& kind) {
    return std::visit(
        []<class Def>(const Def& def) -> std::uint32_t {
            if constexpr (std::is_same_v<Def, LinearPatternDef> || std::is_same_v<Def, CircularPatternDef>) {
                return stored_count_at_least_one(def.count);
            } else if constexpr (std::is_same_v<Def, MirrorPatternDef>) {
                return 2;
            } else {
                // The condition depends on Def, so it fails the build only once a kind without a
                // branch is added to the variant.
                static_assert(sizeof(Def) == 0, "decide how many occurrences the new pattern kind has");
            }
        },
        kind);
}

// Does not check k against the count. For linear and circular patterns k = 0 gives no movement,
// but a mirror ignores k and reflects even then, so callers must keep to indices from 1 up.
Matrix4 pattern_instance_transform(const ComponentPatternKind& kind, std::uint32_t k) {
    const double index = static_cast<double>(k);
    return std::visit(
        [&]<class Def>(const Def& def) -> Matrix4 {
            if constexpr (std::is_same_v<Def, LinearPatternDef>) {
                return linear_transform(def, index);
            } else if constexpr (std::is_same_v<Def, CircularPatternDef>) {
                return circular_transform(def, index);
            } else if constexpr (std::is_same_v<Def, MirrorPatternDef>) {
                return mirror_transform(def);
            } else {
                static_assert(sizeof(Def) == 0, "decide how the new pattern kind places an instance");
            }
        },
        kind);
}

// Accepts 1 to count − 1: a count of 4 allows 1, 2 and 3. Index 0 is refused because the seed goes
// by its own component id.
std::optional<PatternInstanceId> pattern_instance_id(const ComponentPattern& pattern, std::uint32_t k) {
    if (k == 0 || k >= pattern_instance_count(pattern.kind)) return std::nullopt;
    return PatternInstanceId{pattern.id, k};
}

std::vector<PatternInstanceId> pattern_instance_indices(const ComponentPattern& pattern) {
    const std::uint32_t n = pattern_instance_count(pattern.kind);
    std::vector<PatternInstanceId> out;
    if (n < 2) return out;
    out.reserve(n - 1);
    for (std::uint32_t k = 1; k < n; ++k) out.push_back(PatternInstanceId{pattern.id, k});
    return out;
}

// Gives a copy an id of the same type as a component's, so a mate side can hold either.
// pattern_seed_of_instance reverses the packing, so the two must change together.
ComponentId pack_ref_key(const PatternInstanceId& instance) {
    return ComponentId(with_instance_index(instance.pattern.bytes(), instance.index));
}

// XOR keeps copies with different packed ids apart for one mesh key, and applying the same
// instance again restores the mesh key.
UuidBytes pattern_instance_copy_key(const UuidBytes& mesh_key, const PatternInstanceId& instance) {
    UuidBytes key = mesh_key;
    const UuidBytes packed = pack_ref_key(instance).bytes();
    for (std::size_t i = 0; i < key.size(); ++i) key[i] ^= packed[i];
    return key;
}

std::optional<ComponentId> pattern_seed_of_instance(std::span<const ComponentPattern> patterns, const ComponentId& id) {
    for (const ComponentPattern& pattern : patterns) {
        // The index that would address `id` is the difference of the last four bytes; checking
        // it against the instance range finds the same first match as trying every instance.
        const UuidBytes& a = pattern.id.bytes();
        const UuidBytes& b = id.bytes();
        if (!std::equal(a.begin(), a.begin() + 12, b.begin())) continue;
        std::uint32_t k = 0;
        // The lowest byte comes first: differences of 2, 1, 0, 0 in the last four bytes give 2 +
        // 256 = 258.
        for (std::size_t i = 0; i < 4; ++i) k |= static_cast<std::uint32_t>(a[12 + i] ^ b[12 + i]) << (8 * i);
        // A k of 0 means the id is the pattern's own, which names no copy. The seed id is returned
        // without checking that such a component exists.
        if (k >= 1 && k < pattern_instance_count(pattern.kind)) return pattern.seed;
    }
    return std::nullopt;
}

std::vector<Matrix4> pattern_instance_placements(const ComponentPatternKind& kind, const Matrix4& seed_placement) {
    const std::uint32_t n = pattern_instance_count(kind);
    std::vector<Matrix4> out;
    if (n < 2) return out;
    out.reserve(n - 1);
    // The multiplication order matches pattern_instance_world, so both agree on where a copy
    // stands for the same seed placement.
    for (std::uint32_t k = 1; k < n; ++k)
        out.push_back(multiply_transforms(pattern_instance_transform(kind, k), seed_placement));
    return out;
}

// An unknown pattern, a missing seed and a count of 1 all give an empty list. The seed's
// suppressed flag is not looked at here; callers decide that.
std::vector<Matrix4> component_pattern_placements(const AssemblyDoc& document, const PatternId& id) {
    const ComponentPattern* pattern = find_component_pattern(document, id);
    if (!pattern) return {};
    const ComponentInstance* seed = find_component(document, pattern->seed);
    if (!seed) return {};
    return pattern_instance_placements(pattern->kind, transform_matrix(seed->transform));
}

std::optional<EntityFrame> carry_entity_frame(const Matrix4& placement, const EntityFrame& seed) {
    const Vec3 point = transform_point(placement, seed.point);
    Vec3 direction = transform_vector(placement, seed.direction);
    const double reciprocal = 1.0 / norm(direction);
    // A zero, infinite or NaN length makes the reciprocal unusable; the direction then becomes
    // zero and is refused below.
    direction = std::isfinite(reciprocal) && reciprocal > 0 ? direction * reciprocal : Vec3{0, 0, 0};
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return std::nullopt;
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(dot(direction, direction) > 1e-18)) return std::nullopt;
    return EntityFrame{point, direction};
}

// Takes the seed's placement from the caller, not from the document as
// component_pattern_placements does, so a pose not yet stored can be used.
std::optional<Matrix4> pattern_instance_world(const AssemblyDoc& document, const PatternId& id, std::uint32_t k,
                                              const Matrix4& seed_placement) {
    const ComponentPattern* pattern = find_component_pattern(document, id);
    if (!pattern || !pattern_instance_id(*pattern, k)) return std::nullopt;
    return multiply_transforms(pattern_instance_transform(pattern->kind, k), seed_placement);
}

std::string pattern_instance_entity_label(const ComponentPattern& pattern, std::uint32_t k,
                                          std::string_view seed_label) {
    return pattern.name + " / Instance " + std::to_string(k) + " / " + std::string(seed_label);
}

// References match by exact signature text, so altering this format would stop references made
// from it from resolving. It holds the pattern's id and not its name, so a rename leaves it
// intact.
std::string pattern_instance_entity_signature(const ComponentPattern& pattern, std::uint32_t k,
                                              std::string_view seed_signature) {
    return "pattern-occ-v1:pattern=" + pattern.id.to_string() + ";instance=" + std::to_string(k) +
           ";seed=" + std::string(seed_signature);
}

// The copy's plane or axis comes out with its placement already applied, which is why
// resolve_mate_entity_ref pairs pattern instances with the identity. A seed whose kind does not
// come with matching geometry gives no entity.
std::optional<MateEntityGeometry> pattern_instance_entity(const AssemblyDoc& document, const PatternId& id,
                                                          std::uint32_t k, const Matrix4& seed_placement,
                                                          const MateEntityGeometry& seed) {
    const ComponentPattern* pattern = find_component_pattern(document, id);
    const std::optional<Matrix4> world = pattern_instance_world(document, id, k, seed_placement);
    if (!pattern || !world) return std::nullopt;
    MateEntityGeometry out;
    out.kind = seed.kind;
    out.label = pattern_instance_entity_label(*pattern, k, seed.label);
    out.signature = pattern_instance_entity_signature(*pattern, k, seed.signature);
    if (seed.kind == MateEntityKind::Plane && seed.plane) {
        const auto frame = carry_entity_frame(*world, {seed.plane->origin, seed.plane->normal});
        if (!frame) return std::nullopt;
        out.plane = MatePlane{frame->point, frame->direction};
        return out;
    }
    if (seed.kind == MateEntityKind::Axis && seed.axis) {
        const auto frame = carry_entity_frame(*world, {seed.axis->origin, seed.axis->direction});
        if (!frame) return std::nullopt;
        out.axis = MateAxis{frame->point, frame->direction};
        return out;
    }
    return std::nullopt;
}

ComponentPattern new_component_pattern(std::string name, const ComponentId& seed, ComponentPatternKind kind) {
    return ComponentPattern{new_pattern_id(), std::move(name), seed, std::move(kind)};
}

// Appends the definition as given; checking it is a separate call to component_pattern_refusal.
PatternId add_component_pattern(AssemblyDoc& document, std::string name, const ComponentId& seed,
                                ComponentPatternKind kind) {
    document.patterns.push_back(new_component_pattern(std::move(name), seed, std::move(kind)));
    return document.patterns.back().id;
}

// Id, name and seed stay, so ids of copies remain valid while their index is below the new count.
// Going from 5 to 3 leaves copies 3 and 4 without a match in pattern_seed_of_instance.
bool edit_component_pattern(AssemblyDoc& document, const PatternId& id, ComponentPatternKind kind) {
    ComponentPattern* pattern = find_component_pattern(document, id);
    if (!pattern) return false;
    pattern->kind = std::move(kind);
    return true;
}

// Removes only the pattern; mates that name its copies stay in the document. False means no
// pattern had the id.
bool delete_component_pattern(AssemblyDoc& document, const PatternId& id) {
    return std::erase_if(document.patterns, [&](const ComponentPattern& p) { return p.id == id; }) > 0;
}

// ---- the definition's values, and what a mate side of an instance names

namespace {

constexpr std::string_view kNotFinite = "Pattern values must be finite with a non-zero direction";
constexpr std::string_view kCountTooSmall = "A pattern needs a count of at least 2";
constexpr std::string_view kNoSpacing = "A spacing of 0 mm puts every instance on the seed: enter a spacing";

// Too short to give a direction, or not a number at all.
bool zero_vector(const Vec3& v) {
    // Any NaN or infinite component shows up in the sum, as does a square that overflows. The
    // limit equals kDegenerateSquaredLength, so a vector accepted here is not treated as
    // degenerate by the transforms.
    const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return !std::isfinite(squared) || squared < 1e-20;
}

// Exact comparison in which a NaN anywhere counts as a change.
bool same_numbers(const Vec3& a, const Vec3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

// Compares stored values, not their effect: counts of 0 and 1 differ although both place just the
// seed. The index check first makes the std::get calls on `b` valid.
bool same_pattern_definition(const ComponentPatternKind& a, const ComponentPatternKind& b) {
    if (a.index() != b.index()) return false;
    if (const auto* l = std::get_if<LinearPatternDef>(&a)) {
        const auto& r = std::get<LinearPatternDef>(b);
        return same_numbers(l->direction, r.direction) && l->spacing == r.spacing && l->count == r.count;
    }
    if (const auto* c = std::get_if<CircularPatternDef>(&a)) {
        const auto& r = std::get<CircularPatternDef>(b);
        return same_numbers(c->axis_origin, r.axis_origin) && same_numbers(c->axis_dir, r.axis_dir) &&
               c->total_angle_deg == r.total_angle_deg && c->count == r.count;
    }
    // Relies on mirror being the only kind left; a new kind needs its own branch above, since
    // std::get throws on another alternative.
    const auto& m = std::get<MirrorPatternDef>(a);
    const auto& r = std::get<MirrorPatternDef>(b);
    return same_numbers(m.plane_point, r.plane_point) && same_numbers(m.plane_normal, r.plane_normal);
}

// Refuses exactly zero. Negative values pass, and so does NaN, which component_pattern_refusal
// catches beforehand.
std::optional<std::string> linear_spacing_refusal(double spacing) {
    if (spacing == 0) return std::string(kNoSpacing);
    return std::nullopt;
}

// Returns the first problem found, with finiteness checked ahead of spacing and count. It reads
// the raw count, so 0 and 1 are refused here, while a count above the maximum passes and is
// clamped on use.
std::optional<std::string> component_pattern_refusal(const ComponentPatternKind& definition) {
    if (const auto* l = std::get_if<LinearPatternDef>(&definition)) {
        if (zero_vector(l->direction) || !std::isfinite(l->spacing)) return std::string(kNotFinite);
        if (auto spacing = linear_spacing_refusal(l->spacing)) return spacing;
        if (l->count < 2) return std::string(kCountTooSmall);
        return std::nullopt;
    }
    if (const auto* c = std::get_if<CircularPatternDef>(&definition)) {
        if (zero_vector(c->axis_dir) || !finite(c->axis_origin) || !std::isfinite(c->total_angle_deg))
            return std::string(kNotFinite);
        if (c->count < 2) return std::string(kCountTooSmall);
        return std::nullopt;
    }
    const auto& m = std::get<MirrorPatternDef>(definition);
    if (zero_vector(m.plane_normal) || !finite(m.plane_point)) return std::string(kNotFinite);
    return std::nullopt;  // a mirror has no count
}

std::optional<ResolvedMateEntity> resolve_mate_entity_ref(
    const AssemblyDoc& assembly, const std::unordered_map<ComponentId, std::vector<MateEntityGeometry>>& cache,
    const ComponentId& component, const EntityRef& ref) {
    Transform placement;  // the identity: pattern instances and the origin carry their own frame
    if (const ComponentInstance* found = find_component(assembly, component)) {
        // A real component's entities are paired with its current transform, so they follow it
        // when it moves.
        placement = found->transform;
    } else if (component != ASSEMBLY_ORIGIN_ID && !pattern_seed_of_instance(assembly.patterns, component).has_value()) {
        // Unknown ids stop here, before the cache, so entries left over from a deleted component
        // or a shortened pattern do not resolve.
        return std::nullopt;
    }
    const auto entities = cache.find(component);
    if (entities == cache.end()) return std::nullopt;
    for (const MateEntityGeometry& entity : entities->second) {
        // Kind and signature must both match; the first match wins and is returned as a copy.
        if (entity.kind == ref.kind && entity.signature == ref.signature) return ResolvedMateEntity{entity, placement};
    }
    return std::nullopt;
}

// For example "Bolt (Ring, instance 3)".
std::string pattern_instance_label(std::string_view component, std::string_view pattern, std::uint64_t copy) {
    return fmt::format("{} ({}, instance {})", component, pattern, copy);
}

}  // namespace cad
