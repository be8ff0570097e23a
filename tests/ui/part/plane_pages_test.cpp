// The pages shown while a command waits for a plane:
// - what each page offers: the standard planes always; reference planes (not suppressed) on the
//   extrude page only; sketches that no feature uses on the feature pages only, under their
//   heading, which is left out when there is none;
// - the cut flag changes only the instruction and the hint;
// - a click makes the picked plane or sketch the whole selection.
#include <gtest/gtest.h>

#include <functional>

#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/plane_pages.h"

namespace cad::ui {
namespace {

// A part with one sketch and one plane that the pages may offer, next to others they must leave
// out: a sketch in use, an empty sketch and a suppressed plane. A page that offered too much would
// show one of these names.
class PlanePages : public ::testing::Test {
protected:
    PlanePages() {
        install_fonts(ui.ctx());
        free_sketch = add_sketch("Sketch1");
        used_sketch = add_sketch("Sketch2");
        // The id is not kept, since the tests look for this sketch by its name alone.
        add_sketch("Sketch3", false);
        ExtrudeBoss boss;
        // This link is what makes Sketch2 a used sketch. Nothing is marked on the sketch itself.
        boss.sketch = used_sketch;
        boss.distance = 5;
        insert_feature_node(state.active_session().part, "Extrude1", boss);
        plane = insert_feature_node(state.active_session().part, "Plane1", ReferencePlane{});
        const FeatureId hidden = insert_feature_node(state.active_session().part, "Plane2", ReferencePlane{});
        // Suppression is a flag of the stored feature, so it is set on the node after the
        // insertion.
        find_feature(state.active_session().part, hidden)->suppressed = true;
    }
    // A sketch of one line (a usable profile sketch), or an empty one.
    SketchId add_sketch(std::string name, bool with_line = true) {
        // The sketch goes straight into the part's map, without a command. A single open line is
        // enough for a page to offer it: a closed profile is not asked for at this point.
        const SketchId id = SketchId::new_id();
        SketchNode node;
        node.name = std::move(name);
        if (with_line)
            node.sketch.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Line{{0, 0}, {10, 0}}});
        state.active_session().part.sketches.emplace(id, std::move(node));
        return id;
    }
    void draw(const std::function<void(UiContext&, AppState&)>& page) {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("page");
            page(ctx, state);
            ImGui::End();
        });
    }
    // Draws once so that the button exists, queues the click, then draws again so that the page
    // handles it. The assertion ends this helper alone, and the calling test goes on after a
    // failed click.
    void click(const std::function<void(UiContext&, AppState&)>& page, std::string_view label) {
        draw(page);
        ASSERT_TRUE(ui.request_click(label)) << label;
        draw(page);
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    SketchId free_sketch, used_sketch;
    FeatureId plane;
};

// Wrappers that give the page functions one signature, so the table and the helpers can take them
// alike. The last argument of sketch_plane_section is the cut flag.
const auto boss_page = [](UiContext& c, AppState& s) { sketch_plane_section(c, s, false); };
const auto cut_page = [](UiContext& c, AppState& s) { sketch_plane_section(c, s, true); };
const auto flange_page = [](UiContext& c, AppState& s) { sketch_plane_page(c, s); };
const auto sketch_page = [](UiContext& c, AppState& s) { sketch_plane_section_b(c, s); };

// Each row states which of the two optional groups a page has. They vary separately: the base
// flange page lists sketches but no reference planes.
TEST_F(PlanePages, WhatEachPageOffers) {
    struct Case {
        const char* what;
        std::function<void(UiContext&, AppState&)> page;
        bool reference_planes, sketches;
        const char* instruction;
    };
    const std::vector<Case> cases{
        {"boss", boss_page, true, true,
         "Select a plane or a planar face to sketch the profile on, or an existing sketch."},
        {"cut", cut_page, true, true,
         "Select a plane or a planar face to sketch the cut profile on, or an existing sketch."},
        {"base flange", flange_page, false, true, "Select a plane or a planar face to sketch the flange profile on."},
        {"new sketch", sketch_page, false, false, "Select a plane or a planar face to sketch on."},
    };
    for (const Case& c : cases) {
        draw(c.page);
        EXPECT_TRUE(shown("Sketch Plane")) << c.what;
        EXPECT_TRUE(shown(c.instruction)) << c.what;
        for (const char* standard : {"Front Plane", "Top Plane", "Right Plane"}) EXPECT_TRUE(shown(standard)) << c.what;
        EXPECT_EQ(shown("Plane1"), c.reference_planes) << c.what;
        EXPECT_FALSE(shown("Plane2")) << c.what << ": a suppressed plane is not offered";
        // The heading and the sketch button are checked against the same flag, so a heading with
        // nothing under it fails as well.
        EXPECT_EQ(shown("Or use an existing sketch"), c.sketches) << c.what;
        EXPECT_EQ(shown("Use Sketch1"), c.sketches) << c.what;
        EXPECT_FALSE(shown("Use Sketch2")) << c.what << ": a sketch a feature uses is not offered";
        EXPECT_FALSE(shown("Use Sketch3")) << c.what << ": an empty sketch gives no profile";
    }
    // The two hints differ in what Exit Sketch leads to, the depth or the cut, and are checked
    // outside the table because the other two pages have no such pair.
    draw(boss_page);
    EXPECT_TRUE(shown("The view turns to face the plane. Sketch a closed profile, then Exit Sketch to set the depth."));
    draw(cut_page);
    EXPECT_TRUE(shown("The view turns to face the plane. Sketch a closed profile, then Exit Sketch to set the cut."));
}

TEST_F(PlanePages, WithoutAnOfferableSketchTheHeadingIsLeftOut) {
    // The used and the empty sketch are still in the part. The heading goes by the sketches that
    // can be offered and not by whether the part has sketches.
    state.active_session().part.sketches.erase(free_sketch);
    draw(boss_page);
    EXPECT_FALSE(shown("Or use an existing sketch"));
}

TEST_F(PlanePages, AClickMakesThePickTheWholeSelection) {
    // Starts with two selected items, one of them the plane that is clicked later, so adding to
    // the selection or toggling an item in it would not pass.
    state.active_session().selection = {SelectionItem::feature(plane), SelectionItem::sketch(used_sketch)};
    click(boss_page, "Top Plane");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_EQ(state.active_session().selection[0].kind, SelectionKind::ReferencePlane);
    EXPECT_EQ(state.active_session().selection[0].plane, 0u) << "the top plane is the XY plane";

    // The selection now holds the top plane from the click before, which this click has to
    // replace. A reference plane is selected as a feature, a standard plane by its number.
    click(boss_page, "Plane1");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection[0], SelectionItem::feature(plane)));

    click(flange_page, "Use Sketch1");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection[0], SelectionItem::sketch(free_sketch)));

    click(sketch_page, "Front Plane");
    EXPECT_EQ(state.active_session().selection[0].plane, 2u);
}

}  // namespace
}  // namespace cad::ui
