#pragma once
// The staged test that refuses a cut whose tool swallows the whole body: a box comparison, then
// nine samples per body edge, then the nodes of a coarse mesh of a body copy, each stage
// classified against the tool. Exposed for the benchmarks and tests.

#include <TopoDS_Shape.hxx>

#include "geometry/kernel.h"

namespace cad {

// true when the tool encloses the body; errors: "boolean cut: " and the classification text,
// or the "transform" failure of the body copy.
KernelResult<bool> cut_tool_encloses_body(const TopoDS_Shape& body, const TopoDS_Shape& tool);

}  // namespace cad
