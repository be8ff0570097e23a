/*
 * Rules out cases in turn: exclusion first, then the range check that the index access below
 * relies on, then the kind and the member records.
 */
#include "support/point_candidates.h"

#include <algorithm>
#include <cmath>

namespace cad {

bool candidate_at_point(std::size_t index, const PointCandidates& list) {
    if (std::ranges::find(list.excluded, index) != list.excluded.end()) return false;
    if (index >= list.candidates.size()) return false;
    const PointCandidate& candidate = list.candidates[index];
    if (candidate.kind == 2) return true;
    if (candidate.kind != 0) return false;
    // A kind 0 candidate with no members, or with none in range, passes.
    for (std::size_t m : candidate.members) {
        if (m >= list.members.size()) continue;
        const PointMember& member = list.members[m];
        if (!member.usable || member.state == kMemberStateIgnored) return false;
        // Negating the comparison makes a NaN distance count as too far.
        if (!(norm(member.position - list.point) <= list.tolerance)) return false;
        if (!(std::abs(member.depth - list.depth) <= list.tolerance)) return false;
    }
    return true;
}

}  // namespace cad
