// Dimension texts: number formatting with precision and whole-number rules (never "-0"), the
// shown value, tolerance lines of every kind including fits, applying a fit to single and set
// dimensions with its refusals, and the placement of value and tolerance texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "drawing/dimension_text.h"
#include "support/dimension_value_texts.h"

namespace cad {
namespace {

namespace dk = dimension_kind;
namespace dt = dimension_tolerance;
namespace de = drawing_entity;

// The kind's references stay at their defaults. That is enough for formatting, which receives the
// measured value as an argument.
Dimension linear(std::uint8_t precision = 0, bool whole = false) {
    Dimension d;
    d.kind = dk::Linear{};
    d.precision = precision;
    d.whole_number = whole;
    return d;
}

TEST(DimensionText, Numbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::uint8_t precision;
        bool whole;
        const char* text;
    };
    // Precision 0 does not mean zero decimals: 12.5 stays "12.5" and 12.004 becomes "12", so small
    // remainders and trailing zeros are dropped. A precision above 0 prints exactly that many
    // decimals. Rounding to integers needs the separate whole-number flag. -3.25 with one decimal
    // is an exact tie in binary and goes to the even digit, giving "-3.2".
    const Case cases[] = {
        {12.5, 0, false, "12.5"},     {12, 0, false, "12"},        {12.004, 0, false, "12"},
        {12.6, 0, true, "13"},        {12.5, 3, false, "12.500"},  {-0.001, 0, false, "0"},
        {12.3456, 2, false, "12.35"}, {-0.0001, 2, false, "0.00"}, {nan, 0, false, ""},
        {-3.25, 1, false, "-3.2"},    {100, 0, false, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_dimension_number(linear(c.precision, c.whole), c.value), c.text);
    // Rounding leaves a negative zero here, whose sign must not reach the drawing.
    EXPECT_EQ(format_fixed_decimals(-0.004, 2), "0.00");
    EXPECT_EQ(format_fixed_decimals(std::numeric_limits<double>::infinity(), 2), "");
    EXPECT_FALSE(displayed_dimension_value(linear(), nan));
    // The displayed value is the number that the text shows, not the measured one, so the 0.004 is
    // gone here too.
    EXPECT_EQ(*displayed_dimension_value(linear(), 12.004), 12);
    Dimension radial;
    radial.kind = dk::Radial{};
    // A radius has no displayed value although it has a text. Callers have to test the optional
    // before using it.
    EXPECT_FALSE(displayed_dimension_value(radial, 5));
    EXPECT_EQ(dimension_value_text(radial, 5), "R5");
    Dimension diameter;
    diameter.kind = dk::Diameter{};
    EXPECT_EQ(dimension_value_text(diameter, 10.25), "Ø10.25");
    Dimension angle;
    angle.kind = dk::Angular{};
    EXPECT_EQ(dimension_value_text(angle, 90), "90°");
}

TEST(DimensionText, ToleranceTexts) {
    using V = std::vector<std::string>;
    EXPECT_EQ(tolerance_texts(dt::None{}, 10, 0), V{});
    // The sign of a symmetric tolerance is ignored, since ± already covers both directions.
    EXPECT_EQ(tolerance_texts(dt::Symmetric{-0.05}, 10, 0), V{"±0.05"});
    EXPECT_EQ(tolerance_texts(dt::Symmetric{0.05}, 10, 3), V{"±0.050"});
    EXPECT_EQ(tolerance_texts(dt::Bilateral{0.02, -0.01}, 10, 3), V{"+0.020/-0.010"});
    EXPECT_EQ(tolerance_texts(dt::Bilateral{0, -0.01}, 10, 0), V{"+0/-0.01"});
    // In a bilateral text the sign marks the side, so a zero keeps it as "+0" or "-0". This
    // differs from measured values, where "-0" is suppressed.
    EXPECT_EQ(tolerance_texts(dt::Bilateral{0.1, -0.0}, 10, 0), V{"+0.1/-0"});
    // Limits are printed as given and are not added to the nominal 10. The upper one comes first.
    EXPECT_EQ(tolerance_texts(dt::Limit{10.02, 9.98}, 10, 0), (V{"10.02", "9.98"}));
    // The nominal 10 is the top of the ISO range above 6 up to 10, where grade 7 is 0.015 wide.
    // The next range would give 0.018.
    EXPECT_EQ(tolerance_texts(dt::Fit{"H7"}, 10, 0), (V{"+0.015", "0"}));
    // A deviation of zero is written as a bare "0", without sign or decimals, whatever the
    // precision.
    EXPECT_EQ(tolerance_texts(dt::Fit{"H7"}, 10, 4), (V{"+0.0150", "0"}));
    // Grade 7 at 25 is 0.021 wide. JS splits it evenly, so a fourth decimal is needed to show
    // 0.0105 without loss.
    EXPECT_EQ(tolerance_texts(dt::Fit{"JS7"}, 25, 0), (V{"+0.0105", "-0.0105"}));
    // Fit deviations keep three decimals at precision 0, so "-0.020" is not shortened to "-0.02"
    // as other numbers would be.
    EXPECT_EQ(tolerance_texts(dt::Fit{"g6"}, 25, 0), (V{"-0.007", "-0.020"}));
    // Deviations depend on the size, so without a nominal value there is nothing to write.
    EXPECT_EQ(tolerance_texts(dt::Fit{"H7"}, std::nullopt, 0), V{});
    EXPECT_EQ(tolerance_texts(dt::Fit{"Js7"}, 10, 0), V{});
}

// The gaps between neighbouring points are 10, 15 and 15, so a chained step and a distance from
// the origin give different nominal sizes.
std::vector<DrawingView> strip_view() {
    DrawingView v;
    v.id = 1;
    ViewEdge e;
    e.points = {{0, 0}, {10, 0}, {25, 0}, {40, 0}};
    v.edges = {e};
    return {v};
}

TEST(DimensionText, ApplyIsoFit) {
    const auto views = strip_view();
    Dimension single = linear();
    single.kind = dk::Horizontal{{1, 0, 0}, {1, 0, 2}};
    auto fits = apply_iso_fit(single, "  h7 ", views);
    ASSERT_TRUE(fits) << fits.error();
    ASSERT_EQ(fits->size(), 1u);
    // Lower case h puts the tolerance below the nominal: 0.021 at size 25. Upper case H would put
    // it above, so the letter's case must survive the trimming.
    EXPECT_NEAR(fits->front().lower_mm, -0.021, 1e-12);
    // The class is stored without the blanks that surrounded it.
    EXPECT_EQ(single.tolerance, DimensionTolerance(dt::Fit{"h7"}));

    Dimension chained = linear();
    chained.kind = dk::Chained{{1, 0, 0}, {{1, 0, 1}, {1, 0, 2}, {1, 0, 3}}, BaselineAxis::Horizontal};
    fits = apply_iso_fit(chained, "H7", views);
    ASSERT_TRUE(fits);
    ASSERT_EQ(fits->size(), 3u);
    // A chained dimension is fitted link by link. The second nominal is 25 - 10 = 15, not the 25
    // from the origin.
    EXPECT_EQ(fits->at(1).nominal_mm, 15);
    // One tolerance is stored for the whole dimension, while the deviations are returned
    // separately for each link.
    EXPECT_EQ(chained.tolerance, DimensionTolerance(dt::Fit{"H7"}));

    Dimension refused = linear();
    refused.kind = dk::Horizontal{{1, 0, 0}, {1, 0, 2}};
    refused.tolerance = dt::Symmetric{0.1};
    EXPECT_EQ(apply_iso_fit(refused, "Js7", views).error(),
              "ISO fit Js7 is not an ISO 286 tolerance class such as H7, g6 or JS7");
    // A refused class leaves the dimension as it was, so the caller has nothing to roll back.
    EXPECT_EQ(refused.tolerance, DimensionTolerance(dt::Symmetric{0.1}));
    Dimension far = refused;
    far.kind = dk::Horizontal{{1, 0, 0}, {1, 0, 9}};
    // The point is looked up while measuring, and that error is passed on unchanged.
    EXPECT_EQ(apply_iso_fit(far, "H7", views).error(), "dimension: view 1 edge 0 has no point 9");
    Dimension radial = linear();
    radial.kind = dk::Radial{};
    EXPECT_EQ(apply_iso_fit(radial, "H7", views).error(),
              "ISO fit: a radius is not a size a fit applies to; dimension the diameter");
    Dimension angle = linear();
    angle.kind = dk::Angular{};
    EXPECT_EQ(apply_iso_fit(angle, "H7", views).error(), "ISO fit: an angle is not a size a fit applies to");
    const double values[] = {10, 20};
    // When values are handed in directly, an angle is refused for having no measured value, even
    // though two numbers were given. The message differs from the one apply_iso_fit gives for the
    // same kind.
    EXPECT_EQ(iso_fit_for_values(values, angle, "H7").error(), "ISO fit: the dimension has no measured value");
    EXPECT_EQ(iso_fit_for_values(values, linear(), "H7")->size(), 2u);
}

// Unlike a filter, std::get throws for any other entity type, so this also checks that the
// placement code emits nothing but texts.
std::vector<de::Text> texts_of(const std::vector<DrawingEntity>& entities) {
    std::vector<de::Text> out;
    for (const auto& e : entities) out.push_back(std::get<de::Text>(e));
    return out;
}

TEST(DimensionText, Placement) {
    const TextPlacement along_x{TextPlacement::Kind::Along, {1, 0}};
    std::vector<DrawingEntity> out;
    dimension_text_entities(out, {50, 20}, "120", 120, dt::None{}, 0, 1, along_x);
    auto t = texts_of(out);
    ASSERT_EQ(t.size(), 1u);
    // "120" is 3 × 1.625 = 4.875 wide, so it starts 2.4375 left of 50. Its lower edge is 0.9 above
    // the line.
    EXPECT_EQ(t[0].position, (Point2{47.5625, 20.9}));
    EXPECT_EQ(t[0].height, 2.5);
    EXPECT_EQ(t[0].role, TextRole::Auto);
    // Leftward lines keep the text above; steep lines centre it; a zero direction acts as (1, 0).
    EXPECT_EQ(dimension_text_corner({50, 20}, 3, 1, {TextPlacement::Kind::Along, {-2, 0}}), (Point2{47.5625, 20.9}));
    EXPECT_EQ(dimension_text_corner({50, 20}, 4, 1, {TextPlacement::Kind::Along, {0, 1}}), (Point2{46.75, 18.75}));
    EXPECT_EQ(dimension_text_corner({50, 20}, 4, 1, {TextPlacement::Kind::Along, {0, 0}}), (Point2{46.75, 20.9}));
    // At scale 2 the distances halve: four characters take 3.25 instead of 6.5, and the gap is
    // 0.45 instead of 0.9.
    EXPECT_EQ(dimension_text_corner({50, 20}, 4, 2, {TextPlacement::Kind::Centered, {}}), (Point2{48.375, 20.45}));
    EXPECT_EQ(dimension_text_corner({50, 20}, 4, 1, {TextPlacement::Kind::LeftAligned, {}}), (Point2{50, 20.9}));

    // Two limit lines stack above the value, the last lowest.
    out.clear();
    dimension_text_entities(out, {0, 0}, "10", 10, dt::Limit{10.02, 9.98}, 0, 2,
                            {TextPlacement::Kind::LeftAligned, {}});
    t = texts_of(out);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].value, "10.02");
    // The lowest limit line sits 2.75 / 2 above the value and the next one another 1.9 / 2 higher,
    // which gives 1.825 and 2.775.
    EXPECT_NEAR(t[1].position.y, 0.45 + (2.75 + 1.9) / 2, 1e-12);
    EXPECT_NEAR(t[2].position.y, 0.45 + 2.75 / 2, 1e-12);
    // Tolerance texts are 0.7 of the value's 2.5. The scale of 2 shrinks distances, not the stored
    // height.
    EXPECT_EQ(t[2].height, 1.75);

    // A fit writes its designation after the value and the deviations to the right of both.
    out.clear();
    dimension_text_entities(out, {0, 0}, "25", 25, dt::Fit{" H7 "}, 0, 1, {TextPlacement::Kind::LeftAligned, {}});
    t = texts_of(out);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].value, "25 H7");
    EXPECT_EQ(t[1].value, "+0.021");
    // "25 H7" has five characters, 8.125 wide, and the deviations start 0.5 after it.
    EXPECT_NEAR(t[1].position.x, 5 * 1.625 + 0.5, 1e-12);
    // The upper deviation is raised by 1.35 and the lower one dropped by 0.6, so the pair stands
    // around the value's line.
    EXPECT_NEAR(t[1].position.y, 0.9 + 1.35, 1e-12);
    EXPECT_EQ(t[2].value, "0");
    EXPECT_NEAR(t[2].position.y, 0.9 - 0.6, 1e-12);
    // An unknown class still shows the value and designation, without deviations.
    out.clear();
    dimension_text_entities(out, {0, 0}, "25", 25, dt::Fit{"Q7"}, 0, 1, {TextPlacement::Kind::LeftAligned, {}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<de::Text>(out[0]).value, "25 Q7");
}

TEST(DimensionText, PaperScaleAndLists) {
    DrawingSheetPage page;
    page.pdf_options.scale = 2;
    EXPECT_EQ(effective_paper_scale(page), 2);
    page.pdf_options.scale = 0;
    EXPECT_EQ(effective_paper_scale(page), 1);
    page.pdf_options.scale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(effective_paper_scale(page), 1);
    // Distances are divided by the scale, so zero, an infinity or a negative number could not give
    // a usable layout. Such scales are treated as 1, and negative zero counts as zero.
    for (const double unusable : {-1.0, std::numeric_limits<double>::infinity(), -0.0})
        EXPECT_EQ(require_paper_scale(unusable), 1) << unusable;
    EXPECT_EQ(require_paper_scale(0.5), 0.5);
    const double values[] = {12.004, 3.5};
    EXPECT_EQ(value_texts(linear(), values), (std::vector<std::string>{"12", "3.5"}));
    // A given origin value becomes the first entry, formatted like the rest. This is how an
    // ordinate dimension gets its "0.00" label; without it the list has one text for each value.
    EXPECT_EQ(formatted_values(linear(2), 0.0, values), (std::vector<std::string>{"0.00", "12.00", "3.50"}));
    EXPECT_EQ(formatted_values(linear(), std::nullopt, values).size(), 2u);
}

}  // namespace
}  // namespace cad
