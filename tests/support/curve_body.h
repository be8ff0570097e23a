#pragma once
// Whether one body is a curve. The displays take the whole set of curve bodies from the rebuild's
// results; the tests ask of one body beside the sheet and surface questions.

#include "cad_core/ids.h"
#include "document/document.h"

namespace cad::test {

inline bool is_curve_body(const Document& document, const BodyId& body) { return document.curve_bodies.contains(body); }

}  // namespace cad::test
