/*
 * Checks how a sketched jog becomes two bend lines in the flat pattern, and how those lines are
 * cut to the panel outline. The development tests share a fixture that builds a valid part; each
 * case changes a few of its members and then calls develop, which hands them to develop_jog. The
 * outline tests skip that step and give hand-built results straight to jog_bend_lines. Refusals
 * are compared by their full message text, so rewording an error breaks these tests.
 */
#include "sheet_metal/flat_pattern_jogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "../support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

using cad::test::kNaN;

// Gives the jog sketch a plane parallel to XY that the document alone can place, with no rebuilt
// faces needed.
PlaneRef offset_xy(double distance) {
    return plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), distance};
}

// A 2 mm sheet on XY (heights 0 to 2) with a 90 degree jog drawn on its top face along y = 20:
// R = 1, an allowance of 3 per bend and an outside offset of 10 leave a 6 mm riser between the
// bends, so the flat bend lines lie 0 and 9 mm beyond the jog line.
struct JogPart {
    Document doc;
    SketchedJog jog;
    BendRecord stored;
    BendRecord driven;
    PlaneResolver resolver = document_plane_resolver();
    // Must match the sheet thickness set in the constructor, as develop passes 0 and this value as
    // the panel's two heights.
    double top = 2;

    JogPart() {
        doc.sheet_params = SheetParams{2, 1, 0.5, Relief::Rect, 1, 1};
        SketchNode sketch;
        sketch.name = "Jog line";
        sketch.plane = offset_xy(2);
        doc.sketches[fixed_id<SketchId>(7)] = sketch;
        jog.sketch = fixed_id<SketchId>(7);
        jog.offset_mm = 10;
        jog.offset_measure = JogOffsetMeasure::Outside;
        jog.position = JogPosition::BendCenterline;
        jog.angle_deg = 90;
        jog.fix_projected_length = true;
        doc.features.push_back(FeatureNode{fixed_id<FeatureId>(1), "Base", BaseFlange{}});
        // The feature takes a copy of jog, so the fields above must be set first. Later edits to
        // the jog member do not reach this copy.
        doc.features.push_back(FeatureNode{fixed_id<FeatureId>(2), "Jog1", jog});

        stored.feature = fixed_id<FeatureId>(2);
        stored.edge_ref.owning_feature = fixed_id<FeatureId>(2);
        stored.edge_ref.kind = TopoKind::Edge;
        // The hint point is the middle of the bend line and the measure its length: 50 - 100 / 2
        // puts the line's start at x = 0.
        stored.edge_ref.hint.point = {50, 20, 2};
        stored.edge_ref.hint.direction = Vec3{1, 0, 0};
        stored.edge_ref.hint.measure = 100;
        stored.angle = std::numbers::pi / 2;
        stored.radius = 1;
        stored.k_factor = 0.5;
        // Overrides the k-factor length, which would be pi/2 * (1 + 0.5 * 2), about 3.14, and so
        // keeps the expected numbers round.
        stored.allowance_override_mm = 3;
        // Copied only once stored is complete; the two records then differ in height alone. The
        // panel check goes by stored, while the line's length and the allowance come from driven,
        // so a case has to change the right one.
        driven = stored;
        driven.edge_ref.hint.point[2] = 0;
    }

    // Develops the fixture as it stands now. The options come from the jog member, not from the
    // copy inside doc.features, so a test changes jog to vary them. The 4 is the bend line index
    // that the result carries back.
    std::expected<SketchedJogFlat, CadError> develop() const {
        return develop_jog(
            JogDevelopment{doc, doc.features[1], jog, driven, stored, PlaneFrame{}, 0, top, 4, resolver});
    }
};

TEST(JogInTheFlat, BendLinesBesideTheJogLine) {
    const JogPart part;
    const auto flat = part.develop();
    ASSERT_TRUE(flat.has_value()) << flat.error().text();
    EXPECT_EQ(flat->line_start, (Vec2{0, 20}));
    EXPECT_EQ(flat->line_dir, (Vec2{1, 0}));
    EXPECT_EQ(flat->line_normal, (Vec2{0, 1}));
    // Centred on the jog line: the first bend zone starts BA/2 before it.
    EXPECT_NEAR(flat->first_offset, 0, 1e-12);
    // Half an allowance, the riser and the other half allowance: 1.5 + 6 + 1.5 = 9.
    EXPECT_NEAR(flat->second_offset, 9, 1e-12);
    EXPECT_NEAR(flat->angle_deg, 90, 1e-12);
    EXPECT_EQ(flat->radius_mm, 1);
    EXPECT_EQ(flat->bend_line_index, 4u);
    EXPECT_FALSE(flat->down);
    EXPECT_TRUE(flat->up);
    ASSERT_TRUE(flat->stretch.has_value());
    EXPECT_EQ(flat->stretch->origin, (Vec2{0, 20}));
    EXPECT_EQ(flat->stretch->direction, (Vec2{0, 1}));
    EXPECT_NEAR(flat->stretch->start, -1.5, 1e-12);
    // Seen from above, the formed jog covers the inner radius of one bend and the outer radius of
    // the other: 1 + (1 + 2) = 4. Flat, the same stretch takes 3 + 6 + 3 = 12.
    EXPECT_NEAR(flat->stretch->model_width, 4, 1e-12);
    EXPECT_NEAR(flat->stretch->developed_width, 12, 1e-12);
}

TEST(JogInTheFlat, SideAndStretchFollowTheOptions) {
    JogPart reversed;
    reversed.jog.reverse_direction = true;
    EXPECT_TRUE(reversed.develop()->down);
    EXPECT_FALSE(reversed.develop()->up);

    // A sketch plane whose normal points the other way flips the side back.
    JogPart flipped;
    flipped.jog.reverse_direction = true;
    flipped.resolver = [](const PlaneRef&) -> std::expected<PlaneFrame, CadError> {
        // The axes (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), so this normal
        // cancels reverse_direction.
        return PlaneFrame{Vec3{0, 0, 2}, Vec3{0, 1, 0}, Vec3{1, 0, 0}};
    };
    EXPECT_FALSE(flipped.develop()->down);

    // Without a resolver the sketch is placed from the document alone.
    JogPart no_resolver;
    no_resolver.resolver = nullptr;
    EXPECT_EQ(no_resolver.develop(), JogPart().develop());

    JogPart flat_length;
    flat_length.jog.fix_projected_length = false;
    EXPECT_FALSE(flat_length.develop()->stretch.has_value());
}

TEST(JogInTheFlat, TheJogMustBeSketchedOnTheBasePanel) {
    const std::string off_panel = "flat pattern not supported yet: jog 'Jog1' is not sketched on the base panel";
    struct Case {
        std::string name;
        void (*change)(JogPart&);
        bool passes;
    };
    // Either face of the sheet is accepted as the panel. The cases bracket the tolerances: a
    // height error of 5e-7 passes and 1e-5 fails, while a direction may leave the plane by 5e-8
    // but not by 1e-6.
    const std::vector<Case> cases{
        {"on the bottom face", [](JogPart& p) { p.stored.edge_ref.hint.point[2] = 0; }, true},
        {"within 1e-6 of the top", [](JogPart& p) { p.stored.edge_ref.hint.point[2] = 2 + 5e-7; }, true},
        {"1e-5 above the top", [](JogPart& p) { p.stored.edge_ref.hint.point[2] = 2 + 1e-5; }, false},
        {"not a number", [](JogPart& p) { p.stored.edge_ref.hint.point[0] = kNaN; }, false},
        {"no direction", [](JogPart& p) { p.stored.edge_ref.hint.direction.reset(); }, false},
        {"direction out of the plane",
         [](JogPart& p) {
             p.stored.edge_ref.hint.direction = Vec3{1, 0, 1e-6};
         },
         false},
        {"direction nearly in the plane",
         [](JogPart& p) {
             p.stored.edge_ref.hint.direction = Vec3{1, 0, 5e-8};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JogPart part;
        c.change(part);
        const auto flat = part.develop();
        if (c.passes) {
            EXPECT_TRUE(flat.has_value()) << flat.error().text();
        } else {
            // Must be an ASSERT, because error() may only be read when there is no value.
            ASSERT_FALSE(flat.has_value());
            EXPECT_EQ(flat.error().text(), off_panel);
        }
    }
}

TEST(JogInTheFlat, Refusals) {
    struct Case {
        std::string message;
        void (*change)(JogPart&);
    };
    // Each case spoils one input of an otherwise valid part, so the message can only come from
    // that change. The 4 mm minimum is the outside offset at which the riser shrinks to nothing:
    // 10 - 6 = 4.
    const std::vector<Case> cases{
        {"flat pattern requires sheet params", [](JogPart& p) { p.doc.sheet_params.reset(); }},
        {"flat pattern jog 'Jog1': Jog offset must be at least 4.000 mm (Outside offset) for this angle, bend radius "
         "and thickness",
         [](JogPart& p) { p.jog.offset_mm = 3; }},
        {"flat pattern sketched bend line is degenerate", [](JogPart& p) { p.driven.edge_ref.hint.measure = 0; }},
        {"flat pattern jog sketch is missing", [](JogPart& p) { p.jog.sketch = fixed_id<SketchId>(8); }},
        // From the document alone a sketch on a face cannot be placed.
        {"flat pattern sketch needs resolved face topology",
         [](JogPart& p) { p.doc.sketches.begin()->second.plane = plane_ref::Face{p.stored.edge_ref}; }},
        {"flat pattern requires a finite orthonormal support frame",
         [](JogPart& p) {
             p.resolver = [](const PlaneRef&) -> std::expected<PlaneFrame, CadError> {
                 // The second axis leans towards the first (dot product 0.1) and is longer than 1,
                 // so the frame is not orthonormal.
                 return PlaneFrame{Vec3{0, 0, 2}, Vec3{1, 0, 0}, Vec3{0.1, 1, 0}};
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        JogPart part;
        c.change(part);
        const auto flat = part.develop();
        ASSERT_FALSE(flat.has_value());
        EXPECT_EQ(flat.error().text(), c.message);
    }
    // A negative allowance override is refused by the allowance rule before the jog's own checks.
    JogPart negative;
    negative.driven.allowance_override_mm = -1;
    // An offset of 3 would be refused by itself, so the message shows which check runs first.
    negative.jog.offset_mm = 3;
    const auto refused = negative.develop();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "Bend allowance override must be a finite value of at least zero");
}

TEST(JogInTheFlat, AResolverWithRebuildResultsPlacesAFaceSketch) {
    JogPart part;
    part.doc.sketches.begin()->second.plane = plane_ref::Face{part.stored.edge_ref};
    part.resolver = [](const PlaneRef& plane) -> std::expected<PlaneFrame, CadError> {
        // Refusing other planes proves that the sketch's own face reference reaches the resolver.
        if (!std::holds_alternative<plane_ref::Face>(plane.as_variant())) {
            return std::unexpected(CadError::other("not a face"));
        }
        return PlaneFrame{Vec3{0, 0, 2}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    };
    const auto flat = part.develop();
    ASSERT_TRUE(flat.has_value()) << flat.error().text();
    EXPECT_FALSE(flat->down);
}

const std::vector<Vec2> kPanel{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

// Builds a jog running along x with its bend lines at start.y + first and start.y + second. The
// second bend turns opposite to the first, hence the differing down and up flags.
SketchedJogFlat jog_flat(Vec2 start, double first, double second) {
    SketchedJogFlat flat;
    flat.line_start = start;
    flat.line_dir = {1, 0};
    flat.line_normal = {0, 1};
    flat.first_offset = first;
    flat.second_offset = second;
    flat.angle_deg = 90;
    flat.radius_mm = 1;
    flat.down = false;
    flat.up = true;
    return flat;
}

TEST(JogBendLines, ClippedToTheOutline) {
    // A jog line drawn past the panel's ends is cut back to the outline.
    const auto lines = jog_bend_lines(jog_flat({-50, 20}, 0, 9), kPanel);
    ASSERT_TRUE(lines.has_value()) << lines.error().text();
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0], (BendLine{{0, 20}, {100, 20}, 90, 1, false}));
    EXPECT_EQ((*lines)[1], (BendLine{{0, 29}, {100, 29}, 90, 1, true}));

    // A notched outline: the chord runs from the first to the last crossing.
    const std::vector<Vec2> notched{{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 10}, {40, 10}, {40, 50}, {0, 50}};
    // At y = 20 the outline is crossed at x = 0, 40, 60 and 100. The chord spans the notch and
    // also reaches back past the jog's start at x = 30, so the start only fixes the line's
    // position, not its extent.
    const auto across = jog_bend_lines(jog_flat({30, 20}, 0, 5), notched);
    ASSERT_TRUE(across.has_value());
    EXPECT_EQ((*across)[0].start, (Vec2{0, 20}));
    EXPECT_EQ((*across)[0].end, (Vec2{100, 20}));
}

TEST(JogBendLines, ALineThatMissesTheOutlineIsRefused) {
    const std::string misses = "flat pattern: the jog's bend line does not cross the base outline";
    EXPECT_EQ(jog_bend_lines(jog_flat({0, 20}, 0, 40), kPanel).error().text(), misses);  // second line beyond the top
    // Here both lines, at y = -15 and y = -10, lie below the panel.
    EXPECT_EQ(jog_bend_lines(jog_flat({0, -10}, -5, 0), kPanel).error().text(), misses);
    // Touching a corner only gives no length.
    const std::vector<Vec2> triangle{{0, 0}, {100, 0}, {50, 50}};
    // The first line at y = 10 crosses the triangle properly, but the second at y = 50 meets only
    // its tip. One failing line refuses the whole jog.
    EXPECT_EQ(jog_bend_lines(jog_flat({0, 10}, 0, 40), triangle).error().text(), misses);
    EXPECT_EQ(jog_bend_lines(jog_flat({0, 10}, 0, 40), std::vector<Vec2>{}).error().text(), misses);
}

}  // namespace
}  // namespace cad
