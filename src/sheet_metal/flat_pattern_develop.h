#pragma once
// The flat-pattern development of a part built from a Base Flange: from the part's feature
// history and the bend records of its last rebuild to the unfolded sheet. It reads the document
// only and never asks the geometry kernel; the one thing that differs between its callers is how
// sketch and face planes are resolved, which comes in as a PlaneResolver. Runs on the caller's
// thread and keeps nothing between calls.

#include <expected>
#include <optional>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "sheet_metal/flat_pattern.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {

// The unfolded sheet of `document`, which holds only the active features and their bend
// records. The first refusal ends the development; its text begins "flat pattern" and names
// the feature it cannot unfold in single quotes. Errors of the resolver and of the document's
// services pass through unchanged.
std::expected<FlatPattern, CadError> develop_sheet_metal(const Document& document, const PlaneResolver& resolver);

// What the side probe of a hem or jog on a base edge knows of that edge.
struct HemJogSideProbe {
    Vec2 edge_start{};  // the edge on the outer loop, flat
    Vec2 edge_end{};
    PlaneFrame base{};       // origin and axes of the base frame
    double outer_area = 0;   // signed area of the outer loop
    double face_side = 0;    // +1 the edge lies on the top face, -1 on the bottom face
    double edge_height = 0;  // height of the edge above the base frame
};

// +1 when the hem's or jog's panel lies outward beyond its edge, -1 when it lies over the base
// panel; nothing when the kind has no flat panel parallel to the base, the probe cannot tell,
// or the resolver finds no face (or both candidates).
std::optional<int> hem_jog_side(const Document& document, const FeatureNode& node, const HemJogSideProbe& probe,
                                const PlaneResolver& resolver);

}  // namespace cad
