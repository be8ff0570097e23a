// The axis of a revolve: the one chosen for a new profile (the marked axis even when it crosses,
// else the longest centerline that does not cross, ties by start x), the "Axes:" list's order,
// how each choice resolves into the profile sketch's coordinates or why it cannot, and whether a
// choice still stands.
#include "features/revolve_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad {
namespace {

namespace choice = revolve_axis_choice;

// The returned id is what the tests compare choices against. Passing true for construction makes
// the line a centerline; a line added with false can be picked by hand but is not preselected.
SketchEntityId add_line(sketch::Sketch& s, Vec2 a, Vec2 b, bool construction) {
    return sketch::add_entity(s, sketch::Entity{sketch::Line{a, b}, construction, false});
}

// The rectangle (5, 0)-(15, 10): x = 0 and x = 20 lie beside it, x = 10 runs through it.
sketch::Sketch profile() {
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {5, 0}, {15, 10});
    return s;
}

// Each block starts from a fresh profile(), so no line or mark carries over from one rule to the
// next.
TEST(RevolveAxis, TheOneChosenForANewProfile) {
    sketch::Sketch marked = profile();
    const SketchEntityId through = add_line(marked, {10, -5}, {10, 15}, true);
    // At length 80 and clear of the rectangle, this line beats the marked one (length 20) on every
    // other rule, so only the mark can explain the expected result.
    add_line(marked, {0, -40}, {0, 40}, true);
    marked.revolve_axis = through;
    EXPECT_EQ(preselected_revolve_axis(marked), through) << "the mark wins even though it crosses";

    sketch::Sketch crossing = profile();
    // This is the sole centerline, so the result has to be empty rather than fall back to it or to
    // an edge of the rectangle.
    add_line(crossing, {10, -50}, {10, 50}, true);
    EXPECT_FALSE(preselected_revolve_axis(crossing)) << "a crossing centerline is never chosen without a mark";

    sketch::Sketch ties = profile();
    // Added before the line at x = 0, so picking the first of two equal lengths would give the
    // wrong answer.
    add_line(ties, {20, 0}, {20, 10}, true);
    const SketchEntityId left = add_line(ties, {0, 0}, {0, 10}, true);
    // With length 30 and start x = -5 it would win on both length and position if plain lines
    // counted.
    add_line(ties, {-5, 0}, {-5, 30}, false);  // long, but not a centerline
    EXPECT_EQ(preselected_revolve_axis(ties), left) << "equal lengths: the smaller start x";

    sketch::Sketch longest = profile();
    add_line(longest, {0, 0}, {0, 10}, true);
    // Length 30 against 10. The shorter line has the smaller start x, so this also checks that
    // length is compared before position.
    const SketchEntityId far = add_line(longest, {20, -10}, {20, 20}, true);
    EXPECT_EQ(preselected_revolve_axis(longest), far);

    sketch::Sketch degenerate = profile();
    // Both ends coincide at x = 0, beside the rectangle, so crossing the profile cannot be the
    // reason it is refused.
    const SketchEntityId point_line = add_line(degenerate, {0, 3}, {0, 3}, true);
    degenerate.revolve_axis = point_line;
    EXPECT_FALSE(preselected_revolve_axis(degenerate)) << "a line without length is no axis, marked or not";
}

// Two sketches on the front plane and three reference axes, with rebuild results written by hand
// into outcomes instead of running a rebuild. Each test gets its own instance, so changing the
// part in one does not affect the other.
class RevolveAxisOnFrontPlane : public ::testing::Test {
protected:
    void SetUp() override {
        sketch::Sketch s = profile();
        centerline = add_line(s, {0, -10}, {0, 20}, true);
        plain = add_line(s, {20, 0}, {20, 10}, false);
        // The sketch is moved into the part here, so its lines must be added and their ids kept
        // beforehand.
        sketch_id = add_sketch(part, SketchNode{"Profile", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
        sketch::Sketch o = sketch::new_sketch();
        foreign = add_line(o, {0, 0}, {0, 10}, false);
        other = add_sketch(part, SketchNode{"Other", std::move(o), plane_ref::Reference{RefPlane::XZ}, true});
        in_plane = axis_feature("Axis1", Vec3{0, 0, 0});
        beside = axis_feature("Axis2", Vec3{0, 5, 0});  // parallel, 5 behind the front plane
        // Gets no entry in outcomes, which is what makes it count as never built.
        unbuilt = insert_feature_node(part, "Axis3", ReferenceAxis{});
    }
    // A reference axis whose last rebuild left it along the model's Z axis through `origin`.
    FeatureId axis_feature(std::string name, Vec3 origin) {
        const FeatureId axis = insert_feature_node(part, name, ReferenceAxis{});
        FeatureOutcome outcome;
        outcome.axis = ReferenceAxisValue{origin, {0, 0, 1}};
        outcomes[axis] = outcome;
        return axis;
    }
    std::expected<ProfileAxis, std::string> resolve(const RevolveAxisChoice& axis) {
        return resolve_revolve_axis(axis, sketch_id, part, outcomes);
    }

    Document part = new_part_document("Part1");
    FeatureOutcomes outcomes;
    SketchId sketch_id, other;
    SketchEntityId centerline, plain, foreign;
    FeatureId in_plane, beside, unbuilt;
};

TEST_F(RevolveAxisOnFrontPlane, EachChoiceResolvesInTheProfileSketchOrSaysWhyNot) {
    EXPECT_EQ(resolve(choice::SketchAxis{true}), (ProfileAxis{{0, 0}, {0, 1}}));
    // The direction is end minus start, (0, 20 - (-10)) = (0, 30), and is not scaled to unit
    // length.
    EXPECT_EQ(resolve(choice::SketchLine{sketch_id, centerline}), (ProfileAxis{{0, -10}, {0, 30}}));
    const auto reference = resolve(choice::ReferenceAxis{in_plane});
    // Has to stop the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(reference) << reference.error();
    EXPECT_EQ(reference->origin, (Vec2{0, 0}));
    EXPECT_EQ(reference->direction, (Vec2{0, 1})) << "the model Z axis is the front plane's vertical";

    struct Case {
        const char* what;
        RevolveAxisChoice axis;
        std::string error;
    };
    // The messages are compared word for word, so rewording one in the resolver means changing it
    // here. For the two edge cases, in_plane does have an outcome, but the fixture fills in only
    // its axis.
    const Case cases[] = {
        {"a line of another sketch", choice::SketchLine{other, foreign},
         "that line belongs to another sketch; pick a line of the profile sketch"},
        {"a line gone", choice::SketchLine{sketch_id, SketchEntityId::new_id()}, "the axis line no longer exists"},
        {"an axis beside the plane", choice::ReferenceAxis{beside},
         "the axis does not lie in the profile's sketch plane; pick one in that plane"},
        {"an axis never built", choice::ReferenceAxis{unbuilt},
         "Axis3 has no resolved axis (it may have failed to rebuild)"},
        {"an edge without a result", choice::Edge{in_plane, 0}, "the edge is no longer a straight model edge"},
        {"a negative edge index", choice::Edge{in_plane, -1}, "the edge is no longer a straight model edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto resolved = resolve(c.axis);
        // A fatal check, because error() may only be read when no value is held; a failure here
        // also skips the remaining cases.
        ASSERT_FALSE(resolved);
        EXPECT_EQ(resolved.error(), c.error);
    }
}

TEST_F(RevolveAxisOnFrontPlane, TheListLabelsAndWhatStillStands) {
    find_feature(part, unbuilt)->suppressed = true;
    std::vector<std::string> labels;
    // The whole list is compared, so an extra, missing or reordered entry fails. The rectangle's
    // bottom edge at y = 0 is labelled as the sketch X axis, and the line from the other sketch
    // does not appear. Axis2 is offered although resolving it fails for lying off the plane, so
    // being listed does not promise that a choice resolves.
    for (const RevolveAxisCandidate& c : revolve_axis_candidates(part, outcomes, UnitSystem::Millimeters, sketch_id))
        labels.push_back(c.label);
    // The centerline first, then the rectangle's plain lines and the line beside it by label (as
    // bytes: "x = 15" before "x = 5"); the suppressed Axis3 is not offered.
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Centerline: sketch Y axis (vertical through origin)", "Line: horizontal line at y = 10 mm",
                          "Line: sketch X axis (horizontal through origin)", "Line: vertical line at x = 15 mm",
                          "Line: vertical line at x = 20 mm", "Line: vertical line at x = 5 mm", "Sketch X axis",
                          "Sketch Y axis", "Axis1", "Axis2"}));
    // A choice whose line is gone still gets a label, so text can be shown for a stale choice.
    EXPECT_EQ(revolve_axis_label(choice::SketchLine{sketch_id, SketchEntityId::new_id()}, part, outcomes,
                                 UnitSystem::Millimeters),
              "(deleted line)");

    EXPECT_TRUE(revolve_axis_exists(choice::SketchLine{sketch_id, plain}, part, outcomes));
    EXPECT_TRUE(revolve_axis_exists(choice::ReferenceAxis{unbuilt}, part, outcomes)) << "a suppressed feature stays";
    EXPECT_FALSE(revolve_axis_exists(choice::SketchLine{sketch_id, SketchEntityId::new_id()}, part, outcomes));
    EXPECT_FALSE(revolve_axis_exists(choice::ReferenceAxis{FeatureId::new_id()}, part, outcomes));
    // The feature itself exists, so for an edge the feature's presence is not enough.
    EXPECT_FALSE(revolve_axis_exists(choice::Edge{in_plane, 0}, part, outcomes)) << "no topology holds the edge";
}

}  // namespace
}  // namespace cad
