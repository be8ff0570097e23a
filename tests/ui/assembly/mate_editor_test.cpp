// The mate editor drawn in a real interface frame over a real assembly of two saved block parts:
// the kind list and what choosing a kind clears, the typed values and their checks, the side
// rows and pickers, the requirements that keep Apply disabled with their reason, Flip, Apply
// through the mate command (one mate, one undo step) and Cancel. Also the Quick Mate bar, which
// applies through the same command.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>

#include "assembly/assembly_edits.h"
#include "mate_test_fixture.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_combo.h"
#include "ui/assembly/mate_editor.h"
#include "ui/assembly/mate_pickers.h"
#include "ui/assembly/mate_texts.h"
#include "ui/assembly/quick_mate_popup.h"
#include "ui/kit/test_context.h"
#include "ui/view3d/floating_bars.h"

namespace cad::ui {
namespace {

using namespace mate_kind;
using test::MateFixture;

// Adds a scripted interface to the assembly of MateFixture. A test queues input as an access
// request, the next frame() handles it, and the result is read from the access tree of the last
// frame or from the draft in assembly_tab_state. A draft changed directly therefore shows in the
// tree only after another frame.
class MateEditorFixture : public MateFixture {
protected:
    // One interface for the whole test, so an open drop-down or a queued request carries over from
    // one frame() to the next.
    TestUi ui;

    // Draws the editor once in a window of fixed place and size. The window name matters: a test
    // that draws its own frame must use "mates" as well to reach the same window state.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 780));
            ImGui::Begin("mates");
            mate_editor(ctx, AssemblyContext{state});
            ImGui::End();
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Returns the first match in tree order, or null, which is how the tests check that a widget
    // is absent. The pointer leads into the tree's own nodes, so look the node up again after a
    // frame instead of keeping it.
    const AccessNode* node(AccessRole role, std::string_view label) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // The typed field that the caption (or check box) of that text names.
    const AccessNode* field(std::string_view caption) {
        // Works in two steps: find the node that bears the caption, then the settable node whose
        // labelled_by lists its id. This way "Min (mm)" leads to the number field even though the
        // caption belongs to a check box.
        const AccessNode* named = ui.access().find_by_label(caption);
        if (!named) return nullptr;
        for (const AccessNode& n : ui.access().nodes())
            if (n.has_action(AccessAction::SetValue) &&
                std::ranges::find(n.labelled_by, named->id) != n.labelled_by.end())
                return &n;
        // No field refers to the caption, so the named node itself is the answer if it takes a
        // value, otherwise null.
        return named->has_action(AccessAction::SetValue) ? named : nullptr;
    }
    void click(AccessRole role, std::string_view label) {
        const AccessNode* n = node(role, label);
        // A failed ASSERT leaves only this helper, not the calling test. A missing widget is
        // reported with its label, and the test runs on without the click.
        ASSERT_TRUE(n) << label;
        ui.access().push_request({n->id, AccessAction::Click, {}});
        frame();
    }
    // Opens the drop-down with that caption and clicks one of its entries.
    void choose(std::string_view caption, std::string_view entry) {
        // The first click has to draw its frame before the second, since the entries exist as
        // nodes only while the list is open. The entry is the text as shown, numbers included:
        // "Angle (10°)" becomes "Angle (25°)" once the draft's value is 25.
        click(AccessRole::ComboBox, caption);
        click(AccessRole::SelectableLabel, entry);
        frame();
    }
    // The entries of the open drop-down list, which is a window of its own beside the form's.
    std::vector<std::string> popup_entries() {
        // The Apply button identifies the form's window, and selectable labels in any other window
        // count as list entries. If Apply is not drawn, all selectable labels are returned. They
        // come in tree order, which the tests compare exactly.
        const AccessNode* form = node(AccessRole::Button, "Apply");
        std::vector<std::string> out;
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == AccessRole::SelectableLabel && (!form || n.window != form->window)) out.push_back(n.label);
        return out;
    }
    const AccessNode& apply() {
        const AccessNode* n = node(AccessRole::Button, "Apply");
        EXPECT_TRUE(n);
        // The function returns a reference, so a missing button needs an object that outlives the
        // call. The test then fails at the expectation above and goes on with an empty node
        // instead of following a null pointer.
        static const AccessNode none;
        return n ? *n : none;
    }
    // Opens the draft through the command rather than by setting its open flag, so entities placed
    // in mate_entity_picks beforehand become the sides of the draft.
    void open_new() {
        cmd_begin_mate(AssemblyContext{state});
        frames(2);
    }
};

TEST_F(MateEditorFixture, TheKindListShowsTheFifteenKindsWithTheDraftsNumbers) {
    open_new();
    ASSERT_TRUE(node(AccessRole::Label, "Add Mate"));
    const AccessNode* kind = node(AccessRole::ComboBox, "Kind");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->value, "Coincident");
    click(AccessRole::ComboBox, "Kind");
    // The numbers come from the fresh draft: its one value of 10 appears both as "10 mm" and as
    // "10°". Order counts too, because the whole list is compared.
    const std::vector<std::string> expected = {"Coincident",
                                               "Concentric",
                                               "Distance (10 mm)",
                                               "Angle (10°)",
                                               "Parallel",
                                               "Perpendicular",
                                               "Width",
                                               "Symmetric",
                                               "Tangent",
                                               "Lock",
                                               "Gear (1:1)",
                                               "Rack and Pinion (r=10)",
                                               "Screw (pitch=10 mm)",
                                               "Hinge",
                                               "Slot"};
    EXPECT_EQ(popup_entries(), expected);

    // Both kinds share the value: 25 typed for a distance shows as an angle of 25.
    click(AccessRole::SelectableLabel, "Distance (10 mm)");
    frame();
    ASSERT_TRUE(ui.request_set_value("Distance (mm)", "25"));
    frame();
    // The typed number goes into the kind itself, not just into a text buffer, so the labels built
    // from the kind follow it.
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.kind, MateKind(Distance{25}));
    choose("Kind", "Angle (25°)");
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.kind, MateKind(Angle{25}));
    EXPECT_EQ(node(AccessRole::ComboBox, "Kind")->value, "Angle (25°)");
    ASSERT_TRUE(field("Angle (deg)"));
    EXPECT_EQ(field("Angle (deg)")->value, "25°");
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.kind_chosen);
}

// A gear ratio of 0 or below turns no gear: the field refuses it with the mate's own reason and
// Apply waits, rather than the ratio being brought to 0.000001 and the mate added.
TEST_F(MateEditorFixture, AGearRatioOfZeroOrBelowIsRefusedInItsField) {
    open_new();
    assembly_tab_state(state.active_session()).mate_editor.entity_a = top(base);
    assembly_tab_state(state.active_session()).mate_editor.entity_b = bottom(lid);
    choose("Kind", "Gear (1:1)");
    for (const char* typed : {"0", "-2"}) {
        ASSERT_TRUE(ui.request_set_value("Ratio (B:A)", typed));
        frames(2);
        // The refused text leaves the kind at its last accepted ratio, 1, while the field's
        // description carries the reason. Both inputs start from the same state because neither
        // changes the kind.
        EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.kind, MateKind(Gear{1, false})) << typed;
        ASSERT_TRUE(field("Ratio (B:A)")) << typed;
        EXPECT_EQ(field("Ratio (B:A)")->description, "Gear mate ratio must be a positive number") << typed;
        EXPECT_TRUE(node(AccessRole::Button, "Apply")->disabled) << typed;
    }
    ASSERT_TRUE(ui.request_set_value("Ratio (B:A)", "2.5"));
    frames(2);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.kind, MateKind(Gear{2.5, false}));
    // An accepted value also clears the message left by the refused "-2".
    EXPECT_EQ(field("Ratio (B:A)")->description, "");
}

TEST_F(MateEditorFixture, ChoosingAKindKeepsThePicksItTakesSaysWhatToPickAndOnlyAnotherKindDropsTheReferences) {
    // A draft with leftovers from several kinds at once: a gear's captured reference, a B2 face as
    // Width uses it and a mirror component as Symmetric uses it. Each case below works on its own
    // copy, so no choice affects the next.
    MateEditorState d;
    d.open = true;
    d.kind = Gear{2, false};
    d.gear_ratio = 2;
    d.component_a = base;
    d.entity_a = top(base);
    d.entity_b2 = top(lid);
    d.mirror_component = base;
    d.pick_a = MatePickRecord{"Base · face", {}, 0, false};
    d.label_a = "Base · face";
    d.captured_gear = GearReference{};

    // A gear takes axes: the face picked for A does not stay, nor what other kinds kept.
    MateEditorState same = d;
    // Chooses exactly the kind the draft already has. Picks that do not fit are dropped even then,
    // but the captured gear stays, because it depends on whether the kind changed.
    choose_mate_kind(same, Gear{2, false});
    EXPECT_FALSE(same.entity_a || same.entity_b2 || same.pick_a || same.label_a || same.mirror_component);
    EXPECT_EQ(same.component_a, base) << "the components stay";
    EXPECT_TRUE(same.captured_gear) << "the same kind keeps what Apply captured";
    EXPECT_TRUE(same.kind_chosen);

    MateEditorState reversed = d;
    // Only the reverse flag differs from Gear{2, false}. That is enough to drop the captured gear,
    // so the comparison covers the kind's parameters and not just its type.
    choose_mate_kind(reversed, Gear{2, true});
    EXPECT_FALSE(reversed.captured_gear) << "other parameters are another choice";
    MateEditorState other = d;
    choose_mate_kind(other, Concentric{});
    EXPECT_FALSE(other.captured_gear);
    EXPECT_EQ(other.kind, MateKind(Concentric{}));

    // The status line may still ask for Apply: the rows left to pick ("again" when each lost its
    // pick), else Apply.
    const std::pair<MateKind, std::optional<std::string>> prompts[] = {
        {Distance{20}, "Kind changed to Distance (20 mm) — pick Entity B"},
        {Gear{1, false}, "Kind changed to Gear (1:1) — pick Entity A and Entity B"},
        {Width{}, "Kind changed to Width — pick Face A2 and Face B1"},
        {Symmetric{}, "Kind changed to Symmetric — pick Entity B and Mirror Plane"},
        {Lock{}, "Kind changed to Lock — click Apply"},
    };
    for (const auto& [kind, prompt] : prompts) {
        MateEditorState picked = d;
        // Starting from Coincident makes each kind in the list a real change.
        picked.kind = Coincident{};
        EXPECT_EQ(choose_mate_kind(picked, kind), prompt);
    }
    MateEditorState unpicked;
    unpicked.component_a = base;
    // No entity was picked, only a component, so there is no prompt and the caller gets nullopt.
    EXPECT_EQ(choose_mate_kind(unpicked, Distance{20}), std::nullopt);
}

// Two faces picked, then the kind: what each pick offers the new kind is kept.
TEST_F(MateEditorFixture, AKindChosenAfterThePicksKeepsThem) {
    MateEditorState d;
    d.open = true;
    d.component_a = base;
    d.entity_a = top(base);
    d.label_a = "Base · Plane 1 (top)";
    d.pick_a = MatePickRecord{"Base · Plane 1 (top)", {}, 0, false};
    d.component_b = lid;
    d.entity_b = bottom(lid);
    d.label_b = "Lid · Plane 2 (bottom)";
    d.pick_b = MatePickRecord{"Lid · Plane 2 (bottom)", {}, 0, false};

    // Both picks are planes, which Distance accepts, so entities and labels pass through unchanged
    // and nothing is left to pick.
    MateEditorState distance = d;
    EXPECT_EQ(choose_mate_kind(distance, Distance{10}), "Kind changed to Distance (10 mm) — click Apply");
    EXPECT_EQ(distance.entity_a, d.entity_a);
    EXPECT_EQ(distance.entity_b, d.entity_b);
    EXPECT_EQ(distance.label_b, d.label_b);

    // A cylindrical face picked offers Concentric its axis and Tangent the face itself.
    MateEntityGeometry cylinder;
    cylinder.kind = MateEntityKind::Cylinder;
    cylinder.signature = "cylinder:shaft";
    MateEntityGeometry axis;
    axis.kind = MateEntityKind::Axis;
    axis.signature = "axis:shaft";
    MateEditorState round = d;
    round.entity_a = EntityRef{MateEntityKind::Cylinder, "cylinder:shaft"};
    round.pick_a = MatePickRecord{"Base · Face 3", {cylinder, axis}, 1, false};
    round.entity_b = EntityRef{MateEntityKind::Cylinder, "cylinder:bore"};
    MateEntityGeometry bore = cylinder, bore_axis = axis;
    bore.signature = "cylinder:bore";
    bore_axis.signature = "axis:bore";
    round.pick_b = MatePickRecord{"Lid · Face 4", {bore, bore_axis}, 1, false};
    MateEditorState concentric = round;
    EXPECT_EQ(choose_mate_kind(concentric, Concentric{}), "Kind changed to Concentric — click Apply");
    // The entity was "cylinder:shaft" before the choice. Concentric takes axes, so the axis form
    // from the same pick record replaces it.
    EXPECT_EQ(concentric.entity_a, (EntityRef{MateEntityKind::Axis, "axis:shaft"}));
    EXPECT_EQ(concentric.entity_b, (EntityRef{MateEntityKind::Axis, "axis:bore"}));
    // Starts from the concentric draft, not from round, to cover the way back: the record must
    // still hold the cylinder form after the switch to the axis, or Tangent would have nothing to
    // return to.
    MateEditorState tangent = concentric;
    choose_mate_kind(tangent, Tangent{});
    EXPECT_EQ(tangent.entity_a, (EntityRef{MateEntityKind::Cylinder, "cylinder:shaft"}));

    // Two flat faces picked and Concentric chosen: neither is an axis.
    MateEditorState flat = d;
    // The prompt ends in "again" because both sides had a pick and both lost it. The gear prompt
    // in the previous test lacks the word, since side B there never had one.
    EXPECT_EQ(choose_mate_kind(flat, Concentric{}), "Kind changed to Concentric — pick Entity A and Entity B again");
    EXPECT_FALSE(flat.entity_a || flat.entity_b || flat.pick_a || flat.label_b);
}

TEST_F(MateEditorFixture, AlongSlotChoicesStartFromTheSlotLength) {
    MateEditorState d;
    d.kind = Slot{};
    // Along-slot values start at the middle of the centerline: for a length of 40, the distance
    // starts at 20 and the percentage at 50.
    d.slot_centerline.length = 40;
    // Reads the mode anew at each call, since choose_slot_mode replaces the kind's content in
    // between. std::get throws if the draft stops being a Slot.
    const auto mode = [&] { return std::get<Slot>(d.kind).mode; };
    choose_slot_mode(d, 2);
    EXPECT_EQ(slot_mode_text(mode()), "Distance (20.000 mm)");
    EXPECT_EQ(d.kind, MateKind(Slot{slot_mode::AlongDistance{20}}));
    // Sets a percentage other than the starting one, so the next line shows a reset: 30 becomes 50
    // rather than being kept.
    d.kind = Slot{slot_mode::Percent{30}};
    choose_slot_mode(d, 3);
    EXPECT_EQ(slot_mode_text(mode()), "Percent (50.0%)") << "choosing it again starts it afresh";
    choose_slot_mode(d, 1);
    EXPECT_EQ(slot_mode_text(mode()), "Center");
    choose_slot_mode(d, 0);
    EXPECT_EQ(slot_mode_text(mode()), "Free");
}

TEST_F(MateEditorFixture, ApplyIsDisabledWithTheFirstReasonUntilTheDraftIsComplete) {
    // A well-formed plane key that matches no candidate of the block, standing for a face that has
    // since disappeared.
    const EntityRef gone{MateEntityKind::Plane, "plane:9,9,9;0,0,1"};
    // One draft and the reason expected for it. The number is given twice, in kind and in value,
    // because the draft stores both and a row should keep them in step.
    struct Case {
        const char* what;
        MateKind kind;
        double value;
        std::optional<ComponentId> a, b;
        std::optional<EntityRef> ea, eb;
        std::string reason;  // empty: enabled
    };
    // The rows also fix which reason wins. A missing choice comes before an unavailable entity:
    // with the same lost face on A, the draft without Component B asks for that component, and
    // only the draft with both sides filled reports that Entity A is unavailable.
    const Case cases[] = {
        {"nothing chosen", Coincident{}, 10, {}, {}, {}, {}, "Choose Component A"},
        {"no entity B", Coincident{}, 10, base, lid, top(base), {}, "Choose Entity B"},
        {"an angle out of range", Angle{200}, 200, base, lid, top(base), bottom(lid),
         "Angle mate value must be between 0 and 180 degrees"},
        {"two flat faces for a tangent", Tangent{}, 10, base, lid, top(base), bottom(lid),
         "Choose At least one side must be a cylindrical face"},
        {"a face gone and no component B", Coincident{}, 10, base, {}, gone, {}, "Choose Component B"},
        {"a face gone", Coincident{}, 10, base, lid, gone, bottom(lid),
         "Entity A is unavailable — pick a replacement entity"},
        {"a lock needs components only", Lock{}, 10, base, lid, {}, {}, ""},
        {"complete", Distance{5}, 5, base, lid, top(base), bottom(lid), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a blank draft, so nothing carries over from the row before. The
        // open flag then has to be set by hand, since no command opened the form.
        assembly_tab_state(state.active_session()).mate_editor = MateEditorState{};
        assembly_tab_state(state.active_session()).mate_editor.open = true;
        assembly_tab_state(state.active_session()).mate_editor.kind = c.kind;
        assembly_tab_state(state.active_session()).mate_editor.value = c.value;
        assembly_tab_state(state.active_session()).mate_editor.component_a = c.a;
        assembly_tab_state(state.active_session()).mate_editor.component_b = c.b;
        assembly_tab_state(state.active_session()).mate_editor.entity_a = c.ea;
        assembly_tab_state(state.active_session()).mate_editor.entity_b = c.eb;
        frames(2);
        EXPECT_EQ(apply().disabled, !c.reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(apply().description, c.reason);
        }
        // The check behind the button is also asked directly, so the drawn state and the function
        // cannot drift apart.
        const MateApplyState check =
            mate_apply_state(state.active_session(), assembly_tab_state(state.active_session()).mate_editor);
        EXPECT_EQ(check.enabled, c.reason.empty());
    }
    // The limits message is also shown in place.
    assembly_tab_state(state.active_session()).mate_editor.kind = Angle{200};
    assembly_tab_state(state.active_session()).mate_editor.value = 200;
    frames(2);
    EXPECT_TRUE(node(AccessRole::Label, "Angle mate value must be between 0 and 180 degrees"));
    EXPECT_TRUE(node(AccessRole::Label, "✔ Component A"));
    EXPECT_TRUE(node(AccessRole::Label, "✔ Entity B"));
}

TEST_F(MateEditorFixture, ALockListsOnlyTheComponentRows) {
    open_new();
    choose("Kind", "Lock");
    EXPECT_TRUE(node(AccessRole::ComboBox, "Component A"));
    EXPECT_TRUE(node(AccessRole::ComboBox, "Component B"));
    EXPECT_FALSE(node(AccessRole::ComboBox, "Entity A"));
    EXPECT_FALSE(node(AccessRole::ComboBox, "Pick filter"));
    EXPECT_TRUE(node(AccessRole::Label, "Locks B to A's current relative pose (captured on Apply)."));
    EXPECT_EQ(apply().description, "Choose Component A");

    choose("Component A", "Assembly Origin");
    // The assembly's origin can be chosen like a part and is stored under its fixed id.
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_a, ASSEMBLY_ORIGIN_ID);
    choose("Component B", "Lid");
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.component_b, lid);
    // Two components are enough here. The other kinds would still ask for entities at this point.
    EXPECT_FALSE(apply().disabled);
}

TEST_F(MateEditorFixture, EntityRowsListTheComponentsCandidatesOfTheRequiredKinds) {
    open_new();
    choose("Kind", "Concentric");
    choose("Component A", "Base");
    click(AccessRole::ComboBox, "Entity A");
    // A block's axes are its straight edges and its standard axes, in the candidates' order.
    std::vector<std::string> axes;
    for (const MateEntityGeometry& e : assembly_tab_state(state.active_session()).mate_candidates.at(base))
        if (e.kind == MateEntityKind::Axis) axes.push_back(e.label);
    // A block has 12 straight edges, and the three standard axes make 15. Checking the count first
    // keeps the comparison below from passing on two empty lists.
    ASSERT_EQ(axes.size(), 15u);
    EXPECT_EQ(popup_entries(), axes);
    click(AccessRole::SelectableLabel, "Z Axis");
    frame();
    // The draft stores the kind and signature of the entry, not its label, so the choice does not
    // depend on the shown text.
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.entity_a,
              (EntityRef{MateEntityKind::Axis, "origin:z"}));
    EXPECT_EQ(node(AccessRole::ComboBox, "Entity A")->value, "Z Axis");
    EXPECT_TRUE(node(AccessRole::Label, "A: Base · Z Axis"));

    // A component without an entity of the kind offers one disabled entry.
    choose("Kind", "Tangent");
    choose("Component B", "Lid");
    // Tangent accepts flat faces as well as cylindrical ones, and the lid has flat ones. Removing
    // its planes leaves only entities of kinds that Tangent does not take, which produces the
    // empty list.
    assembly_tab_state(state.active_session())
        .mate_candidates[lid]
        .erase(std::remove_if(assembly_tab_state(state.active_session()).mate_candidates[lid].begin(),
                              assembly_tab_state(state.active_session()).mate_candidates[lid].end(),
                              [](const MateEntityGeometry& e) { return e.kind == MateEntityKind::Plane; }),
               assembly_tab_state(state.active_session()).mate_candidates[lid].end());
    frame();
    click(AccessRole::ComboBox, "Entity B");
    EXPECT_EQ(popup_entries(), std::vector<std::string>{"(no matching entities)"});
    const AccessNode* none = node(AccessRole::SelectableLabel, "(no matching entities)");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->disabled);
    EXPECT_EQ(none->description, "This component has no entities of the required kind");
    EXPECT_EQ(node(AccessRole::ComboBox, "Entity B")->value, std::nullopt) << "still \"— choose —\"";
}

// What the refresh adds for a key a mate still holds from before its part was edited: the
// element's entry again under that key. The list shows the element once, as the side's pick.
TEST_F(MateEditorFixture, AnEntityFoundAgainUnderAnOldKeyIsTheRowOfItsElement) {
    std::vector<MateEntityGeometry>& list = assembly_tab_state(state.active_session()).mate_candidates.at(base);
    const auto edge =
        std::find_if(list.begin(), list.end(), [](const auto& e) { return e.label.starts_with("Edge "); });
    ASSERT_NE(edge, list.end());
    // The copy keeps the label and geometry of the edge and changes only the signature, so the
    // candidates now hold one element under two keys.
    MateEntityGeometry found_again = *edge;
    found_again.signature = "line:-1,-1,-1;0,0,1";
    list.push_back(found_again);
    open_new();
    choose("Kind", "Concentric");
    choose("Component A", "Base");
    // The old key is put into the draft directly, because the list offers the element only once
    // and a click could not tell which key it would store.
    assembly_tab_state(state.active_session()).mate_editor.entity_a =
        EntityRef{found_again.kind, found_again.signature};
    frame();
    EXPECT_EQ(node(AccessRole::ComboBox, "Entity A")->value, found_again.label);
    click(AccessRole::ComboBox, "Entity A");
    const std::vector<std::string> entries = popup_entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), found_again.label), 1);
    const AccessNode* row = node(AccessRole::SelectableLabel, found_again.label);
    ASSERT_TRUE(row);
    // The single row counts as selected although the draft holds the old key, so the match is made
    // by element rather than by comparing signatures.
    EXPECT_EQ(row->selected, true);
}

TEST_F(MateEditorFixture, UnavailablePicksAreFoundPerSlot) {
    const EntityRef gone{MateEntityKind::Plane, "plane:9,9,9;0,0,1"};
    // Fills every slot at once, each with the lost face except B2, which exists. Which slots are
    // reported then depends on the kind alone.
    MateEditorState d;
    d.component_a = base;
    d.component_b = lid;
    d.entity_a = gone;
    d.entity_b = gone;
    d.entity_a2 = gone;
    d.entity_b2 = top(lid);
    d.mirror_component = base;
    d.mirror_plane = gone;
    // Only the slots a kind uses are examined. Slot looks at A and ignores the lost B; Width uses
    // all four faces but leaves out the valid B2; Symmetric checks the mirror plane and ignores
    // A2.
    const std::pair<MateKind, std::vector<int>> cases[] = {
        {Lock{}, {}},
        {Slot{}, {kSlotA}},
        {Coincident{}, {kSlotA, kSlotB}},
        {Width{}, {kSlotA, kSlotB, kSlotA2}},
        {Symmetric{}, {kSlotA, kSlotB, kSlotMirrorPlane}},
    };
    for (const auto& [kind, slots] : cases) {
        d.kind = kind;
        EXPECT_EQ(unavailable_mate_picks(assembly_tab_state(state.active_session()).mate_candidates, d), slots)
            << mate_display_label(kind);
    }
    // A component the assembly no longer has: nothing to choose, no summary, and its pick is lost.
    const ComponentId deleted = ComponentId::new_id();
    d.kind = Coincident{};
    d.component_a = deleted;
    // This face does exist, but on the base. A pick is looked up among the candidates of its own
    // component, so with that component deleted it still counts as lost.
    d.entity_a = top(base);
    EXPECT_EQ(mate_component_closed_text(state.active_session().assembly(), d.component_a), "— choose —");
    EXPECT_EQ(mate_component_lookup(state.active_session(), d.component_a, d.entity_a), std::nullopt);
    EXPECT_EQ(unavailable_mate_picks(assembly_tab_state(state.active_session()).mate_candidates, d).front(), kSlotA);
    // The filter lets any kind through, so the placeholder text can only come from the missing
    // face and not from filtering.
    EXPECT_EQ(mate_entity_closed_text(mate_entity_choices(assembly_tab_state(state.active_session()).mate_candidates,
                                                          base, EntityFilter::any()),
                                      gone),
              "— choose —");
    EXPECT_EQ(describe_mate_entity(assembly_tab_state(state.active_session()).mate_candidates, base, gone),
              "(unresolved)");
}

TEST_F(MateEditorFixture, UnavailableEntitiesAreShownInPlace) {
    open_new();
    assembly_tab_state(state.active_session()).mate_editor.component_a = base;
    assembly_tab_state(state.active_session()).mate_editor.component_b = lid;
    assembly_tab_state(state.active_session()).mate_editor.entity_a =
        EntityRef{MateEntityKind::Plane, "plane:9,9,9;0,0,1"};
    assembly_tab_state(state.active_session()).mate_editor.entity_b = bottom(lid);
    frames(2);
    EXPECT_TRUE(node(AccessRole::Label,
                     "Entity A is unavailable — its source face no longer exists. Pick a replacement below."));
    EXPECT_TRUE(node(AccessRole::Label, "⚠ Entity A is unavailable"));
    // The draft still holds the lost key, but the drop-down reports no value, so it reads as a row
    // yet to be chosen.
    EXPECT_EQ(node(AccessRole::ComboBox, "Entity A")->value, std::nullopt);
}

TEST_F(MateEditorFixture, FlipIsRefusedForKindsWithoutADirectionAndTogglesAGear) {
    const std::pair<MateKind, std::string_view> refused[] = {
        {Perpendicular{}, "Perpendicular has no direction to flip — both senses are 90°"},
        {Width{}, "Width centers a pair of faces; it has no direction to flip"},
        {Symmetric{}, "Symmetric mirrors about a plane; it has no direction to flip"},
        {Lock{}, "Lock welds the captured pose; re-create it to change it"},
        {Hinge{}, "Hinge has no direction to flip — swap its pin faces instead"},
        {Slot{}, "Slot has no direction to flip — edit its centerline instead"},
    };
    open_new();
    for (const auto& [kind, reason] : refused) {
        SCOPED_TRACE(reason);
        // Sets the kind directly in the open draft, which leaves out the list and its effects on
        // the picks. Flip's state and reason depend on the kind, so no sides are needed.
        assembly_tab_state(state.active_session()).mate_editor.kind = kind;
        frames(2);
        const AccessNode* flip = node(AccessRole::Button, "Flip");
        ASSERT_TRUE(flip);
        EXPECT_TRUE(flip->disabled);
        EXPECT_EQ(flip->description, reason);
    }
    assembly_tab_state(state.active_session()).mate_editor.kind = Gear{1, false};
    frames(2);
    ASSERT_FALSE(node(AccessRole::Button, "Flip")->disabled);
    EXPECT_EQ(node(AccessRole::Button, "Flip")->description, "Reverse this mate's direction (the preview follows)");
    click(AccessRole::Button, "Flip");
    frame();
    // Flip has to update two places: the draft's own reverse flag, and the kind that Apply would
    // use. The check box is compared as well, so all three agree after one click.
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.gear_reverse);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.kind, MateKind(Gear{1, true}));
    EXPECT_EQ(node(AccessRole::CheckBox, "Reverse")->toggled, true);
}

TEST_F(MateEditorFixture, ApplyAddsOneMateInOneUndoStepAndClosesTheForm) {
    // Both sides are picked before the form opens. The new draft takes them over, which is why
    // Apply is enabled at once without a single choice in the form.
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, top(base)}, {lid, bottom(lid)}};
    open_new();
    EXPECT_FALSE(apply().disabled) << apply().description;
    click(AccessRole::Button, "Apply");
    frame();
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().mates[0].kind, MateKind(Coincident{}));
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(last_label(), "add mate");
    EXPECT_EQ(state.status_text, "Added mate");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_FALSE(node(AccessRole::Button, "Apply")) << "the form is gone with the draft";
}

TEST_F(MateEditorFixture, ARefusedApplyKeepsTheFormAndShowsTheRefusal) {
    // This mate already fixes how the lid sits on the base and accounts for the one mate and the
    // one undo step expected after the refusal.
    add_stacking_mate();
    // The lid cannot stand both on the base's top face and 5 mm away from it.
    assembly_tab_state(state.active_session()).mate_entity_picks = {{base, top(base)}, {lid, bottom(lid)}};
    open_new();
    choose("Kind", "Distance (10 mm)");
    assembly_tab_state(state.active_session()).mate_editor.component_a = base;
    assembly_tab_state(state.active_session()).mate_editor.component_b = lid;
    assembly_tab_state(state.active_session()).mate_editor.entity_a = top(base);
    assembly_tab_state(state.active_session()).mate_editor.entity_b = bottom(lid);
    frame();
    click(AccessRole::Button, "Apply");
    frame();
    EXPECT_EQ(state.active_session().assembly().mates.size(), 1u);
    // Still only the step of the stacking mate: a refused Apply must leave nothing behind to undo.
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_EQ(state.status_text, "Mate rejected - inconsistent with Coincident1 (Base ↔ Lid)");
    EXPECT_TRUE(node(AccessRole::Label, "Refused - conflicts with: Coincident1"));
    // A changed draft is no longer the refused one.
    ASSERT_TRUE(ui.request_set_value("Distance (mm)", "0"));
    frames(2);
    EXPECT_FALSE(node(AccessRole::Label, "Refused - conflicts with: Coincident1"));
}

TEST_F(MateEditorFixture, CancelSaysWhetherADraftOrAnEditWasCancelled) {
    open_new();
    click(AccessRole::Button, "Cancel");
    EXPECT_EQ(state.status_text, "Mate draft cancelled");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);

    add_stacking_mate();
    // Loads an existing mate into the same draft. The form then has the title "Edit Mate", and
    // Cancel reports an edit instead of a new draft.
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, state.active_session().assembly().mates[0].id));
    frames(2);
    EXPECT_TRUE(node(AccessRole::Label, "Edit Mate"));
    // Changes the draft before cancelling, so there is something to discard. The mate must still
    // be Coincident afterwards.
    choose("Kind", "Parallel");
    click(AccessRole::Button, "Cancel");
    EXPECT_EQ(state.status_text, "Mate edit cancelled");
    EXPECT_EQ(state.active_session().assembly().mates[0].kind, MateKind(Coincident{})) << "nothing was applied";
    EXPECT_EQ(undo_steps(), 1u);
}

TEST_F(MateEditorFixture, LimitsAreEditedInTheirSection) {
    open_new();
    choose("Kind", "Distance (10 mm)");
    // The section has to be opened first, because its check boxes are not found while it is
    // closed.
    click(AccessRole::TreeItem, "Limits");
    frame();
    click(AccessRole::CheckBox, "Min (mm)");
    // The check box switches the optional limit itself: ticking it gives a limit of 0, and
    // clearing it removes the limit, so no limit and a limit of 0 stay distinct.
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.minimum, 0.0) << "a new limit starts at 0";
    ASSERT_TRUE(field("Min (mm)")) << "the box names its field";
    ASSERT_TRUE(ui.request_set_value("Min (mm)", "-4"));
    frames(2);
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.minimum, -4.0);
    EXPECT_EQ(apply().description, "Choose Component A") << "missing items come before the limits";
    click(AccessRole::CheckBox, "Min (mm)");
    EXPECT_EQ(assembly_tab_state(state.active_session()).mate_editor.minimum, std::nullopt);
}

TEST_F(MateEditorFixture, EachOpeningOfAComboGetsAFreshPopup) {
    open_new();
    // Draws a frame of its own because the counter is looked up through the current window and ID
    // stack. The window name and the pushed ID must match those the editor uses, or another
    // counter would be read. The value is taken before the editor draws in that frame.
    const auto generation = [&] {
        int g = -1;
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 780));
            ImGui::Begin("mates");
            ImGui::PushID("assembly_mate_editor");
            g = mate_combo_generation("assembly_mate_kind");
            ImGui::PopID();
            mate_editor(ctx, AssemblyContext{state});
            ImGui::End();
        });
        return g;
    };
    // The tests below count from this value, so they do not depend on where the counter begins.
    const int first = generation();
    choose("Kind", "Parallel");
    EXPECT_EQ(generation(), first + 1);
    EXPECT_TRUE(popup_entries().empty()) << "a choice closes the popup";
    choose("Kind", "Coincident");
    EXPECT_EQ(generation(), first + 2) << "one for each time the popup closed";
}

TEST_F(MateEditorFixture, QuickMateAppliesTheClickedSuggestionThroughTheEditor) {
    EXPECT_TRUE(quick_mate_suggestions(state.active_session()).empty());
    cmd_begin_mate(AssemblyContext{state});
    // Both pick records and both entities are filled in, which makes the draft look as if two
    // faces had been clicked in the view.
    assembly_tab_state(state.active_session()).mate_editor.pick_a = MatePickRecord{"Base · face", {}, 0, false};
    assembly_tab_state(state.active_session()).mate_editor.pick_b = MatePickRecord{"Lid · face", {}, 0, false};
    assembly_tab_state(state.active_session()).mate_editor.component_a = base;
    assembly_tab_state(state.active_session()).mate_editor.entity_a = top(base);
    assembly_tab_state(state.active_session()).mate_editor.component_b = lid;
    assembly_tab_state(state.active_session()).mate_editor.entity_b = bottom(lid);
    const std::vector<MateKind> suggestions = quick_mate_suggestions(state.active_session());
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), MateKind(Coincident{}));
    // A value typed under one kind is that kind's: 7 mm of a Distance is no Angle of 7°.
    const auto offered = [&](auto kind_of) {
        for (const MateKind& kind : quick_mate_suggestions(state.active_session()))
            if (const auto* k = std::get_if<decltype(kind_of)>(&kind)) return k->value;
        return -1.0;
    };
    MateEditorState& editor = assembly_tab_state(state.active_session()).mate_editor;
    const MateKind chosen = editor.kind;
    for (const bool angle : {false, true}) {
        // With Distance{7} the suggested distance is 7 and the suggested angle is the default;
        // with Angle{7} it is the other way round. The draft's value is 7 both times, so the kind
        // decides who may use it.
        editor.kind = angle ? MateKind(Angle{7}) : MateKind(Distance{7});
        editor.value = 7;
        EXPECT_EQ(offered(Distance{}), angle ? kDefaultMateValue : 7.0) << angle;
        EXPECT_EQ(offered(Angle{}), angle ? 7.0 : kDefaultMateValue) << angle;
    }
    // Restores the draft, so the bar below applies a suggestion to the same state the suggestions
    // were made from.
    editor.kind = chosen;
    editor.value = kDefaultMateValue;
    // The view's floating bars offer it once the program has handed them the bar.
    EXPECT_EQ(floating_bar_for(state), FloatingBar::None);
    install_quick_mate_hooks(state);
    EXPECT_EQ(floating_bar_for(state), FloatingBar::QuickMate);

    // Draws only the bar, without the editor's form, using the suggestions taken before the values
    // were varied. That is why its button reads "Distance (10 mm)".
    const auto bar = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("bar");
            quick_mate_popup(ctx, AssemblyContext{state}, suggestions);
            ImGui::End();
        });
    };
    bar();
    EXPECT_TRUE(node(AccessRole::Label, "Quick mate:"));
    // The click is only queued here; the next bar() handles it and adds the mate.
    ASSERT_TRUE(ui.request_click("Distance (10 mm)"));
    bar();
    ASSERT_EQ(state.active_session().assembly().mates.size(), 1u);
    EXPECT_EQ(state.active_session().assembly().mates[0].kind, MateKind(Distance{10}));
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(state.status_text, "Added mate");
    EXPECT_TRUE(quick_mate_suggestions(state.active_session()).empty()) << "the editor closed with the picks";
    EXPECT_EQ(floating_bar_for(state), FloatingBar::None);

    // With nothing to suggest the bar draws nothing.
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("bar");
        quick_mate_popup(ctx, AssemblyContext{state}, {});
        ImGui::End();
    });
    EXPECT_FALSE(node(AccessRole::Label, "Quick mate:"));
}

}  // namespace
}  // namespace cad::ui
