// The choices of combining and splitting bodies: the clean-up against the bodies there are (a
// body gone leaves the target and the tools), the target kept out of its own tools whichever way
// it gets there, the body row's text and the split's offset standard plane.
#include "features/combine_split_choices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/numbered_bodies.h"

namespace cad {
namespace {

using cad::test::bodies_of;
using cad::test::body_id;

TEST(CombineChoices, CleanUpAndTargetNeverATool) {
    CombineChoices s;
    choose_combine_target(s, body_id(1));
    set_combine_tool(s, body_id(3), true);
    set_combine_tool(s, body_id(2), true);
    set_combine_tool(s, body_id(3), true);  // already ticked
    set_combine_tool(s, body_id(1), true);  // the target cannot be ticked
    EXPECT_EQ(s.tools, (std::vector<BodyId>{body_id(3), body_id(2)}));

    // Choosing a ticked tool as the target unticks it.
    choose_combine_target(s, body_id(2));
    EXPECT_EQ(s.tools, (std::vector<BodyId>{body_id(3)}));

    // A state that holds the target among its tools anyway (an older state, a test) never asks
    // to combine a body with itself.
    s.tools = {body_id(2), body_id(3), body_id(3)};
    const auto request = combine_request_of(s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->target, body_id(2));
    EXPECT_EQ(request->tools, (std::vector<BodyId>{body_id(3)}));
    s.tools = {body_id(2)};
    EXPECT_FALSE(combine_request_of(s)) << "nothing left to combine with";

    // Body 3 deleted, then the target too.
    s.tools = {body_id(3), body_id(1)};
    prune_combine_state(s, bodies_of({1, 2}));
    EXPECT_EQ(s.target, body_id(2));
    EXPECT_EQ(s.tools, (std::vector<BodyId>{body_id(1)}));
    prune_combine_state(s, bodies_of({1}));
    EXPECT_FALSE(s.target);
    EXPECT_EQ(s.tools, (std::vector<BodyId>{body_id(1)}));
}

TEST(CombineChoices, TextsAndSplitPlane) {
    UuidBytes bytes{};
    bytes[0] = 0x3f, bytes[1] = 0x2a, bytes[2] = 0x9c, bytes[3] = 0x1e;
    EXPECT_EQ(combine_body_row_text({BodyId(bytes), "Body1", "Extrude1"}), "Body1  (Extrude1)");
    EXPECT_EQ(combine_body_row_text({BodyId(bytes), "Body1"}), "Body1") << "no identifier in its place";

    SplitChoices split{.offset_mm = -7.5, .target = std::nullopt, .plane = 2};
    EXPECT_FALSE(split_request_of(split));
    split.target = body_id(4);
    const auto request = split_request_of(split);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, body_id(4));
    const auto* offset = std::get_if<plane_ref::Offset>(&request->plane.as_variant());
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->distance, -7.5);
    EXPECT_EQ(*offset->base, PlaneRef(plane_ref::Reference{RefPlane::XZ}));
}

}  // namespace
}  // namespace cad
