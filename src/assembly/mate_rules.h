#pragma once
// The rules the mate editor and the assembly commands apply to one mate outside the solver:
// which kinds flip and what a flip changes, the checks on a mate's value, limits and kind
// parameters before it is accepted, the clamping of a value into its limits, the current distance
// or angle between two posed entities, and the three mates that fix a component to the assembly
// origin ("Mate to Origin"). Pure functions; any thread. Errors are plain texts that the caller
// shows, keeping the document unchanged.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/mate_entities.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad {

// The sense the two sides of a mate have now, measured by the caller when a flip is asked for:
// the sign of the dot product of their world directions (for a tangent mate its contact sense),
// or undetermined when a side does not resolve or has no direction.
enum class MateSense : std::uint8_t { Aligned, AntiAligned, Undetermined };

// Why a mate of this kind cannot be flipped; none for the kinds that can.
std::optional<std::string_view> mate_flip_disabled_reason(const MateKind& kind);

// Flips the mate in place: an angle becomes its supplement with the limits reflected, gear and
// rack-and-pinion toggle `reverse`, a screw toggles `left_hand`, and the kinds with an alignment
// swap it (closest turns against the current sense). On an error the mate is unchanged.
std::expected<void, std::string> flip_mate(MateDef& mate, MateSense sense);

// `value` is the editor's value field: the distance (mm), the angle (degrees) or, for a slot,
// the slot length (mm). A minimum above the maximum is accepted here.
std::expected<void, std::string> validate_mate_limits(const MateKind& kind, double value, std::optional<double> minimum,
                                                      std::optional<double> maximum);

// A distance or angle mate with a limit: the kind with its value clamped into the limits (given
// the wrong way round they swap). None for every other mate.
std::optional<MateKind> clamp_mate_value(const MateDef& mate);

// The plane's normal, the axis's direction or the cylinder's axis turned by the pose, unit; none
// for a point.
std::optional<Vec3> entity_world_direction(const MateEntityGeometry& entity, const Transform& pose);

// The current angle (degrees) between the two sides' directions for an angle mate, or the signed
// distance (mm) along a plane's normal for a distance mate between a plane and a plane or point.
// None for every other kind or pair.
std::optional<double> measure_mate_value(const MateKind& kind, const MateEntityGeometry& a, const Transform& pose_a,
                                         const MateEntityGeometry& b, const Transform& pose_b);

// One aligned coincident mate per standard plane (front, top, right), each with a fresh id and
// named "{component name}: Origin Front" (Top, Right), joining "asm-origin:{plane}" of the
// assembly origin to "origin:{plane}" of the component. The name is used unchanged.
std::vector<MateDef> mates_to_origin(const ComponentId& component, std::string_view component_name);

// Whether an unsuppressed mate names the assembly origin on side a, side b or its mirror plane.
bool has_mate_to_assembly_origin(std::span<const MateDef> mates);

}  // namespace cad
