// The extrude and cut section on a real rebuilt block, driven headless through accessible names:
// the end conditions a boss and a cut list, "Mid Plane" clearing the second direction, the
// distance rows disabled with their hints, a hidden second direction dropping an empty
// reference, up-to conditions taking the selected face or vertex and asking for the next
// picks, the surface offset shown as a magnitude with "Reverse offset", the contour list and
// its "all contours" form, the display unit of the distance, "Edit Sketch"; the Base Flange
// direction and depth, the row bodies' disabled state and the Sketch Plane buttons; "Direction 1"
// stands as a heading over its rows, on both pages.
#include "ui/part/extrude_sections.h"
#include "ui/part/part_tab_state.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <functional>

#include "document/history.h"
#include "sketch/builders.h"
#include "support/label_fonts.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

// Provides a rebuilt part with one block and a further sketch of two contours, and draws the
// extrude page over a definition that belongs to the test. A test sets up `boss` or `cut`, copies
// it into a local FeatureDef, draws that through page(), and then reads edits from the local
// definition, not from the members. `result` holds what the last frame reported, while `changes`
// counts the reporting frames of the whole test.
class ExtrudeSection : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        // A block 10 by 10 mm and 5 mm high; its top face at z = 5 is the one picked in the up-to
        // tests.
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {10, 10});
        // The rectangles do not touch, so they form two contours: areas 10 x 10 = 100 and 20 x 10
        // = 200, with centroids (5, 5) and (30, 5). The contour test finds its rows by these
        // numbers.
        sketch::add_corner_rectangle(s, {20, 0}, {40, 10});
        two_contours = SketchId::new_id();
        part.sketches.emplace(two_contours, SketchNode{.name = "Sketch2",
                                                       .sketch = std::move(s),
                                                       .plane = plane_ref::Reference{RefPlane::XY},
                                                       .visible = true});
        // Must be read before the next statement moves `part` away.
        single_contour = std::get<ExtrudeBoss>(find_feature(part, block)->def).sketch;
        rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use state()
        // without checking it.
        ASSERT_TRUE(rebuilt);
        const auto& faces = state().active_session().rebuild_result().feature_results.at(block).topology->faces;
        // A face is selected by its index in the rebuilt topology, so the top face is looked up by
        // its normal, which points along +Z, instead of relying on a fixed order of faces.
        for (std::uint32_t i = 0; i < faces.size(); ++i)
            if (faces[i].normal[2] > 0.999) top = i;
        // Both definitions use the sketch with a single contour, so no contour list appears unless
        // a test switches to the other sketch. The distance of 10 is what the disabled rows must
        // leave unchanged.
        boss.sketch = single_contour;
        boss.distance = 10;
        cut.sketch = single_contour;
        cut.distance = 10;
    }
    AppState& state() { return *rebuilt; }

    // The returned function keeps a reference to `def`, so the definition must outlive it. In
    // return, a test can assign a new definition to the same variable and the next frame draws it.
    std::function<void(UiContext&)> page(FeatureDef& def) {
        return [this, &def](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 780));
            // Without saved settings ImGui neither restores nor stores this window's place, so
            // each run starts from the same layout.
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
            // This `cut` points into the test's definition and hides the fixture member of the
            // same name. Anything that is not a cut must be a boss, or std::get throws.
            if (auto* cut = std::get_if<ExtrudeCut>(&def))
                result = extrude_page_section(ctx, PartContext{state()}, *cut);
            else result = extrude_page_section(ctx, PartContext{state()}, std::get<ExtrudeBoss>(def));
            // `result` is replaced in every frame, so it has to be read right after the frame in
            // question; the counter also catches a change reported in an earlier one.
            changes += result.changed ? 1 : 0;
            ImGui::End();
        };
    }
    // Opens the combo box and picks the entry, one frame each.
    void pick(TestUi& ui, const std::function<void(UiContext&)>& body, std::string_view box, std::string_view entry) {
        // After the second frame `result` describes the frame that took the entry. Rows that
        // depend on the new condition are checked after one more frame, which draws them from the
        // changed definition.
        ASSERT_TRUE(ui.request_click(box)) << box;
        ui.frame(body);
        ASSERT_TRUE(ui.request_click(entry)) << entry;
        ui.frame(body);
    }
    bool shown(TestUi& ui, std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    std::string value(TestUi& ui, std::string_view label) {
        const AccessNode* n = ui.access().find_by_label(label);
        return n && n->value ? *n->value : "<none>";
    }

    TempDir dir;
    std::optional<AppState> rebuilt;
    FeatureId block;
    SketchId single_contour, two_contours;
    std::uint32_t top = 0;
    ExtrudeBoss boss;
    ExtrudeCut cut;
    ExtrudeSectionResult result;
    int changes = 0;
};

TEST_F(ExtrudeSection, TheCutListsUpToNextAndTheBossDoesNot) {
    for (const bool is_cut : {false, true}) {
        FeatureDef def = is_cut ? FeatureDef(cut) : FeatureDef(boss);
        // Each kind gets a fresh UI, so the list left open at the end of the boss round does not
        // carry over into the cut's.
        TestUi ui;
        const auto body = page(def);
        ui.frame(body);
        EXPECT_TRUE(shown(ui, is_cut ? "Extrude Cut" : "Extrude Boss"));
        EXPECT_EQ(shown(ui, "Merge into existing body"), !is_cut);
        ASSERT_TRUE(ui.request_click("End condition"));
        ui.frame(body);
        EXPECT_EQ(shown(ui, "Up to Next"), is_cut);
        EXPECT_TRUE(shown(ui, "Through All - Both"));
        // Counts over both kinds and both frames of each, so opening the list must not report a
        // change either.
        EXPECT_EQ(changes, 0) << "drawing changes nothing";
    }
}

TEST_F(ExtrudeSection, MidPlaneClearsDirectionTwoAndDisablesItsRows) {
    boss.direction_2 = true;
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    EXPECT_TRUE(shown(ui, "End condition 2"));
    ASSERT_TRUE(ui.request_click("End condition 2"));
    ui.frame(body);
    EXPECT_FALSE(shown(ui, "Through All - Both")) << "not offered for the second direction";
    ui.frame(body);

    pick(ui, body, "End condition", "Mid Plane");
    EXPECT_TRUE(result.changed);
    const auto& b = std::get<ExtrudeBoss>(def);
    EXPECT_EQ(b.end, ExtrudeEnd(extrude_end::MidPlane{}));
    EXPECT_FALSE(b.direction_2);
    // The pick changed the definition while the page was being drawn. This frame shows the rows
    // that follow from the new state.
    ui.frame(body);
    EXPECT_FALSE(shown(ui, "End condition 2"));
    EXPECT_TRUE(ui.access().find_by_label("Direction 2")->disabled) << "cannot be set under Mid Plane";
    EXPECT_TRUE(ui.access().find_by_label("Reverse direction")->disabled);
    EXPECT_TRUE(shown(ui, "Direction 2 is unavailable for the Mid Plane end condition."));
    EXPECT_TRUE(shown(ui, "Reverse direction is unavailable for this end condition."));
    EXPECT_FALSE(ui.access().find_by_label("Distance")->disabled) << "Mid Plane uses the distance";
}

TEST_F(ExtrudeSection, DistanceRowsFollowTheEndCondition) {
    struct Case {
        const char* pick;
        const char* hint;
    };
    const Case cases[] = {
        {"Through All", "Distance is unused for the Through All end conditions."},
        {"Through All - Both", "Distance is unused for the Through All end conditions."},
        {"Up to Next", "Distance is controlled by the selected end condition."},
        {"Up To Surface", "Distance is set by the selected face."},
        {"Offset From Surface", "Distance is set by the selected face."},
        {"Up To Vertex", "Distance is set by the selected vertex."},
    };
    // Each case starts from the unchanged `cut` in a fresh UI, so no condition is reached by way
    // of another. A cut is used because a boss does not offer "Up to Next" in its first direction.
    for (const Case& c : cases) {
        FeatureDef def = cut;
        TestUi ui;
        const auto body = page(def);
        ui.frame(body);
        pick(ui, body, "End condition", c.pick);
        ui.frame(body);
        EXPECT_TRUE(ui.access().find_by_label("Distance")->disabled) << c.pick;
        EXPECT_TRUE(shown(ui, c.hint)) << c.pick;
        // Whether the request is accepted is left open; what counts is that the stored distance
        // stays 10.
        ui.request_set_value("Distance", "33");
        ui.frame(body);
        EXPECT_EQ(std::get<ExtrudeCut>(def).distance, 10.0) << c.pick;
    }
    // "Through All - Both" already runs both ways, so it disables the reverse check box too, with
    // a hint of its own.
    FeatureDef def = cut;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    pick(ui, body, "End condition", "Through All - Both");
    ui.frame(body);
    EXPECT_TRUE(shown(ui, "Reverse direction is unused for the Through All - Both end condition."));
    EXPECT_TRUE(ui.access().find_by_label("Reverse direction")->disabled);
}

TEST_F(ExtrudeSection, UpToConditionsTakeTheSelectionAndAskForPicks) {
    // The selection is in place before the condition is picked, since the pick itself is what
    // turns the selected face into the end reference.
    state().active_session().selection = {SelectionItem::face(block.bytes(), top)};
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    pick(ui, body, "End condition", "Up To Surface");
    EXPECT_EQ(result.pick_box, std::optional<std::uint8_t>(0));
    EXPECT_EQ(part_tab_state(state().active_session()).active_box, SelectionBox::EndFace);
    const auto* face = std::get_if<extrude_end::UpToFace>(&std::get<ExtrudeBoss>(def).end);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->value.owning_feature, block);
    EXPECT_EQ(face->value.hint.index_at_creation, top);
    // The hint's point lies on the picked face: the block is 5 mm high, so z is 5.
    EXPECT_NEAR(face->value.hint.point[2], 5.0, 1e-9);

    // The surface offset keeps the face and starts at 5 mm.
    state().active_session().selection.clear();
    pick(ui, body, "End condition", "Offset From Surface");
    const auto* offset = std::get_if<extrude_end::OffsetFromSurface>(&std::get<ExtrudeBoss>(def).end);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->face, face ? face->value : GeometryRef{});
    EXPECT_EQ(offset->offset, 5.0);

    // A vertex with nothing selected starts empty and points the next picks at its box, which
    // takes the vertex (Boxes.UpToVertexTakesAVertexAndRefusesAFace).
    pick(ui, body, "End condition", "Up To Vertex");
    EXPECT_EQ(part_tab_state(state().active_session()).active_box, SelectionBox::EndFace);
    // The condition before this one held a face; the empty reference shows that it is not carried
    // over to a vertex condition.
    EXPECT_TRUE(end_reference_empty(std::get<ExtrudeBoss>(def).end));
}

TEST_F(ExtrudeSection, ANegativeSurfaceOffsetShowsItsMagnitudeReversed) {
    // The sign of the stored offset is the direction: -4 shows as "4 mm" with "Reverse offset"
    // checked, and 2 shows unchecked. The references can stay empty because only the offset rows
    // are tested.
    boss.end = extrude_end::OffsetFromSurface{GeometryRef{}, -4.0};
    boss.direction_2 = true;
    boss.end_2 = extrude_end::OffsetFromSurface{GeometryRef{}, 2.0};
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    EXPECT_EQ(value(ui, "Surface offset"), "4 mm");
    EXPECT_EQ(ui.access().find_by_label("Reverse offset")->toggled, std::optional(true));
    EXPECT_EQ(ui.access().find_by_label("Reverse offset 2")->toggled, std::optional(false));
    ASSERT_TRUE(ui.request_click("Reverse offset"));
    ui.frame(body);
    // Unchecking flips the sign and keeps the size, from -4 to 4.
    EXPECT_EQ(std::get<extrude_end::OffsetFromSurface>(std::get<ExtrudeBoss>(def).end).offset, 4.0);
    // Both requests are carried out in the same frame and both must survive: 2 becomes 3 and is
    // reversed to -3. Losing the typed value would give -2, losing the click 3.
    ASSERT_TRUE(ui.request_set_value("Surface offset 2", "3"));
    ASSERT_TRUE(ui.request_click("Reverse offset 2"));
    ui.frame(body);
    EXPECT_EQ(std::get<extrude_end::OffsetFromSurface>(std::get<ExtrudeBoss>(def).end_2).offset, -3.0);
}

TEST_F(ExtrudeSection, HidingDirectionTwoDropsAnEmptyReference) {
    boss.direction_2 = true;
    boss.end_2 = extrude_end::UpToFace{};
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    // While the second direction is shown, an empty reference is left alone, since the user may
    // still pick a face for it.
    EXPECT_FALSE(result.changed);
    ASSERT_TRUE(ui.request_click("Direction 2"));
    ui.frame(body);
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(std::get<ExtrudeBoss>(def).direction_2);
    EXPECT_EQ(std::get<ExtrudeBoss>(def).end_2, ExtrudeEnd(extrude_end::Blind{}));

    // A picked reference is kept while the direction is hidden.
    boss.end_2 = extrude_end::UpToFace{GeometryRef{.owning_feature = block, .kind = TopoKind::Face, .hint = {}}};
    boss.direction_2 = false;
    // `body` refers to `def`, so this assignment is enough to draw the new definition, here with
    // the second direction hidden from the start.
    def = boss;
    ui.frame(body);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(std::holds_alternative<extrude_end::UpToFace>(std::get<ExtrudeBoss>(def).end_2));
}

TEST_F(ExtrudeSection, ContourListSelectsContoursAndFoldsAllBackToAbsent) {
    boss.sketch = two_contours;
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    ASSERT_TRUE(shown(ui, "Extrusion contours:"));
    const std::string first = "centroid (5.000, 5.000), area 100.000 mm²";
    const std::string second = "centroid (30.000, 5.000), area 200.000 mm²";
    ASSERT_TRUE(shown(ui, first));
    ASSERT_TRUE(shown(ui, second));
    EXPECT_EQ(ui.access().find_by_label(first)->toggled, std::optional(true)) << "absent means every contour";

    // A reference into `def`, so the checks below see the selection as the latest frame left it.
    auto& selected = std::get<ExtrudeBoss>(def).selected_contours;
    // With no stored list every contour counts as selected. Unchecking one therefore has to write
    // out the others: only the contour of area 200 remains.
    ASSERT_TRUE(ui.request_click(first));
    ui.frame(body);
    EXPECT_TRUE(result.changed);
    ASSERT_TRUE(selected);
    ASSERT_EQ(selected->size(), 1u);
    EXPECT_NEAR(selected->front().area, 200.0, 1e-9);

    // Unchecking the last contour must not clear the optional, because an absent list means all
    // contours and an empty one means none.
    ASSERT_TRUE(ui.request_click(second));
    ui.frame(body);
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->empty()) << "unchecking every contour keeps an empty list";

    // Checking the first contour gives a list of one, which is still a partial choice. Only the
    // second click completes the set and turns the list back into the absent form.
    ASSERT_TRUE(ui.request_click(first));
    ui.frame(body);
    ASSERT_TRUE(ui.request_click(second));
    ui.frame(body);
    EXPECT_FALSE(selected) << "checking the last one again means all contours";

    // An edited sketch shows its new contour in the next frame.
    sketch::add_corner_rectangle(state().active_session().part.sketches.at(two_contours).sketch, {50, 0}, {51, 1});
    // The sketch was changed in place with no rebuild in between, so the new row must come from
    // the sketch itself. The rectangle from (50, 0) to (51, 1) has its centroid at (50.5, 0.5) and
    // area 1.
    ui.frame(body);
    EXPECT_TRUE(shown(ui, "centroid (50.500, 0.500), area 1.000 mm²"));

    // A single contour shows no list and leaves the stored selection alone.
    boss.sketch = single_contour;
    // A present but empty list, which a single contour could tempt the page to fold back to
    // absent. The definition must come through drawing as it was stored.
    boss.selected_contours = std::vector<ContourFingerprint>{};
    def = boss;
    ui.frame(body);
    EXPECT_FALSE(shown(ui, "Extrusion contours:"));
    EXPECT_TRUE(std::get<ExtrudeBoss>(def).selected_contours);
    EXPECT_FALSE(result.changed);
}

TEST_F(ExtrudeSection, DistanceInTheDisplayUnitStartOffsetAndEditSketch) {
    state().active_session().part.units = UnitSystem::Inches;
    // Definitions hold millimetres whatever the display unit: 25.4 shows as "1 in", and a typed 2
    // is stored as 2 x 25.4 = 50.8.
    boss.distance = 25.4;
    FeatureDef def = boss;
    TestUi ui;
    const auto body = page(def);
    ui.frame(body);
    EXPECT_EQ(value(ui, "Distance"), "1 in");
    ASSERT_TRUE(ui.request_set_value("Distance", "2"));
    ui.frame(body);
    EXPECT_TRUE(result.changed);
    EXPECT_DOUBLE_EQ(std::get<ExtrudeBoss>(def).distance, 50.8);

    EXPECT_FALSE(shown(ui, "Start offset"));
    pick(ui, body, "Start", "Offset");
    // The "Start offset" row exists only while the start is an offset, so it needs this frame
    // before a value can be requested for it.
    ui.frame(body);
    ASSERT_TRUE(ui.request_set_value("Start offset", "0.5"));
    ui.frame(body);
    // 0.5 in is stored as 0.5 x 25.4 = 12.7 mm.
    EXPECT_EQ(std::get<ExtrudeBoss>(def).start, ExtrudeStart(extrude_start::Offset{12.7}));

    EXPECT_FALSE(result.edit_sketch);
    // The button edits nothing on the page; it only sets a flag in the result of that frame.
    ASSERT_TRUE(ui.request_click("Edit Sketch"));
    ui.frame(body);
    EXPECT_TRUE(result.edit_sketch);
    EXPECT_FALSE(result.changed) << "the request is no change of the definition";
}

TEST_F(ExtrudeSection, DirectionOneIsAHeadingOverItsRows) {
    FeatureDef def = boss;
    TestUi ui;
    ui.frame(page(def));
    EXPECT_TRUE(cad::test::drawn_as_heading(ui, "Direction 1"));
    EXPECT_FALSE(cad::test::drawn_as_heading(ui, "Extrude Boss")) << "the kind's name is a plain label";
}

TEST(ExtrudeRows, DirectionAndDepthOfABaseFlange) {
    TestUi ui;
    FlangeDirection direction = FlangeDirection::Up;
    std::optional<OpenProfileFlange> open;
    bool open_profile = false, changed = false;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // Here `changed` is overwritten in each frame, so it speaks for the last one only.
        changed = direction_thickness_section(ctx, open_profile, direction, open, UnitSystem::Millimeters);
        ImGui::End();
    };
    ui.frame(body);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(open) << "a closed profile has no depth";
    EXPECT_FALSE(ui.access().find_by_label("Depth"));
    ASSERT_TRUE(ui.request_click("Mid"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(direction, FlangeDirection::Mid);

    // The profile becomes open between two frames. The first frame after that finds no depth,
    // fills in 20 and reports it as a change; the second finds the depth set and reports nothing,
    // so the default cannot overwrite a later edit.
    open_profile = true;
    ui.frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(open, (OpenProfileFlange{20.0, false}));
    ui.frame(body);
    EXPECT_TRUE(cad::test::drawn_as_heading(ui, "Direction 1"));
    EXPECT_FALSE(changed) << "the depth is set once";
    ASSERT_TRUE(ui.request_click("Reverse thickness"));
    ui.frame(body);
    EXPECT_TRUE(open->reverse_thickness);
}

TEST(ExtrudeRows, DisabledBodiesKeepTheirValuesAndTheRevolveCheckSaysWhy) {
    TestUi ui;
    bool two = false, reverse = false, changed = false;
    Vec3 axis{0, 0, 1};
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // The flag passed to each body says whether it is enabled: the second direction is off,
        // the other two rows are on. All three share `changed`, which nothing here resets between
        // frames, so the test clears it by hand before the axis edit.
        revolve_direction_two_check(ctx, false, &two, changed);
        reverse_direction_check(ctx, true, &reverse, changed);
        axis_direction_body(ctx, true, &axis, changed);
        ImGui::End();
    };
    ui.frame(body);
    // A disabled check box can still be found and the request is accepted; the click just has no
    // effect on the value.
    ASSERT_TRUE(ui.request_click("Direction 2"));
    ui.frame(body);
    EXPECT_FALSE(two);
    EXPECT_FALSE(changed);
    ASSERT_TRUE(ui.request_click("Reverse direction"));
    ui.frame(body);
    EXPECT_TRUE(reverse);
    EXPECT_TRUE(changed);
    changed = false;
    ASSERT_TRUE(ui.request_set_value("Axis direction X", "-1"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    // Only X is replaced and the vector is not scaled back to unit length: (0, 0, 1) becomes (-1,
    // 0, 1).
    EXPECT_EQ(axis, (Vec3{-1, 0, 1}));
}

TEST(SketchPlaneButtons, StandardPlanesAndReferencePlanesOfTheSameName) {
    TestUi ui;
    const FeatureId p1 = FeatureId::new_id(), p2 = FeatureId::new_id();
    // Two planes share a name on purpose: a button identified by its text alone could not tell
    // which plane was meant.
    const std::vector<std::pair<std::string, FeatureId>> planes{{"Plane1", p1}, {"Plane1", p2}};
    std::optional<PlaneChoice> choice;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("page");
        // `choice` keeps the last reported plane. Since each expected plane differs from the one
        // before, a click that did nothing would fail the comparison.
        if (auto c = sketch_plane_section(ctx, planes)) choice = c;
        ImGui::End();
    };
    ui.frame(body);
    const std::pair<const char*, RefPlane> standard[] = {
        {"Front Plane", RefPlane::XZ}, {"Top Plane", RefPlane::XY}, {"Right Plane", RefPlane::YZ}};
    for (const auto& [name, plane] : standard) {
        ASSERT_TRUE(ui.request_click(name));
        ui.frame(body);
        EXPECT_EQ(choice, std::optional<PlaneChoice>(plane)) << name;
    }
    // A lookup by label cannot tell the two buttons apart, so their ids are collected in drawing
    // order and the clicks are sent by id.
    std::vector<WidgetId> buttons;
    for (const AccessNode& n : ui.access().nodes())
        if (n.label == "Plane1") buttons.push_back(n.id);
    ASSERT_EQ(buttons.size(), 2u);
    // The second button comes first, so a click that always reached the first one would be caught.
    ui.access().push_request({buttons[1], AccessAction::Click, {}});
    ui.frame(body);
    EXPECT_EQ(choice, std::optional<PlaneChoice>(p2));
    ui.access().push_request({buttons[0], AccessAction::Click, {}});
    ui.frame(body);
    EXPECT_EQ(choice, std::optional<PlaneChoice>(p1));
}

}  // namespace
}  // namespace cad::ui
