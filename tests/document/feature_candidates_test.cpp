// What the feature page's reference rows offer and say:
// - the sketch pattern's sources: only extrudes, cuts, revolves and holes before the pattern,
//   neither suppressed nor below the rollback bar;
// - the texts of Combine's tools and Split's plane in the display unit.
#include "document/feature_candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/history.h"

namespace cad {
namespace {

// Keeps just the names, in the order the candidates came, so the comparisons below check the order
// of the offer as well as its content.
std::vector<std::string> names(const std::vector<FeatureCandidate>& candidates) {
    std::vector<std::string> out;
    for (const auto& c : candidates) out.push_back(c.name);
    return out;
}

// The part mixes each reason for leaving a feature out: a suppressed extrude, a fillet, which is
// no source kind, and an extrude that stands after the pattern.
TEST(FeatureCandidates, SketchPatternSourcesStandBeforeThePatternAndAreBuilt) {
    Document part;
    insert_feature_node(part, "Boss", ExtrudeBoss{});
    const FeatureId suppressed = insert_feature_node(part, "Suppressed", ExtrudeBoss{});
    insert_feature_node(part, "Fillet", Fillet{});
    insert_feature_node(part, "Cut", ExtrudeCut{});
    insert_feature_node(part, "Revolve", Revolve{});
    const FeatureId pattern = insert_feature_node(part, "Pattern", SketchPattern{});
    insert_feature_node(part, "Later", ExtrudeBoss{});
    // Inserting returns the id alone, so the flag is set on the stored node found by that id.
    for (FeatureNode& n : part.features)
        if (n.id == suppressed) n.suppressed = true;
    EXPECT_EQ(names(sketch_pattern_sources(part, pattern)), (std::vector<std::string>{"Boss", "Cut", "Revolve"}));
    // Counted from zero, Boss, Suppressed, Fillet and Cut are nodes 0 to 3 and Revolve is node 4.
    // An index of 4 therefore builds the first four and drops Revolve from the offer. The pattern
    // itself is now below the bar too, yet its sources are still listed.
    part.rollback_index = 4;  // the bar above the revolve
    EXPECT_EQ(names(sketch_pattern_sources(part, pattern)), (std::vector<std::string>{"Boss", "Cut"}));
}

TEST(FeatureCandidates, TextsOfToolsAndSplitPlanes) {
    EXPECT_EQ(combine_tools_text({}), "(none)");
    const std::vector<std::string> tools{"Body 2", "Body 3"};
    EXPECT_EQ(combine_tools_text(tools), "Body 2, Body 3");

    const PlaneRef top = plane_ref::Reference{RefPlane::XY};
    // Offsets are held in millimeters and shown with three decimals: 25.4 reads as 1.000 in and
    // -30 as -3.000 cm, keeping its sign.
    const std::pair<PlaneRef, std::pair<UnitSystem, std::string_view>> cases[] = {
        {top, {UnitSystem::Millimeters, "XY"}},
        {plane_ref::Reference{RefPlane::XZ}, {UnitSystem::Inches, "XZ"}},
        {plane_ref::Face{GeometryRef{}}, {UnitSystem::Millimeters, "(face)"}},
        {plane_ref::Offset{top, 12.5}, {UnitSystem::Millimeters, "Offset 12.500 mm"}},
        {plane_ref::Offset{top, 25.4}, {UnitSystem::Inches, "Offset 1.000 in"}},
        {plane_ref::Offset{top, -30}, {UnitSystem::Centimeters, "Offset -3.000 cm"}},
        {plane_ref::AtAngle{top, LineRef(line_ref::ReferenceAxis{FeatureId{}}), 30},
         {UnitSystem::Millimeters, "At 30 degrees to its base plane, about an edge or axis."}},
        {plane_ref::Datum{FeatureId{}}, {UnitSystem::Millimeters, "On another datum plane, following its edits."}},
    };
    for (const auto& [plane, expected] : cases) EXPECT_EQ(split_plane_text(plane, expected.first), expected.second);
}

}  // namespace
}  // namespace cad
