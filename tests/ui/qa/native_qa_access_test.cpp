// The test mode's accessibility snapshot and lookups:
// - the walk (depth first, siblings last to first, every id once through shared children and
//   cycles, nothing below a missing node) and the records (names through labelled-by, values from
//   children, which nodes give no record, the sort);
// - the name test and the two name searches (set-value fields and plain text inputs, disjoint);
// - the snapshot of a real frame: widgets below their window, the 3D viewport's node and bounds;
// - the unique-node finder's texts, the viewport bounds and the node in a described row;
// - the reopen guard, the session selection and a tab's summary as JSON.
#include "ui/qa/native_qa_access.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "json/value.h"
#include "support/access_tree_index.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_summaries.h"

#include <imgui.h>

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

// Checks how a drawn interface is turned into a flat list that a test driver can search, and how
// that driver picks document tabs. A tree is walked from its root, the walk is turned into records
// sorted by role and name, and the lookups search those records by role, name, value or row. The
// tree tests use small handmade trees whose root has id 1, and the lookup tests use handmade
// records, so a failure points to one stage. Two tests run real frames through the whole path. The
// session tests stand apart: they work on an application state with several tabs open.
AccessNode node(WidgetId id, AccessRole role, std::string label, std::vector<WidgetId> children = {}) {
    AccessNode n;
    n.id = id;
    n.role = role;
    n.label = std::move(label);
    n.children = std::move(children);
    return n;
}

// An empty label and no label are different things: an empty one still counts as a name, while a
// node without one has to get its name elsewhere or goes without. Clearing the flag makes the
// second kind.
AccessNode unlabelled(WidgetId id, AccessRole role, std::vector<WidgetId> children = {}) {
    AccessNode n = node(id, role, "", std::move(children));
    n.has_label = false;
    return n;
}

// Node 1 is the root by convention, so a tree that is to be walked must contain it. The index is
// built after the nodes are in place. Passing false leaves it out, which lets a test show that
// lookups by id give the same result without it.
UiAccessTree tree_of(std::vector<AccessNode> nodes, bool indexed = true) {
    UiAccessTree t;
    t.root = 1;
    t.nodes = std::move(nodes);
    if (indexed) cad::test::index_access_tree(t);
    return t;
}

// Returns a pointer into the given list, valid only while that list lives, or null when the id
// gave no record.
const UiQaNode* record_of(const std::vector<UiQaNode>& records, WidgetId id) {
    for (const UiQaNode& r : records)
        if (r.id == id) return &r;
    return nullptr;
}

// The root id is still 1 here but no node carries it, so the walk is empty rather than holding the
// bare id.
TEST(QaAccessTree, EmptyTreeHasNoWalkNoRecordsAndNoNodes) {
    const UiAccessTree t = tree_of({});
    EXPECT_TRUE(ui_node_walk(t).empty());
    EXPECT_TRUE(collect_ui_nodes(t).empty());
    EXPECT_EQ(ui_node_by_id(t, 1), nullptr);
}

TEST(QaAccessTree, WalkListsEachIdOnceLastSiblingFirstAndSkipsMissingNodes) {
    // 2 and 3 share child 4; 3 also lists 2 (a cycle back up); 9 has no node.
    for (bool indexed : {true, false}) {
        const UiAccessTree t =
            tree_of({unlabelled(1, AccessRole::Window, {2, 3, 9}), node(2, AccessRole::Button, "a", {4}),
                     node(3, AccessRole::Button, "b", {4, 2}), node(4, AccessRole::Label, "c", {3})},
                    indexed);
        // From 1 the children are taken as 9, 3, 2. Node 9 does not exist and is dropped; 3 comes
        // next and leads to 2, its last child; 2 leads to 4. Node 4 points back to 3, which is
        // already listed, so the walk ends. The later mentions of 2 and 4 add nothing.
        EXPECT_EQ(ui_node_walk(t), (std::vector<WidgetId>{1, 3, 2, 4})) << indexed;
        ASSERT_NE(ui_node_by_id(t, 4), nullptr);
        EXPECT_EQ(ui_node_by_id(t, 9), nullptr);
    }
}

TEST(QaAccessTree, RecordsTakeNamesAndValuesAsAnAssistiveToolWould) {
    // Has no label of its own, so its name must come from the nodes that label it, tried in order.
    // The third one supplies "Depth", from its value since it has no label either.
    AccessNode through_label = unlabelled(10, AccessRole::TextInput);
    through_label.labelled_by = {99, 11, 12};  // missing, neither label nor value, value only
    AccessNode value_only = unlabelled(12, AccessRole::Label);
    value_only.value = "Depth";
    // Its own value is empty. Child 14 has none to offer, so the value comes from child 15.
    AccessNode with_child_value = node(13, AccessRole::ComboBox, "Units", {14, 15});
    AccessNode second_child = unlabelled(15, AccessRole::Label);
    second_child.value = "mm";
    AccessNode disabled = node(16, AccessRole::Button, "Apply");
    disabled.disabled = true;
    // Tree bounds are given as two corners, record bounds as a corner with width and height: 10,
    // 20, 60, 45 becomes 10, 20, 50, 25.
    disabled.bounds = AccessBounds{10, 20, 60, 45};
    AccessNode bounds_only = unlabelled(17, AccessRole::Image);
    bounds_only.bounds = AccessBounds{0, 0, 5, 5};
    AccessNode described = node(18, AccessRole::Label, "");
    described.description = "row one";

    const UiAccessTree t = tree_of({unlabelled(1, AccessRole::Window, {10, 11, 12, 13, 16, 17, 18}), through_label,
                                    unlabelled(11, AccessRole::Label), value_only, with_child_value,
                                    unlabelled(14, AccessRole::Label), second_child, disabled, bounds_only, described});
    const std::vector<UiQaNode> records = collect_ui_nodes(t);
    auto find = [&](WidgetId id) { return record_of(records, id); };
    // Stops the test if the record is missing, since the next line reads through the pointer.
    ASSERT_NE(find(10), nullptr);
    EXPECT_EQ(find(10)->name, "Depth") << "missing and empty labellers are passed over";
    EXPECT_EQ(find(13)->value, "mm") << "the first child that has a value";
    EXPECT_FALSE(find(16)->enabled);
    EXPECT_EQ(find(16)->bounds, (UiQaBounds{10, 20, 50, 25}));
    EXPECT_EQ(find(17), nullptr) << "bounds alone make no record";
    EXPECT_EQ(find(18)->name, "") << "the empty label is a name";
    EXPECT_EQ(find(18)->description, "row one");
    // Nodes 10 and 11 come earlier among the root's children but have no value, so node 12
    // supplies it. The name that node 10 borrowed does not count as a value.
    EXPECT_EQ(find(1)->value, "Depth") << "the root shows the value of its first valued child";
    EXPECT_EQ(find(11), nullptr);
}

TEST(QaAccessTree, RecordsSortByRoleThenNameWithAbsentNamesFirstAndTiesInWalkOrder) {
    AccessNode valued = unlabelled(6, AccessRole::Button);
    // Gives node 6 a record although it has no name. The unlabelled root gets its record from the
    // same value, which is why a Window entry closes the expected list.
    valued.value = "v";
    const UiAccessTree t =
        tree_of({unlabelled(1, AccessRole::Window, {2, 3, 4, 5, 6, 7}), node(2, AccessRole::Label, "Z"),
                 node(3, AccessRole::Button, "OK"), node(4, AccessRole::Button, "OK"),
                 node(5, AccessRole::CheckBox, "a"), valued, node(7, AccessRole::Button, "Cancel")});
    // The walk order is 1, 7, 6, 5, 4, 3, 2. Sorting by role, then name, puts the nameless button
    // 6 first, then Cancel, then the two OK buttons. Those compare equal and keep their walk
    // order, 4 before 3, so the sort has to be stable.
    const std::vector<UiQaNode> records = collect_ui_nodes(t);
    std::vector<std::pair<std::string, WidgetId>> got;
    for (const UiQaNode& r : records) got.emplace_back(r.role, r.id);
    // Two sibling buttons of one name: the later sibling comes first, as the walk takes it first.
    const std::vector<std::pair<std::string, WidgetId>> want{
        {"Button", 6}, {"Button", 7}, {"Button", 4}, {"Button", 3}, {"CheckBox", 5}, {"Label", 2}, {"Window", 1}};
    EXPECT_EQ(got, want);
    // The missing name stays absent in the record and does not turn into an empty string.
    EXPECT_EQ(records[0].name, std::nullopt);
}

TEST(QaAccessTree, NameTestAndSearchesMatchBytesAndKeepTheTwoListsApart) {
    AccessNode settable = node(2, AccessRole::TextInput, "Depth");
    // The set-value action, not the role, puts a node in the first list: this text input is found
    // there and is kept out of the plain text inputs.
    settable.add_action(AccessAction::SetValue);
    AccessNode settable_read_only = node(3, AccessRole::Slider, "Depth");
    settable_read_only.add_action(AccessAction::SetValue);
    // Being read-only does not remove a node from the set-value list.
    settable_read_only.read_only = true;
    AccessNode plain = node(4, AccessRole::SearchInput, "Depth");
    AccessNode read_only = node(5, AccessRole::MultilineTextInput, "Depth");
    // A read-only input without the set-value action appears in neither list.
    read_only.read_only = true;
    AccessNode labelled = node(6, AccessRole::TextInput, "Other");  // named through its labeller as well
    // The name search accepts a labeller's text even when the node has a label of its own, so node
    // 6 is found under "Depth" as well as "Other".
    labelled.labelled_by = {7};
    AccessNode labeller = unlabelled(7, AccessRole::Label);
    labeller.value = "Depth";
    const UiAccessTree t =
        tree_of({unlabelled(1, AccessRole::Window, {2, 3, 4, 5, 6, 7, 8}), settable, settable_read_only, plain,
                 read_only, labelled, labeller, node(8, AccessRole::Label, "Depth")});

    // Both results come in walk order, later siblings first: 3 before 2, and 6 before 4.
    EXPECT_EQ(find_settable_nodes_by_name(t, "Depth"), (std::vector<WidgetId>{3, 2}));
    EXPECT_EQ(find_text_inputs_by_name(t, "Depth"), (std::vector<WidgetId>{6, 4}));
    // A different case, a trailing space and a mere prefix each have to fail, so names are
    // compared whole and exactly.
    for (const char* other : {"depth", "Depth ", "Dept"}) {
        EXPECT_TRUE(find_settable_nodes_by_name(t, other).empty()) << other;
        EXPECT_TRUE(find_text_inputs_by_name(t, other).empty()) << other;
    }
    EXPECT_TRUE(ui_node_name_is(t, *ui_node_by_id(t, 6), "Other"));
    EXPECT_EQ(record_of(collect_ui_nodes(t), 6)->name, "Other") << "the record's name is the own label";
}

// ---- a real frame ------------------------------------------------------------------------------

TEST(QaAccessSnapshot, RealWidgetsHangBelowTheirWindowAndTheTableOffGivesNothing) {
    TestUi ui;
    auto body = [](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::Begin("Tools");
        button(ctx, "Save");
        // ImGui uses the text after ## for the widget's identity and does not show it. The two
        // buttons are therefore distinct widgets that both read "Save", which the ambiguity check
        // below needs.
        button(ctx, "Save##second");
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    const std::optional<UiAccessTree> tree = accessibility_tree_snapshot(ui.access());
    ASSERT_TRUE(tree);
    const std::vector<WidgetId> walk = ui_node_walk(*tree);
    ASSERT_EQ(walk.size(), ui.access().nodes().size() + 2) << "the root and the window's bare node";
    EXPECT_EQ(walk[0], kAccessRootId);
    const std::vector<UiQaNode> records = collect_ui_nodes(*tree);
    const auto found = qa_find_accessible_target(records, "Button", UiQaSelector::named("Save"));
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), "accessible target Button 'Save' is ambiguous (2 matching nodes)");
    // The two buttons are the whole list: the root and the window's node have neither name nor
    // value here, so they give no record although the walk includes them.
    ASSERT_EQ(records.size(), 2u);
    // Role and name are equal, so the walk order decides. The button drawn second, lower on the
    // screen, is record 0, and the upper one with the smaller y is record 1.
    EXPECT_LT(records[1].bounds->y, records[0].bounds->y) << "the later button is walked first";

    // With the accessibility table switched off there is no snapshot at all, which differs from an
    // empty tree.
    TestUi off(false);
    off.frame(body);
    EXPECT_FALSE(accessibility_tree_snapshot(off.access()));
}

class QaAccessFrames : public cad::test::TempDirTest {};

TEST_F(QaAccessFrames, TheApplicationFrameShowsTheViewportAsAnImageWithUsableBounds) {
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    TestUi ui(true, {1440, 900});
    // Runs the application's own update for three frames before the snapshot is taken, in a window
    // of 1440 by 900.
    for (int i = 0; i < 3; ++i) ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    const std::optional<UiAccessTree> tree = accessibility_tree_snapshot(ui.access());
    ASSERT_TRUE(tree);
    const auto bounds = qa_viewport_bounds(collect_ui_nodes(*tree));
    ASSERT_TRUE(bounds) << bounds.error();
    // The limits are loose: the viewport must be reasonably large and end within the window's
    // width, whatever the panels around it take up.
    EXPECT_GT(bounds->width, 200);
    EXPECT_GT(bounds->height, 200);
    EXPECT_LE(bounds->x + bounds->width, 1440);
}

// ---- lookups -----------------------------------------------------------------------------------

UiQaNode record(std::string role, std::optional<std::string> name, std::optional<UiQaBounds> bounds = std::nullopt,
                std::optional<std::string> description = std::nullopt,
                std::optional<std::string> value = std::nullopt) {
    // The id and the enabled state keep their defaults, because the lookups below are tested by
    // role, name, value, description and bounds.
    UiQaNode n;
    n.role = std::move(role);
    n.name = std::move(name);
    n.bounds = bounds;
    n.description = std::move(description);
    n.value = std::move(value);
    return n;
}

TEST(QaLookups, UniqueNodeFinderAndSelectorTexts) {
    // "Save" occurs as a button and as a label, so the name alone would match twice and the role
    // has to narrow it down. The two "Open" buttons cannot be told apart that way.
    const std::vector<UiQaNode> nodes{record("Button", "Save"), record("Button", "Open"), record("Button", "Open"),
                                      record("TextInput", "Depth", {}, {}, "12.5"), record("Label", "Save")};
    struct Case {
        const char* role;
        UiQaSelector selector;
        const char* error;  // nullptr: found
    };
    // Values are compared as text, not as numbers: "12.5" is found while "12.50" is not. The error
    // texts also differ by selector, with "valued" placed before a value.
    const Case cases[] = {
        {"Button", UiQaSelector::named("Save"), nullptr},
        {"TextInput", UiQaSelector::valued("12.5"), nullptr},
        {"Button", UiQaSelector::named("save"), "accessible target Button 'save' was not rendered"},
        {"CheckBox", UiQaSelector::named("Save"), "accessible target CheckBox 'Save' was not rendered"},
        {"Button", UiQaSelector::named("Open"), "accessible target Button 'Open' is ambiguous (2 matching nodes)"},
        {"TextInput", UiQaSelector::valued("12.50"), "accessible target TextInput valued '12.50' was not rendered"},
    };
    for (const Case& c : cases) {
        const auto found = qa_find_accessible_target(nodes, c.role, c.selector);
        if (!c.error) {
            // The result is read only after this check, since a failed lookup holds an error text
            // and no node.
            ASSERT_TRUE(found) << c.role << " " << qa_selector_text(c.selector);
            EXPECT_EQ(found->role, c.role);
        } else {
            ASSERT_FALSE(found) << c.error;
            EXPECT_EQ(found.error(), c.error);
        }
    }
}

TEST(QaLookups, ViewportBoundsNeedBothSidesAboveOnePoint) {
    struct Case {
        std::vector<UiQaNode> nodes;
        const char* error;
    };
    const std::string vp = "3D viewport";
    // Width and height must both exceed 1: 2 by 2 passes, while 1 by 300 fails despite its height.
    // A node without bounds gives the same message. Finding the single Image node comes first, so
    // a wrong role or a duplicate is reported before the bounds are judged.
    const Case cases[] = {
        {{record("Image", vp, UiQaBounds{5, 6, 2, 2})}, nullptr},
        {{record("Image", vp, UiQaBounds{5, 6, 1, 300})}, "semantic 3D viewport has no usable bounds"},
        {{record("Image", vp)}, "semantic 3D viewport has no usable bounds"},
        {{record("Button", vp, UiQaBounds{0, 0, 9, 9})}, "accessible target Image '3D viewport' was not rendered"},
        {{record("Image", vp, UiQaBounds{0, 0, 9, 9}), record("Image", vp, UiQaBounds{0, 0, 9, 9})},
         "accessible target Image '3D viewport' is ambiguous (2 matching nodes)"},
    };
    for (const Case& c : cases) {
        const auto b = qa_viewport_bounds(c.nodes);
        if (!c.error) {
            ASSERT_TRUE(b) << b.error();
            EXPECT_EQ(*b, (UiQaBounds{5, 6, 2, 2}));
        } else {
            ASSERT_FALSE(b) << c.error;
            EXPECT_EQ(b.error(), c.error);
        }
    }
}

TEST(QaLookups, NodeInADescribedRowUsesTheRowsVerticalBandOnly) {
    // The row covers y from 100 to 120. A control belongs to it when its own vertical span
    // overlaps that band; touching an edge is not enough, and its x does not matter.
    const UiQaBounds row{0, 100, 200, 20};
    // Against the band 100 to 120, the Delete buttons span 120 to 140 and 80 to 100, so they
    // merely touch it. The Edit buttons span 119.5 to 139.5 and 90 to 100.5, so each overlaps by
    // half a point and the two together are ambiguous.
    std::vector<UiQaNode> nodes{
        record("Label", "Boss-Extrude1", row, "Boss-Extrude1"),
        record("Button", "Hide", UiQaBounds{900, 110, 20, 20}),   // far right, in the band
        record("Button", "Delete", UiQaBounds{10, 120, 20, 20}),  // its top is the row's bottom
        record("Button", "Delete", UiQaBounds{10, 80, 20, 20}),   // its bottom is the row's top
        record("Button", "Edit", UiQaBounds{10, 119.5, 20, 20}),
        record("Button", "Edit", UiQaBounds{30, 90, 20, 10.5}),
        record("Label", "quoted", UiQaBounds{0, 300, 9, 9}, "say \"hi\"\\"),
        record("Label", "a", UiQaBounds{0, 400, 9, 9}, "twice"),
        record("Label", "b", UiQaBounds{0, 500, 9, 9}, "twice"),
        record("Label", "c", std::nullopt, "no bounds"),
        // A row described on its title line, its controls on the line below, one named by the
        // row's text; the same text names a box far below, in no row of its own.
        record("Label", "Mate1", UiQaBounds{0, 600, 100, 20}, "two lines"),
        record("CheckBox", "two lines", UiQaBounds{0, 624, 16, 16}),
        record("Button", "Hide", UiQaBounds{150, 626, 20, 16}),
        record("CheckBox", "two lines", UiQaBounds{0, 800, 16, 16}),
        record("Button", "Hide", UiQaBounds{150, 802, 20, 16}),
    };
    const auto hide = qa_node_in_described_row(nodes, "Button", UiQaSelector::named("Hide"), "Boss-Extrude1");
    ASSERT_TRUE(hide) << hide.error();
    EXPECT_EQ(hide->bounds->x, 900);
    // The described title spans 600 to 620, and the check box named by the same text starts at
    // 624, close enough to extend the row to its line. The Hide button at 626 then falls inside.
    // The box at 800 does not join, otherwise the second Hide would make this lookup ambiguous.
    const auto below = qa_node_in_described_row(nodes, "Button", UiQaSelector::named("Hide"), "two lines");
    ASSERT_TRUE(below) << below.error();
    EXPECT_EQ(below->bounds->x, 150);

    struct Case {
        const char* name;
        const char* row;
        const char* error;
    };
    // The row is settled before the control is looked for: an unknown, repeated or boundless row
    // is reported as such even when the control is missing too. Row texts are quoted in the
    // messages with their quotes and backslashes escaped, and they match by exact case.
    const Case cases[] = {
        {"Delete", "Boss-Extrude1", "accessible target Button 'Delete' was not rendered in row \"Boss-Extrude1\""},
        {"Edit", "Boss-Extrude1",
         "accessible target Button 'Edit' is ambiguous (2 matching nodes) in row \"Boss-Extrude1\""},
        {"Hide", "boss-extrude1", "no accessible row is described \"boss-extrude1\""},
        {"Hide", "say \"hi\"\\", "accessible target Button 'Hide' was not rendered in row \"say \\\"hi\\\"\\\\\""},
        {"Hide", "twice", "row \"twice\" is ambiguous (2 described nodes)"},
        {"Hide", "no bounds", "row \"no bounds\" has no bounds"},
    };
    for (const Case& c : cases) {
        const auto found = qa_node_in_described_row(nodes, "Button", UiQaSelector::named(c.name), c.row);
        ASSERT_FALSE(found) << c.error;
        EXPECT_EQ(found.error(), c.error);
    }
}

// ---- document tabs -----------------------------------------------------------------------------

class QaSessions : public cad::test::TempDirTest {
protected:
    // Tabs "Part1" (live, file a.cadpart) and "Assembly1" (file b.cadpart), the first one live.
    void SetUp() override {
        // Tab 0 is named and given its path through the active session, so this has to happen
        // before the second tab is pushed. Both are written directly, and its edit counter stays
        // at 0.
        state.active_session().part.meta.name = "Part1";
        state.active_session().file_path = dir.path() / "a" / "Part1.cadpart";
        push_session_tab(state, new_part_document("Assembly1"), EditorMode::Part, std::nullopt,
                         dir.path() / "b" / "Assembly1.cadpart");
        // The tests below count on tab 0 being active and tab 1 being in the background.
        switch_to_tab(state, 0);
    }
    // Takes its directory from the base class, which is constructed before this member.
    AppState state = test::test_app_state(dir);
};

TEST_F(QaSessions, ReopenGuardRefusesOnlyTheActiveTabsUnsavedChangesWithoutDiscard) {
    const fs::path active = dir.path() / "a" / "Part1.cadpart";
    const fs::path background = dir.path() / "b" / "Assembly1.cadpart";
    EXPECT_EQ(qa_reopen_guard(state, active, false), std::nullopt) << "nothing unsaved";
    // Makes the active tab's document differ from its saved state; until then the guard has
    // nothing to protect.
    test::edit_part(state);
    // Rebuilds the whole expected message from the path as the caller wrote it, so the comparison
    // also covers the quoting.
    auto refusal = [](const fs::path& p) {
        return "reopening " + p.string() +
               " would discard the unsaved changes in that tab; save first or pass \"discard\": true";
    };
    EXPECT_EQ(qa_reopen_guard(state, active, false), refusal(active));
    // The doubled separator disappears when paths are compared component by component, so this
    // still names the active tab's file. The text keeps it, and the message has to repeat it
    // unchanged.
    const fs::path doubled = dir.path().string() + "//a/Part1.cadpart";
    EXPECT_EQ(qa_reopen_guard(state, doubled, false), refusal(doubled))
        << "compared component by component, quoted as requested";
    // An explicit discard lifts the refusal although the edit is still unsaved.
    EXPECT_EQ(qa_reopen_guard(state, active, true), std::nullopt);
    // A file that is open in no tab puts no edits at risk, even while the active tab has some.
    EXPECT_EQ(qa_reopen_guard(state, dir.path() / "c.cadpart", false), std::nullopt);

    // The second tab must be active to be edited and is then sent to the background again. Both
    // tabs now have unsaved changes, yet asking for the background one is not refused.
    switch_to_tab(state, 1);
    test::edit_part(state);
    switch_to_tab(state, 0);
    EXPECT_EQ(qa_reopen_guard(state, background, false), std::nullopt) << "a background tab is only activated";
    EXPECT_EQ(state.active_tab, 0u) << "the guard changes nothing";
}

TEST_F(QaSessions, SelectionByIndexOrPathAndItsTexts) {
    // The argument's type chooses the kind of lookup: a size selects by position, a path by file.
    // The result is the tab's index in both cases.
    EXPECT_EQ(qa_select_session(state, std::size_t{1}), 1u);
    const auto missing = qa_select_session(state, std::size_t{3});
    ASSERT_FALSE(missing);
    // The failure lists the open tabs as index and name, so a caller can correct the request from
    // the message alone.
    EXPECT_EQ(missing.error(), "no session at index 3: 2 open (0:Part1, 1:Assembly1)");

    EXPECT_EQ(qa_select_session(state, dir.path() / "b" / "Assembly1.cadpart"), 1u);
    const auto unknown = qa_select_session(state, dir.path() / "none.cadpart");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "no open session has the path " + (dir.path() / "none.cadpart").string() +
                                   ": 2 open (0:Part1, 1:Assembly1)");

    // A path open in two tabs selects the lower index.
    push_session_tab(state, new_part_document("Again"), EditorMode::Part, std::nullopt,
                     dir.path() / "b" / "Assembly1.cadpart");
    EXPECT_EQ(qa_select_session(state, dir.path() / "b" / "Assembly1.cadpart"), 1u);
}

TEST_F(QaSessions, SummaryJsonListsItsEightMembersInKeyOrder) {
    // The stem of this file name is three spaces. A name made of nothing but blanks would be
    // useless in the list, so the document's title, Part8, is expected instead.
    const fs::path blank_stem = dir.path() / "   .cadpart";
    // Tab 2 has no file, which must appear as a JSON null and not as an empty string. The next
    // push makes tab 3.
    push_session_tab(state, new_part_document("Part7"), EditorMode::Part, std::nullopt, std::nullopt);
    push_session_tab(state, new_part_document("Part8"), EditorMode::Part, std::nullopt, blank_stem);
    // Activating tab 2 makes it the one summary with "active" set to true; the others compared
    // below must show false.
    switch_to_tab(state, 2);
    const std::vector<SessionSummary> sessions = collect_session_summaries(state);
    ASSERT_EQ(sessions.size(), 4u);
    std::vector<std::string> texts;
    for (const SessionSummary& s : sessions) {
        const auto j = qa_session_json(s);
        ASSERT_TRUE(j) << j.error();
        texts.push_back(json::to_compact_text(*j));
    }
    // The text is compared whole, so it fixes the key order, which is alphabetical from "active"
    // to "path", as well as the absence of spaces.
    EXPECT_EQ(
        texts[2],
        R"({"active":true,"dirty":false,"edit_counter":0,"feature_count":0,"index":2,"kind":"Part","name":"Part7","path":null})");
    EXPECT_EQ(texts[3], R"({"active":false,"dirty":false,"edit_counter":0,"feature_count":0,"index":3,"kind":"Part",)"
                        R"("name":"Part8","path":")" +
                            blank_stem.string() + R"("})")
        << "a blank file stem names the tab by its title";
    EXPECT_EQ(texts[0], R"({"active":false,"dirty":false,"edit_counter":0,"feature_count":0,"index":0,"kind":"Part",)"
                        R"("name":"Part1","path":")" +
                            (dir.path() / "a" / "Part1.cadpart").string() + R"("})");

    SessionSummary big = sessions[0];
    // The largest unsigned 64-bit number must be written digit for digit. Passing it through a
    // double would round it to 18446744073709551616, and a signed 64-bit integer cannot hold it.
    big.edit_counter = 18446744073709551615ull;
    big.feature_count = 3;
    EXPECT_NE(json::to_compact_text(*qa_session_json(big)).find(R"("edit_counter":18446744073709551615,)"),
              std::string::npos);
}

}  // namespace
}  // namespace cad::ui
