// The sentence that follows a kernel failure finding a size infeasible: for each kind with such a
// size (fillet radius, its largest of several or of a varying one; chamfer distance, with its
// angle; shell wall thickness; draft angle; face offset) the feature, the page's field and the
// value in the part's units; nothing for other failures or kinds; and the message with it.
#include "document/failure_advice.h"

#include <gtest/gtest.h>

#include "cad_core/vec_checks.h"

namespace cad {
namespace {

FeatureDef draft(double angle) {
    Draft d;
    d.angle = angle;
    return d;
}

FeatureDef move_face(double offset) {
    MoveFace m;
    m.offset = offset;
    return m;
}

constexpr std::string_view kFilletFailed = "operation failed: fillet failed: radius infeasible for the selected edges";

TEST(InfeasibleSizeAdvice, EachKindNamesItsFieldAndValue) {
    struct Case {
        FeatureDef def;
        std::string_view message;
        UnitSystem units;
        std::optional<std::string> advice;
    };
    const Case cases[] = {
        {Fillet{.radius = 1e6}, kFilletFailed, UnitSystem::Millimeters,
         "Fillet1's Radius of 1000000 mm is too large for the selected edges: enter a smaller Radius."},
        {Fillet{.radius = 2, .end_radius = 9},
         "operation failed: variable fillet failed: radius law infeasible for the selected edges",
         UnitSystem::Millimeters,
         "Fillet1's Radius of 9 mm is too large for the selected edges: enter a smaller Radius."},
        {Fillet{.radius = 2, .per_edge_radii = std::vector<double>{3, 12.5}},
         "operation failed: fillet radius 12.5 exceeds the shape's bounding diagonal (10.000); infeasible",
         UnitSystem::Millimeters,
         "Fillet1's Radius of 12.5 mm is too large for the selected edges: enter a smaller Radius."},
        {Fillet{.radius = 25.4}, kFilletFailed, UnitSystem::Inches,
         "Fillet1's Radius of 1 in is too large for the selected edges: enter a smaller Radius."},
        {Chamfer{.distance = 4}, "operation failed: chamfer failed: distance infeasible for the selected edges",
         UnitSystem::Millimeters,
         "Fillet1's Distance of 4 mm is too large for the selected edges: enter a smaller Distance."},
        {Chamfer{.distance = 4, .angle = 45 * kDegToRad},
         "operation failed: chamfer failed: distance/angle infeasible for the selected edges", UnitSystem::Millimeters,
         "Fillet1's Distance of 4 mm at 45\u00b0 is too large for the selected edges: enter a smaller Distance."},
        {Shell{.thickness = 30},
         "operation failed: shell thickness 30 is infeasible for this body (smallest bounding-box extent 40.000)",
         UnitSystem::Millimeters,
         "Fillet1's Wall thickness of 30 mm is too large for this body: enter a smaller Wall thickness."},
        {draft(80 * kDegToRad),
         "operation failed: draft failed on face 2: not planar/cylindrical/conical, or the taper is infeasible",
         UnitSystem::Millimeters,
         "Fillet1's Angle of 80\u00b0 is too large for the selected faces: enter a smaller Angle."},
        {move_face(-50),
         "operation failed: offset surface distance -50 is infeasible: result would self-intersect or leave the valid "
         "model range",
         UnitSystem::Millimeters,
         "Fillet1's Offset of -50 mm is too large for the body around the face: enter a smaller Offset."},
        // Not a size the kernel found infeasible, or a kind without one: nothing is added.
        {Fillet{.radius = 5}, "reference could not be resolved", UnitSystem::Millimeters, std::nullopt},
        {ExtrudeBoss{}, "operation failed: infeasible", UnitSystem::Millimeters, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(infeasible_size_advice("Fillet1", c.def, c.message, c.units), c.advice) << c.message;
    EXPECT_EQ(infeasible_size_advice("", Fillet{.radius = 7}, kFilletFailed, UnitSystem::Millimeters),
              "The Radius of 7 mm is too large for the selected edges: enter a smaller Radius.")
        << "a page not yet named";
}

TEST(InfeasibleSizeAdvice, TheMessageKeepsItsWordsAndGainsTheSentence) {
    EXPECT_EQ(with_failure_advice(std::string(kFilletFailed), "Fillet2", Fillet{.radius = 8}, UnitSystem::Millimeters),
              std::string(kFilletFailed) +
                  ". Fillet2's Radius of 8 mm is too large for the selected edges: enter a smaller Radius.");
    EXPECT_EQ(with_failure_advice("no target body", "Fillet2", Fillet{.radius = 8}, UnitSystem::Millimeters),
              "no target body");
}

}  // namespace
}  // namespace cad
