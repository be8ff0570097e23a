#pragma once
// The bracket of the deletion tests: Extrude1, a 100 x 60 x 20 mm block on the top plane from
// (0, 0); Hole1, two through holes of diameter 12 at (25, 30) and (75, 30); Hole2, two of
// diameter 6 at (50, 15) and (50, 45); Fillet1, an r5 round of the vertical edge at the origin;
// Cut1, a 20 x 20 x 5 pocket in the middle of the top face, sketched on that face. The round's
// edge and the pocket's face were picked on Hole2's result, so both references name Hole2 though
// neither uses anything Hole2 made. With `rim_round` Fillet2 also rounds the top rim of the Hole2
// hole at (50, 15) with r1: a reference to what Hole2 made itself. Built through the rebuild on
// the real kernel, so every reference carries the hint of the element it was picked on. In the
// interface's support library (cad_test_support_ui).
#include "document/document.h"

namespace cad::test {

// The bracket's volume without Hole2, mm³: the block less Hole1, the round's corner and the pocket.
inline constexpr double kBracketWithoutHole2Volume = 113368.81;

struct HoleBracket {
    Document part;
    FeatureId extrude, hole1, hole2, fillet1, cut1;
    FeatureId fillet2;  // only with the rim round
};

HoleBracket hole_bracket(bool rim_round = false);

}  // namespace cad::test
