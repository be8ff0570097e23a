// The Combine / Split window and its pane:
// - the operation's hint;
// - the pane in a real interface frame: empty lists with both actions disabled, the target's
//   tool box disabled, Combine filling one request with the target and the tools in tick order,
//   the offset typed in inches stored in millimetres, Split's offset plane;
// - the window: Escape closes it unless a text field holds the keyboard, Combine and Split
//   answers of one frame both commit (Combine first), names numbered from the highest in use;
// - on the real kernel: Add of two overlapping blocks leaves one body of the union's volume, and
//   a combine with no material left (disjoint Intersect) is refused, keeping the window open.
#include "ui/part/combine_split.h"
#include "ui/part/part_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

#include "support/numbered_bodies.h"

namespace cad::ui {
namespace {

using cad::test::bodies_of;
using cad::test::body_id;

TEST(CombineChoices, OperationHint) {
    EXPECT_EQ(combine_op_hint(CombineOp::Subtract), "Remove the tool bodies' material from the target.");
}

// The pane alone in a window of a real interface frame.
class CombinePane : public ::testing::Test {
protected:
    void frame() {
        answers = {};
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(500, 700));
            ImGui::Begin("pane");
            combine_split_pane(ctx, bodies, units, combine, split, answers);
            ImGui::End();
        });
    }
    const AccessNode* node(AccessRole role, std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    void click(AccessRole role, std::string_view label) {
        const AccessNode* n = node(role, label);
        ASSERT_TRUE(n) << label;
        ui.access().push_request({n->id, AccessAction::Click, {}});
        frame();
    }

    TestUi ui;
    std::vector<BodyChoice> bodies;
    UnitSystem units = UnitSystem::Millimeters;
    CombinePaneState combine;
    SplitPaneState split;
    CombineSplitAnswers answers;
};

TEST_F(CombinePane, NoBodiesDisablesBothActions) {
    frame();
    frame();
    for (std::string_view text : {"Bodies:", "Target body:", "Tool bodies (removed after the operation):"})
        EXPECT_TRUE(node(AccessRole::Label, text)) << text;
    ASSERT_TRUE(node(AccessRole::Button, "Combine"));
    EXPECT_TRUE(node(AccessRole::Button, "Combine")->disabled);
    ASSERT_TRUE(node(AccessRole::Button, "Split"));
    EXPECT_TRUE(node(AccessRole::Button, "Split")->disabled);
    click(AccessRole::Button, "Close");
    EXPECT_TRUE(answers.close);
}

TEST_F(CombinePane, TargetToolsAndCombineRequest) {
    bodies = bodies_of({1, 2, 3});
    frame();
    click(AccessRole::RadioButton, "Body2");
    EXPECT_EQ(combine.target, body_id(2));
    frame();
    EXPECT_TRUE(node(AccessRole::CheckBox, "Body2")->disabled) << "the target is no tool of its own";
    click(AccessRole::CheckBox, "Body3");
    click(AccessRole::CheckBox, "Body1");
    click(AccessRole::CheckBox, "Body2");  // refused: disabled
    EXPECT_EQ(combine.tools, (std::vector<BodyId>{body_id(3), body_id(1)}));

    click(AccessRole::Button, "Subtract");
    EXPECT_EQ(combine.op, CombineOp::Subtract);
    ASSERT_TRUE(node(AccessRole::Label, "Remove the tool bodies' material from the target."));
    click(AccessRole::Button, "Combine");
    ASSERT_TRUE(answers.combine);
    EXPECT_EQ(*answers.combine, (CombineRequest{CombineOp::Subtract, body_id(2), {body_id(3), body_id(1)}}));
    EXPECT_FALSE(answers.split);
    EXPECT_EQ(combine.target, body_id(2)) << "the choices stay after a request";

    // The target's body disappears: its choice goes with it on the next frame.
    bodies = bodies_of({1, 3});
    frame();
    EXPECT_FALSE(combine.target);
    EXPECT_TRUE(node(AccessRole::Button, "Combine")->disabled);
}

TEST_F(CombinePane, SplitOffsetInInches) {
    bodies = bodies_of({1});
    units = UnitSystem::Inches;
    split.target = body_id(1);
    frame();
    ASSERT_TRUE(ui.request_set_value("Offset", "1"));
    frame();
    EXPECT_NEAR(split.offset_mm, 25.4, 1e-9);
    click(AccessRole::RadioButton, "YZ");
    EXPECT_EQ(split.plane, 1);
    click(AccessRole::Button, "Split");
    ASSERT_TRUE(answers.split);
    const auto* offset = std::get_if<plane_ref::Offset>(&answers.split->plane.as_variant());
    ASSERT_TRUE(offset);
    EXPECT_NEAR(offset->distance, 25.4, 1e-9);
    EXPECT_EQ(*offset->base, PlaneRef(plane_ref::Reference{RefPlane::YZ}));

    // Typed beyond the range, the offset is refused and stays.
    ASSERT_TRUE(ui.request_set_value("Offset", "-2000000"));
    frame();
    EXPECT_NEAR(split.offset_mm, 25.4, 1e-9);

    // The body gone: the split has no target and the button no action.
    bodies.clear();
    frame();
    frame();
    EXPECT_FALSE(split.target);
    EXPECT_TRUE(node(AccessRole::Button, "Split")->disabled);
}

class CombineWindow : public ::testing::Test {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) {
            if (state.active_session().combine_split_open) combine_split_window(ctx, state);
        });
    }
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
};

TEST_F(CombineWindow, EscapeClosesUnlessTyping) {
    state.active_session().combine_split_open = true;
    frame();
    // Typing in the offset field: Escape belongs to the field.
    ASSERT_TRUE(ui.access().find_by_label("Offset"));
    ui.access().push_request({ui.access().find_by_label("Offset")->id, AccessAction::Focus, {}});
    frame();
    frame();
    ui.key(Key::Escape);
    frame();
    EXPECT_TRUE(state.active_session().combine_split_open) << "Escape while typing keeps the window";

    // With the field left, Escape closes the window.
    ui.press({5, 5}).release({5, 5});
    frame();
    frame();
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(state.active_session().combine_split_open);
}

TEST_F(CombineWindow, BothAnswersCommitCombineFirst) {
    // The kernel without geometry has nothing to judge a combine by: both answers go in.
    insert_feature_node(state.active_session().part, "Combine1", Combine{CombineOp::Add, body_id(8), {body_id(9)}});
    insert_feature_node(state.active_session().part, "Combine3", Combine{CombineOp::Add, body_id(8), {body_id(9)}});
    state.active_session().combine_split_open = true;
    CombineSplitAnswers answers;
    answers.combine = CombineRequest{CombineOp::Intersect, body_id(1), {body_id(2)}};
    answers.split = split_request_of(SplitPaneState{.offset_mm = 5, .target = body_id(1), .plane = 0});
    apply_combine_split_answers(state, answers);
    ASSERT_EQ(state.active_session().part.features.size(), 4u);
    EXPECT_EQ(state.active_session().part.features[2].name, "Combine4");
    EXPECT_EQ(state.active_session().part.features[2].def,
              FeatureDef(Combine{CombineOp::Intersect, body_id(1), {body_id(2)}}));
    EXPECT_EQ(state.active_session().part.features[3].name, "Split1");
    EXPECT_TRUE(std::holds_alternative<SplitBody>(state.active_session().part.features[3].def));
    EXPECT_FALSE(state.active_session().combine_split_open);
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 2u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add feature");
}

// Two blocks extruded without merging: A (0,0)-(20,20) and B (10,10)-(30,30), 10 high, sharing a
// 10 mm cube; C (50,50)-(60,60) far away.
Document three_blocks() {
    Document part = new_part_document("Blocks");
    const auto block = [&](Vec2 a, Vec2 b, std::string name) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, a, b);
        const SketchId sketch =
            add_sketch(part, SketchNode{name + "-sketch", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
        ExtrudeBoss boss;
        boss.sketch = sketch;
        boss.distance = 10;
        boss.merge_result = false;
        insert_feature_node(part, name, std::move(boss));
    };
    block({0, 0}, {20, 20}, "A");
    block({10, 10}, {30, 30}, "B");
    block({50, 50}, {60, 60}, "C");
    return part;
}

double total_volume(AppState& app) {
    double total = 0;
    for (const BodyEntry& body : app.active_session().rebuild_result().bodies)
        total += app.kernel().mass_properties(body.shape)->volume;
    return total;
}

TEST(CombineOnKernel, AddUnitesAndEmptyResultIsRefused) {
    cad::test::TempDir dir;
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", three_blocks());
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    const std::vector<BodyChoice> bodies = combine_body_choices(state.active_session());
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].name, "Body1");
    EXPECT_NEAR(total_volume(state), 4000.0 + 4000.0 + 1000.0, 1e-6);

    // A and C share nothing: their intersection is refused and nothing is added.
    state.active_session().combine_split_open = true;
    CombineSplitAnswers disjoint;
    disjoint.combine = CombineRequest{CombineOp::Intersect, bodies[0].id, {bodies[2].id}};
    apply_combine_split_answers(state, disjoint);
    // The kernel refuses an empty intersection itself; either way the reason follows the prefix.
    EXPECT_TRUE(state.status_text.starts_with("Cannot combine: ")) << state.status_text;
    EXPECT_EQ(state.active_session().part.features.size(), 3u);
    EXPECT_TRUE(state.active_session().combine_split_open);

    // A + B: one body of 4000 + 4000 - 1000 beside C.
    CombineSplitAnswers add;
    add.combine = CombineRequest{CombineOp::Add, bodies[0].id, {bodies[1].id}};
    apply_combine_split_answers(state, add);
    ASSERT_EQ(state.active_session().part.features.size(), 4u);
    EXPECT_EQ(state.active_session().part.features.back().name, "Combine1");
    EXPECT_FALSE(state.active_session().combine_split_open);
    ASSERT_TRUE(cad::test::settle(state));
    EXPECT_EQ(state.active_session().rebuild_result().bodies.size(), 2u);
    EXPECT_NEAR(total_volume(state), 7000.0 + 1000.0, 1e-6);
}

// A split whose plane misses its body (A stands from z 0 to 10) is refused in the window with where
// the body lies, adding nothing, until the choice changes; one through the body goes in, and its
// two pieces keep the body's volume.
TEST(CombineOnKernel, ASplitPlaneThatMissesTheBodyIsRefusedInTheWindow) {
    cad::test::TempDir dir;
    auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", three_blocks());
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    const std::vector<BodyChoice> bodies = combine_body_choices(state.active_session());
    ASSERT_EQ(bodies.size(), 3u);
    SplitPaneState& split = part_tab_state(state.active_session()).split_pane;
    const struct {
        std::uint8_t plane;
        double offset;
        const char* refusal;
    } cases[] = {
        {0, 25, "the plane at offset 25 mm misses the body, which lies from 0 mm to 10 mm along the plane's normal"},
        {0, 10, "the plane at offset 10 mm misses the body, which lies from 0 mm to 10 mm along the plane's normal"},
        {0, -5, "the plane at offset -5 mm misses the body, which lies from 0 mm to 10 mm along the plane's normal"},
        // XZ's normal is -Y: A's y from 0 to 20 lies from -20 to 0 along it.
        {2, 5, "the plane at offset 5 mm misses the body, which lies from -20 mm to 0 mm along the plane's normal"},
        {1, 20.5,
         "the plane at offset 20.5 mm misses the body, which lies from 0 mm to 20 mm along the plane's normal"},
    };
    state.active_session().combine_split_open = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        split = SplitPaneState{.offset_mm = c.offset, .target = bodies[0].id, .plane = c.plane};
        CombineSplitAnswers answers;
        answers.split = split_request_of(split);
        apply_combine_split_answers(state, answers);
        EXPECT_EQ(state.status_text, std::string("Cannot split: ") + c.refusal);
        EXPECT_EQ(state.active_session().part.features.size(), 3u);
        EXPECT_TRUE(state.active_session().combine_split_open);
        ASSERT_TRUE(part_tab_state(state.active_session()).split_refusal);
        EXPECT_EQ(part_tab_state(state.active_session()).split_refusal->second, c.refusal);
    }

    split = SplitPaneState{.offset_mm = 4, .target = bodies[0].id, .plane = 0};
    CombineSplitAnswers through;
    through.split = split_request_of(split);
    apply_combine_split_answers(state, through);
    ASSERT_EQ(state.active_session().part.features.size(), 4u) << state.status_text;
    EXPECT_EQ(state.active_session().part.features.back().name, "Split1");
    ASSERT_TRUE(cad::test::settle(state));
    EXPECT_EQ(state.active_session().rebuild_result().bodies.size(), 4u);
    EXPECT_NEAR(total_volume(state), 4000.0 + 4000.0 + 1000.0, 1e-6);
}

}  // namespace
}  // namespace cad::ui
