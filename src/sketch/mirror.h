#pragma once
// Mirror of sketch entities about a line of the same sketch. Each copy is tied to its source by
// Symmetric relations about that line, so the copies follow when the source or the axis moves.
// Sketch mode runs it inside one undo step and solves afterwards; this operation never solves.

#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "sketch/sketch.h"

namespace cad::sketch {

struct MirrorResult {
    std::vector<SketchEntityId> new_entities;  // one per mirrored entry, in input order
    // Mirroring removes and re-points nothing; both lists are kept for the tools' common result form.
    std::vector<std::pair<ConstraintId, std::string>> removed_relations;
    std::vector<std::pair<ConstraintId, std::string>> rewritten_relations;
    friend bool operator==(const MirrorResult&, const MirrorResult&) = default;
};

// The image of p in the line through a and b; p itself when a and b are closer than 1e-12.
Vec2 reflect_point(Vec2 p, Vec2 a, Vec2 b);

// Adds a mirrored copy of each listed entity (repeats copied again, the axis itself skipped).
// "mirror: axis must be a line", "mirror: missing entity {id}", "mirror: text is not supported
// yet"; every failure is found before the first change.
std::expected<MirrorResult, CadError> mirror_entities(Sketch& sketch, const std::vector<SketchEntityId>& ids,
                                                      const SketchEntityId& axis);

}  // namespace cad::sketch
