// The pen table and the layer services built on it.

#include "drawing/drawing_pens.h"
#include "support/drawing_layer_ink.h"
#include "support/entity_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cad {
namespace {

using test::entity_segments;

// The lookup folds ASCII letters to upper case and then needs the whole name to match. "hidden"
// finds a pen, while a space at either end or a missing last letter finds none, so callers must
// handle an empty result.
TEST(DrawingPens, PensAreFoundByUpperCasedNameOnly) {
    struct Case {
        std::string name;
        std::optional<LayerPen> pen;
    };
    const std::vector<Case> cases{
        {"VISIBLE", LayerPen{0.5, LineType::Continuous, InkRole::Dark}},
        {"hidden", LayerPen{0.25, LineType::Dashed, InkRole::Dark}},
        {"Cutting_Plane", LayerPen{0.25, LineType::Phantom, InkRole::Dark}},
        {"cutting_plane_ends", LayerPen{0.5, LineType::Continuous, InkRole::Dark}},
        {"bend", LayerPen{0.18, LineType::Bendline, InkRole::Medium}},
        {"gd&t", LayerPen{0.18, LineType::Continuous, InkRole::Medium}},
        {"CENTER_MARKS", LayerPen{0.18, LineType::Center, InkRole::Light}},
        {"HIDDEN ", std::nullopt},
        {" HIDDEN", std::nullopt},
        {"", std::nullopt},
        {"BREAK_LINE", std::nullopt},
        {"VIEW_LABELS", std::nullopt},
        {"AUXILIARY_ARROW", std::nullopt},
        {"VISIBL", std::nullopt},
        {"v\xC3\xADsible", std::nullopt},  // a non-ASCII letter is not folded
    };
    // The quotes in the message make the empty name and the stray spaces visible when a case
    // fails.
    for (const Case& c : cases) EXPECT_EQ(layer_pen(c.name), c.pen) << '"' << c.name << '"';
}

// A layer counts as solid medium only if its pen has both Medium ink and a Continuous line: BEND
// has Medium ink but fails on its Bendline type, and VISIBLE fails on its Dark ink.
TEST(DrawingPens, InkAndFilledArrowheadsFollowThePen) {
    EXPECT_EQ(layer_ink("BOM"), InkRole::Dark);
    EXPECT_EQ(layer_ink("centerlines"), InkRole::Light);
    EXPECT_EQ(layer_ink("notes"), InkRole::Medium);
    for (const char* solid : {"DIMENSIONS", "NOTES", "SECTION_HATCH", "detail_callout"})
        EXPECT_TRUE(is_solid_medium_ink_layer(solid)) << solid;
    for (const char* other : {"BEND", "CENTERLINES", "VISIBLE", "BREAK_LINE", ""})
        EXPECT_FALSE(is_solid_medium_ink_layer(other)) << other;
    // Colour channels are fractions of 1, so they are scaled by 255 before the comparison, which
    // allows for rounding.
    const auto medium = ink_colour(InkRole::Medium);
    EXPECT_DOUBLE_EQ(medium[0] * 255, 53);
    EXPECT_DOUBLE_EQ(medium[2] * 255, 71);
    EXPECT_EQ(line_type_name(LineType::Bendline), "BENDLINE");
}

TEST(DrawingPens, EachLineTypeHasItsDashPattern) {
    const std::vector<std::pair<LineType, std::vector<double>>> cases{
        {LineType::Continuous, {}},
        {LineType::Dashed, {3.0, 1.5}},
        {LineType::Center, {8.0, 2.0, 1.0, 2.0}},
        {LineType::Phantom, {18.0, 1.5, 3.0, 1.5}},
        {LineType::Bendline, {6.0, 2.0, 1.0, 2.0}},
    };
    for (const auto& [type, pattern] : cases) {
        const auto got = line_type_dash_pattern(type);
        // The pattern is copied into a vector so that it compares with the expected list element
        // by element.
        EXPECT_EQ(std::vector<double>(got.begin(), got.end()), pattern) << line_type_name(type);
    }
}

// Only Auto consults the layer, ignoring case and falling back to Note for an empty name; an
// explicit role wins even on DIMENSIONS.
TEST(DrawingPens, AutoTextsTakeTheirRoleFromTheLayer) {
    EXPECT_EQ(effective_text_role(TextRole::Auto, "balloons"), TextRole::Dimension);
    EXPECT_EQ(effective_text_role(TextRole::Auto, "View_Labels"), TextRole::Label);
    EXPECT_EQ(effective_text_role(TextRole::Auto, ""), TextRole::Note);
    EXPECT_EQ(effective_text_role(TextRole::Note, "DIMENSIONS"), TextRole::Note);
}

// Unlike the pen lookup, this search does not fold case, so "visible" cannot stand in for
// "VISIBLE".
TEST(DrawingPens, EnsuredLayersMatchCaseExactlyAndAreAppendedOnce) {
    DrawingSheet sheet;
    sheet.layers.push_back({"visible", {}});
    // The returned reference is used at once, because a later append to the layers vector may
    // reallocate it and leave the reference dangling.
    ensure_sheet_layer(sheet, "VISIBLE").entities.push_back(drawing_entity::Line{});
    ensure_sheet_layer(sheet, "VISIBLE");
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "VISIBLE");
    EXPECT_EQ(sheet.layers[1].entities.size(), 1u);
    EXPECT_TRUE(sheet.layers[0].entities.empty());
}

TEST(DrawingPens, EntitySegments) {
    using Segments = std::vector<std::pair<Point2, Point2>>;
    drawing_entity::Polyline triangle{{{0, 0}, {10, 0}, {10, 5}}, true, std::nullopt, {}};
    EXPECT_EQ(entity_segments(triangle), (Segments{{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 0}}}));
    triangle.closed = false;
    EXPECT_EQ(entity_segments(triangle)->size(), 2u);
    // With two points the closing segment would only retrace the first, so closing adds nothing
    // below three points.
    const drawing_entity::Polyline two{{{0, 0}, {1, 1}}, true, std::nullopt, {}};
    EXPECT_EQ(entity_segments(two), (Segments{{{0, 0}, {1, 1}}}));
    // A single point gives an empty list, which differs from the missing result for circles and
    // texts below.
    EXPECT_EQ(entity_segments(drawing_entity::Polyline{{{3, 3}}, true, std::nullopt, {}}), Segments{});
    EXPECT_EQ(entity_segments(drawing_entity::Line{{1, 2}, {3, 4}}), (Segments{{{1, 2}, {3, 4}}}));
    EXPECT_FALSE(entity_segments(drawing_entity::Circle{{0, 0}, 1}));
    EXPECT_FALSE(entity_segments(drawing_entity::Text{}));
}

}  // namespace
}  // namespace cad
