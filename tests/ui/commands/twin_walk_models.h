#pragma once
// The parts the twin walks edit (model_twins_test.cpp), each with the values a user would type
// over on its feature pages, in its sketches and among its globals. Every face and edge
// reference was picked on the result of the feature before it, through the part harness, so it
// carries the hint a pick in the window records.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "geometry/kernel_values.h"

namespace cad::test {

// One value of a part the walk types over.
struct WalkedValue {
    enum class Kind : std::uint8_t {
        Feature,          // a field of a feature's definition, through its page
        SketchDimension,  // a sketch dimension, typed as a number
        Global,           // a global variable of the Equations window
        SheetThickness,   // the thickness of the part's sheet parameters
    };
    Kind kind = Kind::Feature;
    std::string label{};  // "Fillet1 radius"
    FeatureId feature{};  // Feature
    SketchId sketch{};    // SketchDimension
    ConstraintId dimension{};
    std::string global{};  // Global
    std::vector<double> values{};
    // Feature: writes the value into the definition; false when it is not of the expected kind.
    std::function<bool(FeatureDef&, double)> set{};
};

// A face or edge the part's maker picked, told as the maker would tell it again on the part as it
// is after any edit the walk makes ("the boss's top rim", not "the circle at z 15"): the part made
// anew (model_twins_test.cpp) picks it again, at the same place in its history, with `locate`.
struct WalkedPick {
    // The reference lives in a feature's face and edge lists (`feature`, the `slot`th reference
    // in for_each_face_edge_ref's order) or is the face a sketch lies on (`sketch`).
    FeatureId feature{};
    SketchId sketch{};
    std::size_t slot = 0;
    // The feature whose result the maker picked it on, and the one that made the element there
    // (none: the same), which may be an earlier one whose element `on` handed on unchanged or
    // modified: a pocket's sketch picked on the holed plate's top face, which the plate made.
    FeatureId on{};
    FeatureId made_by{};
    TopoKind kind = TopoKind::Edge;
    // The element on a result, none when the result has no such element.
    std::function<std::optional<std::uint32_t>(const TopologyDescription&)> locate{};
};

struct WalkedPart {
    std::string name;
    Document part;
    std::vector<WalkedValue> values;
    std::vector<WalkedPick> picks{};
};

// A 120 x 80 x 10 plate (Extrude1) with rounded corners (Fillet1 r8), four Ø10 through holes
// (Hole1), a Ø16 pocket 3 deep sketched on the top face, its diameter driven by the global D
// (Cut1), its rim chamfered (Chamfer2 0.5), a Ø12 boss 5 high on the top face (Boss1) patterned three times 25
// apart (LPattern1), the seed boss's top edge chamfered (Chamfer1 1), and the plate's bottom
// front edge rounded (Fillet2 r2), an edge none of the others touches.
WalkedPart walked_plate();

// A 100 x 50 x 8 base (Extrude1) with a 10 mm wall 30 high standing at its right end (Wall1), a
// Ø8 hole through the wall sketched on its outer face (Hole1), the inner corner between wall and
// base rounded (Fillet1 r3), the wall and its hole mirrored about the right plane (Mirror1), a 20 x 30 pocket
// 5 deep in the middle of the base (Cut1) and the right wall's top outer edge rounded (Fillet2 r2).
WalkedPart walked_bracket();

// A stepped shaft revolved about z from a profile on the front plane (Revolve1): Ø40 for 20, Ø30
// for 30, Ø20 for 25; the inner corner of the Ø30 shoulder rounded (Fillet1 r2), the end of the
// Ø20 chamfered (Chamfer1 1), and a cross hole through the Ø30 whose diameter is a sketch
// dimension (Cut1 Ø6).
WalkedPart walked_shaft();

// A 100 x 60 sheet 2 thick (Base-Flange1) with a 90° flange 10 long, bend outside, on its front
// and on its back edge (Edge-Flange1, Edge-Flange2), an open hem 10 long with a gap of 1 on its
// left edge (Hem1) and four Ø4 holes cut through it (Holes).
WalkedPart walked_sheet();

// An 80 x 60 x 8 box (Extrude1) whose back face is drafted 80° about its bottom edge (Draft1),
// shelled 2 thick with its top face open (Shell1), its front right vertical edge rounded (Fillet1
// r3) and its bottom front edge chamfered (Chamfer1 1): the draft fails on a taller box, the shell
// on a shallower one, and neither the round nor the chamfer reads what either made.
WalkedPart walked_box();

// A 60 x 60 x 4 plate (Extrude1) with a coil swept along a helix r15, pitch 10, three turns on the
// top plane (Helix1, Sweep1: a Ø6 ring on the front plane, merged), two Ø4 holes through the plate
// (Cut1) and a round r2 on its vertical edge at (-30, -30) (Fillet1): a tighter helix runs the
// coil's turns into each other, and neither the holes nor the round read what the coil made.
WalkedPart walked_coil();

}  // namespace cad::test
