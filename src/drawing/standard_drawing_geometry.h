#pragma once
// The two geometric tests the standard drawing applies while it sorts a model's cylinders:
// whether two cylinder axes lie on one line (coaxial holes share one callout), and whether a
// candidate item of the model is present at a circle's centre. Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cad_core/vec.h"

namespace cad {

// A cylinder's axis from one end to the other, in model millimetres, with the cylinder's radius.
struct AxisSegment {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    double radius = 0;
};

// True when the candidate's axis runs along the reference's (either way round) and its start
// lies within max(tolerance, 1e-6) of the reference's line. A zero-length axis has no direction
// and is collinear with nothing, itself included.
bool axes_collinear(const AxisSegment& reference, const AxisSegment& candidate, double tolerance);

// One item that may sit at a point: a kind-2 item always does, a kind-0 item when all its members
// do, any other kind never.
struct PointCandidate {
    std::uint8_t kind = 0;
    std::vector<std::size_t> members;  // indices into the member records
};

inline constexpr std::uint8_t kMemberStateIgnored = 2;  // a member that does not count

struct PointMember {
    Vec3 position{0, 0, 0};
    double depth = 0;
    bool usable = true;
    std::uint8_t state = 0;
};

struct PointCandidates {
    std::vector<std::size_t> excluded;
    std::vector<PointCandidate> candidates;
    std::vector<PointMember> members;
    Vec3 point{0, 0, 0};
    double depth = 0;
    double tolerance = 0;
};

}  // namespace cad
