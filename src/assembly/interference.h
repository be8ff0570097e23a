#pragma once
// The interference check: which placed components of an assembly overlap in space, and by how
// much. A sort-and-sweep over the bodies' world bounds keeps the pairs of bodies of different
// components whose bounds touch; each such pair is placed in assembly coordinates, a cheap
// proximity test drops the pairs that surely keep apart, and the Boolean common of the rest is
// measured, its volume summed per pair of components. Nothing fails as a whole: every record or
// pair that cannot be handled becomes an issue, and the two pair counters tell a complete check
// from an incomplete one.
//
// Runs on the calling thread (the user-interface thread); the kernel computes the commons of a
// batch of pairs at once where it can, with the same report as one pair at a time. Placed copies
// and commons are released before the call returns: the shape store ends as it began.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/kernel.h"

namespace cad {

// One placed body. `placement` maps the body's part coordinates into assembly coordinates and
// must be affine; the world bounds must enclose the placed body. The check never releases `shape`.
struct InterferenceBody {
    Matrix4 placement;
    ComponentId component;
    Vec3 world_min{0, 0, 0};
    Vec3 world_max{0, 0, 0};
    ShapeHandle shape;
    friend bool operator==(const InterferenceBody&, const InterferenceBody&) = default;
};

// One interfering pair of components: `a` and `b` are the components of the lower- and the
// higher-numbered record of the first body pair that produced the entry; the volume (mm³) sums
// every measured body pair of the two and is always above 1e-9.
struct Interference {
    ComponentId a;
    ComponentId b;
    double volume_mm3 = 0;
    friend bool operator==(const Interference&, const Interference&) = default;
};

enum class InterferenceIssueKind : std::uint8_t {
    InvalidBounds = 0,
    InvalidPlacement = 1,
    TransformFailed = 2,
    IntersectionFailed = 3,
    VolumeFailed = 4,
    InvalidVolume = 5,
};

// `component` is the record's (for a pair: the lower-numbered record's); `other_component` is
// set for pair issues only.
struct InterferenceIssue {
    std::string message;
    ComponentId component;
    std::optional<ComponentId> other_component;
    InterferenceIssueKind kind = InterferenceIssueKind::InvalidBounds;
    friend bool operator==(const InterferenceIssue&, const InterferenceIssue&) = default;
};

// Record issues come first in record order, then pair issues in the order met. The check is
// complete when `resolved_pair_count` equals `pair_count` (pairs of records of different
// components, over all records).
struct InterferenceReport {
    std::vector<Interference> interferences;
    std::vector<InterferenceIssue> issues;
    std::uint64_t pair_count = 0;
    std::uint64_t resolved_pair_count = 0;
    friend bool operator==(const InterferenceReport&, const InterferenceReport&) = default;
};

// Nothing when the record is usable; else InvalidBounds (bounds not finite or inverted), which
// hides InvalidPlacement (placement not finite, last row not exactly 0 0 0 1, or determinant
// below 1e-12 in size).
std::optional<InterferenceIssue> validate_placement_and_bounds(const InterferenceBody& body);

InterferenceReport check_interference(GeometryKernel& kernel, std::span<const InterferenceBody> bodies);

// The broad phase keeps at most this many candidate pairs; past it every pair of records is
// visited one at a time instead, with the same report.
inline constexpr std::size_t kInterferenceCandidateCap = 65536;

namespace detail {
// check_interference with another candidate cap, so the fallback can be reached with few bodies.
InterferenceReport check_interference_capped(GeometryKernel& kernel, std::span<const InterferenceBody> bodies,
                                             std::size_t candidate_cap);
}  // namespace detail

}  // namespace cad
