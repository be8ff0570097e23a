// The single-row panes of the feature page (the lists and texts they show:
// tests/document/feature_candidates_test.cpp):
// - a deleted sketch pattern source shows the page's fallback;
// - the reference drop-downs show the referenced candidate, or their first entry when it is gone,
//   and a pick writes the id and reports the change;
// - the sweep's profiles leave out the path sketch and open sketches;
// - the plane choices store their standard plane index only when it changes.
#include "ui/part/feature_edit_panes.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>

#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

std::vector<std::string> names(const std::vector<FeatureCandidate>& candidates) {
    std::vector<std::string> out;
    for (const auto& c : candidates) out.push_back(c.name);
    return out;
}

// Builds the smallest sketch of each sort: closed gives a 4 by 3 rectangle, otherwise a single
// line that bounds no area. The node goes straight into the part's map without an undo step, and
// the returned id is its key there.
SketchId add_sketch_node(Document& part, std::string name, bool closed) {
    sketch::Sketch s = sketch::new_sketch();
    if (closed) sketch::add_corner_rectangle(s, {0, 0}, {4, 3});
    else sketch::add_entity(s, {sketch::Line{{0, 0}, {5, 0}}});
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(id, SketchNode{.name = std::move(name),
                                         .sketch = std::move(s),
                                         .plane = plane_ref::Reference{RefPlane::XY},
                                         .visible = true});
    return id;
}

TEST(FeatureEditPanes, SweepProfilesLeaveOutThePathAndOpenSketches) {
    Document part;
    // The path is itself a closed rectangle, so the empty list below can only come from its being
    // the path, not from the rule against open sketches.
    const SketchId path = add_sketch_node(part, "Path", true);
    EXPECT_TRUE(sweep_profile_candidates(part, true, path).empty()) << "the only sketch is the path";
    add_sketch_node(part, "Open", false);
    const SketchId profile = add_sketch_node(part, "Profile", true);
    const auto candidates = sweep_profile_candidates(part, true, path);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].id, profile);
    // With the flag false the path id excludes nothing: Path and Profile both qualify, and Open is
    // still left out.
    EXPECT_EQ(sweep_profile_candidates(part, false, SketchId{}).size(), 2u) << "a helix path leaves both closed ones";
}

class FeatureEditPaneFrames : public ::testing::Test {
protected:
    void SetUp() override { install_fonts(ui.ctx()); }
    // Keeps the body so that a click can draw the same widgets again. The bodies capture test
    // locals by reference, so those locals must outlive the last click.
    void frame(const std::function<void(UiContext&)>& body) {
        last = body;
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            body(ctx);
            ImGui::End();
        });
    }
    // Needs an earlier frame() call, since it replays the stored body. A failed ASSERT here leaves
    // only this helper, and the test itself goes on.
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame(last);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    TestUi ui;
    std::function<void(UiContext&)> last;
};

TEST_F(FeatureEditPaneFrames, AxisSourceShowsItsAxisOrTheWorldDirection) {
    Document part;
    const FeatureId axis = insert_feature_node(part, "Axis1", ReferenceAxis{});
    // The plane makes both candidate lists prove that they filter by feature type.
    insert_feature_node(part, "Plane1", ReferencePlane{});
    const std::vector<FeatureCandidate> axes = reference_axis_candidates(part);
    EXPECT_EQ(names(axes), std::vector<std::string>{"Axis1"});
    EXPECT_EQ(names(reference_plane_candidates(part)), std::vector<std::string>{"Plane1"});

    std::optional<FeatureId> ref = FeatureId::new_id();  // an axis deleted since
    bool changed = false;
    const auto body = [&](UiContext& ctx) { pattern_axis_refs(ctx, axes, ref, changed); };
    frame(body);
    EXPECT_EQ(node("Axis source")->value, "World direction");
    // The fallback text belongs to the caller: the same missing id reads "World direction" in the
    // pane and "World axis" here.
    EXPECT_EQ(reference_shown_text(axes, ref, "World axis"), "World axis");

    // The first click opens the drop-down, the second picks the entry, each in its own frame.
    click("Axis source");
    click("Axis1");
    EXPECT_TRUE(changed);
    EXPECT_EQ(ref, std::optional(axis));
    frame(body);
    EXPECT_EQ(node("Axis source")->value, "Axis1");
}

TEST_F(FeatureEditPaneFrames, PlaneChoicesAndHandednessReportOnlyAChange) {
    // The indices run 0 Top, 1 Right, 2 Front, so the first frame must show "Top Plane" for mirror
    // and "Right" for base.
    std::uint8_t mirror = 0, base = 1;
    bool left = false, changed = false;
    // All three choices report through one flag, so it is cleared between clicks; a leftover true
    // would hide a choice that failed to report.
    const auto body = [&](UiContext& ctx) {
        mirror_standard_plane_choice(ctx, mirror, changed);
        reference_plane_base_choice(ctx, base, changed);
        helix_handedness_choice(ctx, left, changed);
    };
    frame(body);
    EXPECT_EQ(node("Top Plane")->selected, std::optional(true));
    EXPECT_EQ(node("Right")->selected, std::optional(true));
    click("Top Plane");
    EXPECT_FALSE(changed) << "already the mirror plane";
    click("Front Plane");
    EXPECT_TRUE(changed);
    EXPECT_EQ(mirror, 2);
    changed = false;
    click("Top");
    EXPECT_EQ(base, 0);
    EXPECT_TRUE(changed);
    changed = false;
    click("Left-handed");
    EXPECT_TRUE(left);
    EXPECT_TRUE(changed);
}

}  // namespace
}  // namespace cad::ui
