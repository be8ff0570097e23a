/*
 * Applies the per-kind rules of a single mate by visiting its kind variant, and measures or builds
 * mates from posed geometry. The visitors name the kinds they handle and end in a static_assert,
 * so a new kind does not compile until each rule has been decided for it. Flipping first asks for
 * the refusal reason and only then edits the mate; validation reports the first failed check as
 * text. Measuring moves local geometry into world space through the small helpers at the top. The
 * functions share no state; flip_mate changes the mate it is given, and the others return new
 * values.
 */
#include "assembly/mate_rules.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "assembly/placement.h"
#include "cad_core/variant.h"

namespace cad {

namespace {

// Whatever is not Aligned becomes Aligned, Closest included, so flip_alignment handles Closest
// separately and passes in just the two definite values.
MateAlignment opposite(MateAlignment alignment) {
    return alignment == MateAlignment::Aligned ? MateAlignment::AntiAligned : MateAlignment::Aligned;
}

// Directions must not pick up the pose's translation, so the vector goes through a transform with
// the same rotation and a zero offset.
Vec3 rotate(const Transform& pose, const Vec3& v) { return transform_point(Transform{pose.rotation, {0, 0, 0}}, v); }

// The origin takes the full pose while the normal is only rotated and then brought to unit length,
// which lets a dot product with it be read as a distance.
std::optional<MatePlane> world_plane(const MateEntityGeometry& e, const Transform& pose) {
    if (!e.plane) return std::nullopt;
    return MatePlane{transform_point(pose, e.plane->origin), mate_key_unit(rotate(pose, e.plane->normal))};
}

std::optional<Vec3> world_point(const MateEntityGeometry& e, const Transform& pose) {
    if (!e.point) return std::nullopt;
    return transform_point(pose, *e.point);
}

// Written as a negated inside test so that NaN, which fails both comparisons, counts as outside.
// Both bounds themselves are inside.
bool outside(double v, double lo, double hi) { return !(v >= lo && v <= hi); }

// NaN and infinity fail the finite test, and zero fails the second one.
bool positive_finite(double v) { return std::isfinite(v) && v > 0; }

std::string limit_message(std::string_view kind_text, std::string_view which, std::string_view tail) {
    return fmt::format("{} {} limit {}", kind_text, which, tail);
}

// The first limit (minimum, then maximum) outside [lo, hi], as "{prefix} minimum limit {tail}".
std::expected<void, std::string> check_limits_in(std::optional<double> minimum, std::optional<double> maximum,
                                                 double lo, double hi, std::string_view prefix, std::string_view tail) {
    // The minimum is tested first, so when both limits are out of range the message names the
    // minimum. An absent limit passes.
    if (minimum && outside(*minimum, lo, hi)) return std::unexpected(limit_message(prefix, "minimum", tail));
    if (maximum && outside(*maximum, lo, hi)) return std::unexpected(limit_message(prefix, "maximum", tail));
    return {};
}

// Coincident, concentric, distance, parallel and tangent mates flip by turning their alignment.
std::expected<void, std::string> flip_alignment(MateDef& mate, MateSense sense) {
    switch (mate.alignment) {
        case MateAlignment::Aligned:
        // A definite alignment turns without looking at the sense, so these mates flip even when
        // their entities do not resolve.
        case MateAlignment::AntiAligned: mate.alignment = opposite(mate.alignment); break;
        case MateAlignment::Closest:
            if (sense == MateSense::Undetermined) {
                return std::unexpected(
                    std::string("Cannot flip: the mate's entities do not resolve, so its current sense is unknown"));
            }
            // Closest is replaced by a definite alignment opposite to the present sense: a mate
            // now sitting Aligned becomes AntiAligned. A second flip then takes the branch above
            // and needs no sense.
            mate.alignment = sense == MateSense::Aligned ? MateAlignment::AntiAligned : MateAlignment::Aligned;
            break;
    }
    return {};
}

// Only an ASCII lower-case first letter changes, independent of locale: "front" gives "Front". An
// empty word stays empty.
std::string capitalised(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace

// The lambdas for named kinds win over the generic one in overload resolution, so the generic
// lambda sees only kinds that can flip. Its static_assert lists them, and a new kind must join
// that list or get a reason of its own.
std::optional<std::string_view> mate_flip_disabled_reason(const MateKind& kind) {
    return std::visit(Overloaded{
                          [](const mate_kind::Perpendicular&) -> std::optional<std::string_view> {
                              return "Perpendicular has no direction to flip — both senses are 90°";
                          },
                          [](const mate_kind::Width&) -> std::optional<std::string_view> {
                              return "Width centers a pair of faces; it has no direction to flip";
                          },
                          [](const mate_kind::Symmetric&) -> std::optional<std::string_view> {
                              return "Symmetric mirrors about a plane; it has no direction to flip";
                          },
                          [](const mate_kind::Lock&) -> std::optional<std::string_view> {
                              return "Lock welds the captured pose; re-create it to change it";
                          },
                          [](const mate_kind::Hinge&) -> std::optional<std::string_view> {
                              return "Hinge has no direction to flip — swap its pin faces instead";
                          },
                          [](const mate_kind::Slot&) -> std::optional<std::string_view> {
                              return "Slot has no direction to flip — edit its centerline instead";
                          },
                          [](const auto& k) -> std::optional<std::string_view> {
                              using K = std::decay_t<decltype(k)>;
                              static_assert(
                                  is_one_of<K, mate_kind::Coincident, mate_kind::Concentric, mate_kind::Distance,
                                            mate_kind::Angle, mate_kind::Parallel, mate_kind::Tangent, mate_kind::Gear,
                                            mate_kind::RackPinion, mate_kind::Screw>,
                                  "decide whether the new mate kind can be flipped");
                              return std::nullopt;
                          },
                      },
                      kind);
}

std::expected<void, std::string> flip_mate(MateDef& mate, MateSense sense) {
    // Refusal comes before any edit, which keeps the mate unchanged on this error and means the
    // last branch of the visitor is never reached at run time.
    if (const auto reason = mate_flip_disabled_reason(mate.kind)) return std::unexpected(std::string(*reason));
    return std::visit(
        [&](auto& k) -> std::expected<void, std::string> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, mate_kind::Angle>) {
                // The supplement reverses order, so the old maximum yields the new minimum. An
                // angle of 60 with limits 30 and 100 becomes 120 with limits 80 and 150. A single
                // limit changes sides: only a minimum of 30 becomes only a maximum of 150.
                k.value = 180.0 - k.value;
                // Both limits are copied first because each new one comes from the other. Without
                // the copies the maximum would be computed from the minimum just written.
                const std::optional<double> old_min = mate.min, old_max = mate.max;
                mate.min = old_max ? std::optional(180.0 - *old_max) : std::nullopt;
                mate.max = old_min ? std::optional(180.0 - *old_min) : std::nullopt;
                return {};
            } else if constexpr (is_one_of<K, mate_kind::Gear, mate_kind::RackPinion>) {
                k.reverse = !k.reverse;
                return {};
            } else if constexpr (std::is_same_v<K, mate_kind::Screw>) {
                k.left_hand = !k.left_hand;
                return {};
            } else if constexpr (is_one_of<K, mate_kind::Coincident, mate_kind::Concentric, mate_kind::Distance,
                                           mate_kind::Parallel, mate_kind::Tangent>) {
                // The alignment turns.
                return flip_alignment(mate, sense);
            } else {
                // Refused above by mate_flip_disabled_reason.
                static_assert(is_one_of<K, mate_kind::Perpendicular, mate_kind::Width, mate_kind::Symmetric,
                                        mate_kind::Lock, mate_kind::Hinge, mate_kind::Slot>,
                              "decide how the new mate kind flips");
                return {};
            }
        },
        mate.kind);
}

std::expected<void, std::string> validate_mate_limits(const MateKind& kind, double value, std::optional<double> minimum,
                                                      std::optional<double> maximum) {
    using Result = std::expected<void, std::string>;
    const auto fail = [](std::string text) -> Result { return std::unexpected(std::move(text)); };
    // The finite checks run before the per-kind ones because a test such as `*minimum < 0` is
    // false for NaN and would let it through.
    if (!std::isfinite(value)) return fail("Mate value must be finite");
    if (minimum && !std::isfinite(*minimum)) return fail("Mate minimum limit must be finite");
    if (maximum && !std::isfinite(*maximum)) return fail("Mate maximum limit must be finite");
    return std::visit(
        Overloaded{
            [&](const mate_kind::Distance&) -> Result {
                // Only the limits must be non-negative; the sign of the distance value itself is
                // not tested here.
                if (minimum && *minimum < 0) return fail("Distance mate minimum limit cannot be negative");
                if (maximum && *maximum < 0) return fail("Distance mate maximum limit cannot be negative");
                return {};
            },
            [&](const mate_kind::Angle&) -> Result {
                if (outside(value, 0, 180)) return fail("Angle mate value must be between 0 and 180 degrees");
                return check_limits_in(minimum, maximum, 0, 180, "Angle mate", "must be between 0 and 180 degrees");
            },
            [&](const mate_kind::Hinge&) -> Result {
                // Just the two limits are ranged for a hinge, over a full turn; its value need
                // only be finite.
                return check_limits_in(minimum, maximum, 0, 360, "Hinge mate", "must be between 0 and 360 degrees");
            },
            [&](const mate_kind::Gear& gear) -> Result {
                // The ratio carries no direction: that is held in `reverse`, which flip_mate
                // toggles, so a negative ratio is refused.
                if (!positive_finite(gear.ratio)) return fail("Gear mate ratio must be a positive number");
                return {};
            },
            [&](const mate_kind::RackPinion& rack) -> Result {
                if (!positive_finite(rack.pitch_radius)) {
                    return fail("Rack and pinion pitch radius must be a positive number");
                }
                return {};
            },
            [&](const mate_kind::Screw& screw) -> Result {
                if (!positive_finite(screw.pitch)) return fail("Screw mate pitch must be a positive number");
                return {};
            },
            [&](const mate_kind::Slot& slot) -> Result {
                // The length is checked first because it is the upper bound for the distance along
                // the slot. With a length of 40, a distance of 40 is accepted and 41 is refused.
                if (!(value > 0)) return fail("Slot mate length must be positive");
                if (const auto* along = std::get_if<slot_mode::AlongDistance>(&slot.mode);
                    along && outside(along->value, 0, value)) {
                    return fail("Slot mate distance must be within the slot length");
                }
                if (const auto* percent = std::get_if<slot_mode::Percent>(&slot.mode);
                    percent && outside(percent->value, 0, 100)) {
                    return fail("Slot mate percent must be between 0 and 100");
                }
                return {};
            },
            [](const auto& k) -> Result {
                using K = std::decay_t<decltype(k)>;
                static_assert(is_one_of<K, mate_kind::Coincident, mate_kind::Concentric, mate_kind::Parallel,
                                        mate_kind::Perpendicular, mate_kind::Width, mate_kind::Symmetric,
                                        mate_kind::Tangent, mate_kind::Lock>,
                              "decide which values and limits the new mate kind accepts");
                return {};
            },
        },
        kind);
}

// A value already within its limits is still returned, so a result does not mean that the value
// changed.
std::optional<MateKind> clamp_mate_value(const MateDef& mate) {
    if (!mate.min && !mate.max) return std::nullopt;
    std::optional<double> lower = mate.min, upper = mate.max;
    // Validation accepts a minimum above the maximum, so the pair is ordered here. Only local
    // copies swap, and the mate keeps its limits as entered.
    if (lower && upper && *lower > *upper) std::swap(lower, upper);
    // A missing limit leaves its side open. Limits of 10 and 50 turn 5 into 10 and 70 into 50.
    const auto clamped = [&](double v) {
        if (lower) v = std::max(v, *lower);
        if (upper) v = std::min(v, *upper);
        return v;
    };
    if (const auto* distance = std::get_if<mate_kind::Distance>(&mate.kind)) {
        return mate_kind::Distance{clamped(distance->value)};
    }
    if (const auto* angle = std::get_if<mate_kind::Angle>(&mate.kind)) return mate_kind::Angle{clamped(angle->value)};
    return std::nullopt;
}

// The first of plane, axis and cylinder that is present supplies the direction, so a plane's
// normal wins if an entity carries several.
std::optional<Vec3> entity_world_direction(const MateEntityGeometry& entity, const Transform& pose) {
    std::optional<Vec3> local;
    if (entity.plane) {
        local = entity.plane->normal;
    } else if (entity.axis) {
        local = entity.axis->direction;
    } else if (entity.cylinder) {
        local = entity.cylinder->axis;
    }
    if (!local) return std::nullopt;
    return mate_key_unit(rotate(pose, *local));
}

std::optional<double> measure_mate_value(const MateKind& kind, const MateEntityGeometry& a, const Transform& pose_a,
                                         const MateEntityGeometry& b, const Transform& pose_b) {
    if (std::holds_alternative<mate_kind::Angle>(kind)) {
        const std::optional<Vec3> da = entity_world_direction(a, pose_a), db = entity_world_direction(b, pose_b);
        if (!da || !db) return std::nullopt;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The factor turns radians into degrees, and the result lies between 0
        // and 180.
        return std::acos(std::clamp(dot(*da, *db), -1.0, 1.0)) * 57.29577951308232;
    }
    if (!std::holds_alternative<mate_kind::Distance>(kind)) return std::nullopt;
    const std::optional<MatePlane> plane_a = world_plane(a, pose_a), plane_b = world_plane(b, pose_b);
    // Measured from a to b along a's normal: with plane a at z = 0 facing +z and plane b at z =
    // -5, the result is -5. The planes are not tested for being parallel; if they are tilted, this
    // is the offset of b's origin from plane a.
    if (plane_a && plane_b) return dot(plane_b->origin - plane_a->origin, plane_a->normal);
    if (plane_a) {
        if (const auto point_b = world_point(b, pose_b)) return dot(*point_b - plane_a->origin, plane_a->normal);
    }
    if (plane_b) {
        // The difference still runs from a to b, but along b's normal, as a has none. A point at z
        // = 5 over a plane at z = 0 facing +z gives -5.
        if (const auto point_a = world_point(a, pose_a)) return dot(plane_b->origin - *point_a, plane_b->normal);
    }
    return std::nullopt;
}

std::vector<MateDef> mates_to_origin(const ComponentId& component, std::string_view component_name) {
    std::vector<MateDef> mates;
    for (const MateEntityGeometry& standard : component_origin_entities()) {
        // Entities of other kinds in the component's origin set get no mate.
        if (standard.kind != MateEntityKind::Plane) continue;
        // Cutting off the prefix leaves the bare plane name, which is used for both the mate's
        // name and the assembly-side key, so the two sides refer to the same plane. This relies on
        // the signature starting with that prefix.
        const std::string_view plane = std::string_view(standard.signature).substr(kComponentOriginPrefix.size());
        MateDef mate;
        mate.id = new_mate_id();
        mate.name = std::string(component_name) + ": Origin " + capitalised(plane);
        mate.kind = mate_kind::Coincident{};
        mate.a = {ASSEMBLY_ORIGIN_ID,
                  EntityRef{MateEntityKind::Plane, std::string(kAssemblyOriginPrefix) + std::string(plane)}};
        mate.b = {component, EntityRef{MateEntityKind::Plane, standard.signature}};
        mate.suppressed = false;
        mate.alignment = MateAlignment::Aligned;
        mates.push_back(std::move(mate));
    }
    return mates;
}

bool has_mate_to_assembly_origin(std::span<const MateDef> mates) {
    // Suppressed mates do not count, and an empty list gives false. The mirror plane is optional,
    // so its presence is tested before its component is read.
    return std::any_of(mates.begin(), mates.end(), [](const MateDef& m) {
        return !m.suppressed && (m.a.first == ASSEMBLY_ORIGIN_ID || m.b.first == ASSEMBLY_ORIGIN_ID ||
                                 (m.mirror_plane && m.mirror_plane->first == ASSEMBLY_ORIGIN_ID));
    });
}

}  // namespace cad
