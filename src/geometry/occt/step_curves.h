#pragma once
// A shape made again for the STEP writer where the library would write its lines and circles as
// B-splines: the curves on faces that the file holds beside each edge. Two cases come out of the
// kernel's own operations. A circle runs clockwise in a plane's parameters: the library's prism
// orients its side faces against the sweep, so a tool swept along a plate's normal (a cut
// extruded that way; the Hole sweeps its bores back against it) meets the plate's planes in
// circles that run clockwise there, and so do some of a fillet's rounds; a two-dimensional STEP
// placement has no clockwise form. And a curve on a face is stored trimmed: the fillet's seam on
// a torus, a slot's arcs. Either way the writer spells a circle as a rational B-spline of seven
// poles (three entities more and several times the text) and a line as a B-spline of two. The
// edges are screened face by face first, so a shape with nothing to make again costs one walk.
// Called by the STEP export on the OpenCASCADE lock; the stored shapes are never changed.

#include <TopoDS_Shape.hxx>

namespace cad {

// `shape` with each circle edge that runs clockwise on a plane it bounds, and on no plane
// counterclockwise, traced the other way round (the opposite axis, parameters t → 2π − t, every
// curve on a face turned with it), and each trimmed line or circle on a face given whole on the
// same parameters: the same solid, face for face and edge for edge, with every other edge and
// face shared. Edges whose curves on their faces are not lines or circles are not turned. `shape`
// itself when nothing needs making again. May throw library exceptions.
TopoDS_Shape prepared_for_step(const TopoDS_Shape& shape);

}  // namespace cad
