#pragma once
// Move, rotate and scale of a selection of sketch entities, in place or as transformed copies
// that take the relations among the selected entities with them. The in-place operation is the
// edit that sketch mode records under undo; the copying form leaves the given sketch alone for
// previews. In place, the selection lands where the transform puts it and what is joined to it
// follows (or the transform is refused); the caller's solve then records the verdict.

#include <expected>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "sketch/sketch.h"

namespace cad::sketch {

namespace transform {
struct Move {
    double dx = 0, dy = 0;
    friend bool operator==(const Move&, const Move&) = default;
};
// Counter-clockwise by `angle` radians about the centre.
struct Rotate {
    double angle = 0, cx = 0, cy = 0;
    friend bool operator==(const Rotate&, const Rotate&) = default;
};
// Uniform about the centre.
struct Scale {
    double factor = 1, cx = 0, cy = 0;
    friend bool operator==(const Scale&, const Scale&) = default;
};
}  // namespace transform

using SketchTransform = std::variant<transform::Move, transform::Rotate, transform::Scale>;

// One entity's geometry under the transform. Scale also scales radii, ellipse axes and text
// height; Rotate turns an ellipse's major axis; text keeps no orientation.
EntityGeo transform_entity_geometry(const EntityGeo& geo, const SketchTransform& t);

// Transforms the selection (repeats count once) in place or, with `copy`, adds transformed copies
// with copies of the relations that lie wholly within the selection. Returns the ids carrying the
// result: the selection without repeats, or the copies in the same order. Scale multiplies the
// lengths of the relations wholly within the selection. In place, the rest of the sketch is
// solved with the selection held where the transform put it; when its relations cannot hold with
// the selection there, "transform: {relation} keeps the selection from going there" names them
// (the relations list's labels; two, or the first and how many more). Errors, all found before
// the sketch changes: "transform: move delta must be finite", "transform: rotation center and angle must be
// finite", "transform: scale center must be finite", "transform: scale factor must be positive",
// "transform: missing entity {id debug}", "transform: fixed/reference entities cannot be
// transformed", "transform: nothing selected".
std::expected<std::vector<SketchEntityId>, CadError> transform_sketch_entities(Sketch& sketch,
                                                                               const std::vector<SketchEntityId>& ids,
                                                                               const SketchTransform& t, bool copy);

// The same on a copy of the sketch: the transformed copy and the result list.
std::expected<std::pair<Sketch, std::vector<SketchEntityId>>, CadError> transform_entities(
    const Sketch& sketch, const std::vector<SketchEntityId>& ids, const SketchTransform& t, bool copy);

}  // namespace cad::sketch
