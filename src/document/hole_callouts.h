#pragma once
// Hole callouts: the text a drawing writes beside each hole (diameter, depth, counterbore or
// countersink, thread), and the callout annotations of every hole feature of a part, placed at
// the points of the hole's sketch. The drawing's hole-callout command calls these on the UI
// thread; they are pure functions of their arguments and may run on any thread.
//
// Lengths are millimetres; an inch thread's depths and drill are shown in inches.

#include <string>
#include <vector>

#include "document/annotations.h"
#include "document/document.h"
#include "document/feature_hole.h"

namespace cad {

// The callout of one hole form, e.g. "Ø6.600 x 20.000 DEEP, C'BORE Ø11.000 x 6.500 DEEP".
std::string hole_callout_text(const HoleKind& kind);

// A length in inches as a callout shows it: two decimals when the value has no more, else
// three, and no leading zero (6.35 mm -> ".25", 38.1 mm -> "1.50", 5 mm -> ".197").
std::string format_inch_value(double mm);

// The non-construction points of a sketch, where its holes go: ordered by x, then y, in the
// total order of floats.
std::vector<Vec2> hole_callout_points(const sketch::Sketch& sketch);

// A HoleCallout annotation per non-construction sketch point of every unsuppressed hole feature, in history
// order; a feature's points are ordered by x, then y. The text sits 18 right of the point and
// 12 + 6 k above it for the k-th point.
std::vector<DrawingAnnotation> hole_callout_for_feature(const Document& document);

}  // namespace cad
