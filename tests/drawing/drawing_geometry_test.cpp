// Sheet geometry helpers: entity boxes (arcs as whole circles, texts by the width estimate in
// characters, NaN giving way, infinities refused), text roles by layer, polyline loops split and
// joined, layer lookup by exact name, the loose max corner and the strict content bounds with
// their refusals, rectangles, arrows and the trimmed-or-default text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "support/special_values.h"
#include "support/text_box.h"

namespace cad {
namespace {

namespace e = drawing_entity;
using cad::test::kInf;
using cad::test::kNaN;

// The role is left at Auto, so a text from here gets its effective role from the layer unless a
// test sets one. Rotation is in radians.
e::Text text_at(Point2 p, std::string value, double height, double rotation = 0) {
    return e::Text{p, std::move(value), height, rotation, TextRole::Auto};
}

// Text size is divided by the scale: "ABCD" at height 2.5 is 4 * 2.5 * 0.65 = 6.5 wide at scale 1
// and 3.25 by 1.25 at scale 2.
TEST(DrawingGeometry, EntityBounds) {
    struct Case {
        const char* what;
        DrawingEntity entity;
        double scale;
        std::optional<SheetBox> expected;
    };
    // A NaN coordinate loses to the other point's value, so the line from (0, NaN) to (1, 2) has 2
    // as both its lowest and highest y. With a NaN radius no usable value remains, and the box is
    // absent. The text turned by 1.0 radian still gets its unturned box, 1 + 2 * 0.65 = 2.3 on the
    // right.
    const Case cases[] = {
        {"quarter arc boxed as its circle", e::Arc{{10, 10}, 5, 0, std::numbers::pi / 2, false}, 1,
         SheetBox{{5, 5}, {15, 15}}},
        {"circle", e::Circle{{0, 0}, 2}, 1, SheetBox{{-2, -2}, {2, 2}}},
        {"text at scale 1", text_at({0, 0}, "ABCD", 2.5), 1, SheetBox{{0, 0}, {6.5, 2.5}}},
        {"text at scale 2", text_at({0, 0}, "ABCD", 2.5), 2, SheetBox{{0, 0}, {3.25, 1.25}}},
        {"rotation not applied", text_at({1, 1}, "AB", 1, 1.0), 1, SheetBox{{1, 1}, {2.3, 2}}},
        {"NaN gives way", e::Line{{0, kNaN}, {1, 2}}, 1, SheetBox{{0, 2}, {1, 2}}},
        {"infinite coordinate", e::Line{{0, 0}, {kInf, 2}}, 1, std::nullopt},
        {"NaN radius", e::Circle{{0, 0}, kNaN}, 1, std::nullopt},
        {"empty polyline", e::Polyline{}, 1, std::nullopt},
        {"polyline", e::Polyline{{{3, -1}, {-2, 4}, {0, 0}}, false, std::nullopt, {}}, 1, SheetBox{{-2, -1}, {3, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(entity_bounds(c.entity, c.scale), c.expected) << c.what;

    // Characters, not bytes: three two-byte letters are as wide as three ASCII ones.
    EXPECT_EQ(estimate_text_width(1, "\xC3\xA9\xC3\xA9\xC3\xA9", 2), estimate_text_width(1, "eee", 2));
    // Counting bytes would give six characters and 7.8 instead of 3.9.
    EXPECT_DOUBLE_EQ(text_run_width("\xC3\xA9\xC3\xA9\xC3\xA9", 2), 3 * 2 * 0.65);
}

TEST(DrawingGeometry, TextBoxScalesTheAnchorAndTurns) {
    // Here the scale multiplies the anchor and leaves the text size alone, unlike entity_bounds,
    // which divides the size: (10, 20) moves to (20, 40), and the box adds 2 * 2 * 0.65 = 2.6
    // across and 2 up.
    const SheetBox flat = text_box(text_at({10, 20}, "AB", 2), 2);
    EXPECT_EQ(flat, (SheetBox{{20, 40}, {22.6, 42}}));
    // A quarter turn about the anchor sends the 2.6 width up the y axis and the height of 2
    // towards negative x. The sine and cosine of a rounded pi / 2 are not exact, hence the
    // tolerances.
    const SheetBox turned = text_box(text_at({0, 0}, "AB", 2, std::numbers::pi / 2), 1);
    EXPECT_NEAR(turned.min.x, -2, 1e-12);
    EXPECT_NEAR(turned.max.x, 0, 1e-12);
    EXPECT_NEAR(turned.min.y, 0, 1e-12);
    EXPECT_NEAR(turned.max.y, 2.6, 1e-12);
}

TEST(DrawingGeometry, EffectiveTextRole) {
    struct Case {
        TextRole role;
        const char* layer;
        TextRole expected;
    };
    // An explicit role beats the layer name, even on a layer that implies another one. Auto falls
    // back to Note when the name gives no hint, as with the empty name.
    const Case cases[] = {
        {TextRole::Auto, "view_labels", TextRole::Label},
        {TextRole::Note, "view_labels", TextRole::Note},
        {TextRole::Auto, "Balloons", TextRole::Dimension},
        {TextRole::Auto, "DIMENSIONS", TextRole::Dimension},
        {TextRole::Auto, "hole_callouts", TextRole::Dimension},
        {TextRole::Auto, "NOTES", TextRole::Note},
        {TextRole::Auto, "", TextRole::Note},
        {TextRole::Label, "DIMENSIONS", TextRole::Label},
    };
    for (const Case& c : cases) {
        e::Text t = text_at({0, 0}, "x", 1);
        t.role = c.role;
        EXPECT_EQ(effective_text_role(t, c.layer), c.expected) << c.layer;
    }
}

TEST(DrawingGeometry, PolylineLoopsSplitAndJoin) {
    e::Polyline six;
    for (int i = 0; i < 6; ++i) six.points.push_back({double(i), 0});
    // A loop start is an index into the points, and the first loop's start at 0 is implied. Of
    // these cuts only 3 counts: 9 lies past the six points and 0 would cut nothing off.
    six.loop_starts = {3, 9, 0};
    auto loops = polyline_loops(six);
    ASSERT_EQ(loops.size(), 2u);
    // The loops are views into the polyline's own points, not copies, so they hold only while that
    // vector lives and is not reallocated.
    EXPECT_EQ(loops[0].data(), six.points.data());
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_EQ(loops[1].data(), six.points.data() + 3);
    EXPECT_EQ(loops[1].size(), 3u);

    six.loop_starts = {4, 2};  // a cut before the one before it gives no loop
    loops = polyline_loops(six);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 4u);
    // The second loop starts at point 2 although the first already ran through point 3, so
    // out-of-order cuts make loops that share points.
    EXPECT_EQ(loops[1].data(), six.points.data() + 2);
    EXPECT_TRUE(polyline_loops(e::Polyline{}).empty());

    const std::vector<std::vector<Point2>> parts = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                    {{0.2, 0.2}, {0.4, 0.2}, {0.3, 0.4}}};
    const e::Polyline joined = polyline_from_loops(parts, FaceTone::Hole);
    EXPECT_EQ(joined.points.size(), 7u);
    // Only starts after the first are stored: loops of 4 and 3 points give the single entry 4,
    // which lets polyline_loops recover both parts.
    EXPECT_EQ(joined.loop_starts, (std::vector<std::uint64_t>{4}));
    EXPECT_TRUE(joined.closed);
    EXPECT_EQ(joined.fill, FaceTone::Hole);
    loops = polyline_loops(joined);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(std::vector<Point2>(loops[1].begin(), loops[1].end()), parts[1]);
}

TEST(DrawingGeometry, LayerLookupIsExact) {
    DrawingSheet sheet;
    sheet.layers.push_back(Layer{"bom", {}});
    // A missing name appends a layer. The reference points into the sheet's layer vector, so it
    // must be used before another append can move the layers.
    Layer& bom = sheet_layer_mut(sheet, "BOM");
    push_entity(bom, e::Circle{{0, 0}, 1});
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "BOM");
    EXPECT_EQ(sheet.layers[1].entities.size(), 1u);
    // Comparing addresses shows that the stored layer itself comes back, so edits through the
    // reference reach the sheet.
    EXPECT_EQ(&sheet_layer_mut(sheet, "bom"), &sheet.layers[0]);
    EXPECT_EQ(sheet.layers.size(), 2u);
}

TEST(DrawingGeometry, MaxCornerIsLoose) {
    // Only the anchor of a text counts here, however long the text is.
    EXPECT_EQ(sheet_max_corner({Layer{"N", {text_at({50, 40}, "a long text indeed", 5)}}}), (Point2{50, 40}));
    EXPECT_EQ(
        sheet_max_corner({Layer{"A", {e::Arc{{0, 0}, 5, 0, 1, false}}}, Layer{"B", {e::Line{{1, kNaN}, {-3, 2}}}}}),
        (Point2{5, 5}));
    // A zero radius is accepted here, while sheet_content_bounds refuses it. Only a sheet with no
    // usable point at all gives no corner.
    EXPECT_EQ(sheet_max_corner({Layer{"C", {e::Circle{{0, 0}, 0}}}}), (Point2{0, 0}));
    EXPECT_EQ(sheet_max_corner({Layer{"E", {e::Polyline{}}}, Layer{"F", {}}}), std::nullopt);
    EXPECT_EQ(sheet_max_corner({}), std::nullopt);
}

TEST(DrawingGeometry, ContentBoundsAreStrict) {
    auto bounds = [](DrawingEntity entity) { return sheet_content_bounds({Layer{"L", {std::move(entity)}}}); };
    EXPECT_EQ(*bounds(e::Arc{{0, 0}, 5, 0, std::numbers::pi / 2, false}), (SheetBox{{-5, -5}, {5, 5}}));
    // A sheet without layers gets a unit box instead of an error, where sheet_max_corner gives
    // nothing.
    EXPECT_EQ(*sheet_content_bounds({}), (SheetBox{{0, 0}, {1, 1}}));
    // A full height per character, wider than the estimate.
    EXPECT_EQ(*bounds(text_at({1, 2}, "AB", 3)), (SheetBox{{1, 2}, {7, 5}}));

    struct Refusal {
        DrawingEntity entity;
        const char* message;
    };
    // A bad radius has its own message, while an infinite centre falls under the general
    // finiteness message.
    const Refusal refusals[] = {
        {e::Circle{{0, 0}, 0}, "engineering sheet: circle radius is invalid"},
        {e::Arc{{0, 0}, kNaN, 0, 1, false}, "engineering sheet: arc radius is invalid"},
        {e::Polyline{{{1, 1}}, false, std::nullopt, {}}, "engineering sheet: polyline needs at least two points"},
        {text_at({0, 0}, "x", 0), "engineering sheet: text is invalid"},
        {text_at({0, 0}, "x", 1, kInf), "engineering sheet: text is invalid"},
        {e::Line{{0, 0}, {kNaN, 1}}, "engineering sheet: drawing geometry is not finite"},
        {e::Circle{{kInf, 0}, 1}, "engineering sheet: drawing geometry is not finite"},
    };
    for (const Refusal& r : refusals) {
        auto b = bounds(r.entity);
        // Stopping here keeps error() from being called on a result that holds a box.
        ASSERT_FALSE(b) << r.message;
        EXPECT_EQ(b.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(b.error().to_string(), r.message);
    }
    // The first bad entity in layer order is the one reported.
    auto first =
        sheet_content_bounds({Layer{"A", {e::Line{{0, 0}, {1, 1}}, e::Polyline{}}}, Layer{"B", {e::Circle{}}}});
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().to_string(), "engineering sheet: polyline needs at least two points");
}

TEST(DrawingGeometry, RectanglesAndArrows) {
    Layer layer;
    // The arguments are a corner, then width and height: 1 + 10 = 11 and 2 + 5 = 7.
    push_rectangle(layer, 1, 2, 10, 5);
    ASSERT_EQ(layer.entities.size(), 1u);
    EXPECT_EQ(std::get<e::Polyline>(layer.entities[0]),
              (e::Polyline{{{1, 2}, {11, 2}, {11, 7}, {1, 7}}, true, std::nullopt, {}}));

    layer.entities.clear();
    push_arrow(layer, {0, 0}, {10, 0});
    ASSERT_EQ(layer.entities.size(), 2u);
    // The head is 2.5 long and 0.6 to each side, and the shaft stops at its base, 10 - 2.5 = 7.5,
    // not at the tip.
    EXPECT_EQ(std::get<e::Line>(layer.entities[0]), (e::Line{{0, 0}, {7.5, 0}}));
    EXPECT_EQ(std::get<e::Polyline>(layer.entities[1]),
              (e::Polyline{{{10, 0}, {7.5, 0.6}, {7.5, -0.6}}, true, std::nullopt, {}}));

    layer.entities.clear();
    push_arrow(layer, {0, 0}, {0, 1});  // shorter than a head: the triangle alone
    ASSERT_EQ(layer.entities.size(), 1u);
    const auto& head = std::get<e::Polyline>(layer.entities[0]);
    EXPECT_EQ(head.points[0], (Point2{0, 1}));
    // The head shrinks to the arrow's length of 1, so its base sits at the start point, but its
    // half width stays 0.6.
    EXPECT_EQ(head.points[1], (Point2{-0.6, 0}));

    layer.entities.clear();
    // An arrow without a finite direction adds nothing. The layer is not cleared between the three
    // calls, so one check covers them all.
    push_arrow(layer, {3, 3}, {3, 3});
    push_arrow(layer, {0, 0}, {kNaN, 0});
    push_arrow(layer, {0, 0}, {kInf, 0});
    EXPECT_TRUE(layer.entities.empty());
}

TEST(DrawingGeometry, TrimmedOrDefault) {
    EXPECT_EQ(trimmed_or_default("   ", "UNSPECIFIED"), "UNSPECIFIED");
    EXPECT_EQ(trimmed_or_default(" A4 ", "UNSPECIFIED"), "A4");
    // The fallback comes back as given, with its spaces; only the value itself is trimmed.
    EXPECT_EQ(trimmed_or_default("", " keep "), " keep ");
}

}  // namespace
}  // namespace cad
