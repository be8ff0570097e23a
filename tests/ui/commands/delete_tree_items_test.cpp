// Deleting tree items once the user confirmed:
// - the neighbour that takes the selection (the next row that stays, else the previous one, else
//   none; a body row of a deleted feature goes with it) over a table of rows;
// - the status line's singular and plural forms;
// - through Confirm Delete: the dependants counted on the status line, the next row selected,
//   one undo step that undo takes back whole;
// - the tree state tidied: the collapse point, expanded features, renames of deleted items, the
//   anchor; a requested sketch selected instead of the neighbour; deleting every row empties the
//   selection and the current row.
#include "ui/commands/delete_tree_items.h"
#include "ui/part/part_live_tab_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "ui/commands/command_executor.h"
#include "ui/commands/confirm_delete.h"
#include "ui/part/feature_tree.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

// Sets the owner and kind and leaves the hint at its default. That is enough here, because the
// tests in this file look at which feature a reference names and never wait for a rebuild that
// would have to find the edge.
GeometryRef edge_of(const FeatureId& owner) {
    GeometryRef ref;
    ref.owning_feature = owner;
    ref.kind = TopoKind::Edge;
    return ref;
}

// Each case deletes from one fixed list of rows and checks which row is handed the selection. The
// function gets just rows and a request, so neither a document nor a tree is needed.
TEST(DeleteNeighbour, TheNextRowThatStaysElseThePreviousElseNone) {
    const FeatureId e1 = FeatureId::new_id(), f1 = FeatureId::new_id(), h1 = FeatureId::new_id();
    const BodyId other = BodyId::new_id();
    const SketchId s3 = SketchId::new_id(), t1 = SketchId::new_id();
    // B1 reuses the bytes of e1, which is what ties a body row to the feature that made it. B2 has
    // an id of its own, so deleting a feature in this table leaves it in place.
    const TreeKey B1 = TreeKey::body(BodyId(e1.bytes())), B2 = TreeKey::body(other), E = TreeKey::feature(e1),
                  F = TreeKey::feature(f1), H = TreeKey::feature(h1), S = TreeKey::sketch(s3), T = TreeKey::sketch(t1);
    const std::vector<TreeKey> rows{B1, B2, E, F, H, S, T};
    struct Case {
        const char* what;
        DeleteTreeRequest request;
        std::optional<TreeKey> neighbour;
    } cases[] = {
        {"a feature in the middle", {.features = {f1}}, H},
        {"the first feature: its body row goes with it, the next row takes over", {.features = {e1}}, F},
        {"the last row", {.sketches_3d = {t1}}, S},
        {"the two last rows", {.sketches = {s3}, .sketches_3d = {t1}}, H},
        {"rows apart: after the first deleted one", {.features = {f1}, .sketches = {s3}}, H},
        {"a 3D sketch id matches a sketch row", {.sketches_3d = {s3}}, T},
        {"everything but a body of its own", {.features = {e1, f1, h1}, .sketches = {s3}, .sketches_3d = {t1}}, B2},
        {"no listed row is deleted", {.features = {FeatureId::new_id()}}, std::nullopt},
    };
    // The search runs from the first deleted row that is not a body row. Deleting e1 removes B1
    // and E, yet the answer is F, the row after E, and not B2, the row after B1. When e1, f1, h1,
    // s3 and t1 all go, nothing is left below E, so the search turns upwards and finds B2.
    for (const Case& c : cases) EXPECT_EQ(delete_neighbour(rows, c.request), c.neighbour) << c.what;

    // Looking upwards from E meets B1, which goes with its feature and so must not be offered as
    // the neighbour.
    const std::vector<TreeKey> one_feature{B1, E};
    EXPECT_EQ(delete_neighbour(one_feature, {.features = {e1}}), std::nullopt) << "every row goes";
}

// The two counts choose their forms independently: 2 items with 1 dependant gives "items" beside
// "feature now reports". A dependant count of 0 drops the whole second clause.
TEST(DeleteStatus, ItemsAndDependantsInSingularAndPlural) {
    struct Case {
        std::size_t items, dependants;
        const char* text;
    } cases[] = {
        {1, 0, "Deleted 1 item"},
        {3, 0, "Deleted 3 items"},
        {1, 1, "Deleted 1 item; 1 dependent feature now reports rebuild errors"},
        {1, 2, "Deleted 1 item; 2 dependent features now report rebuild errors"},
        {2, 1, "Deleted 2 items; 1 dependent feature now reports rebuild errors"},
    };
    for (const Case& c : cases) EXPECT_EQ(delete_status_text(c.items, c.dependants), c.text);
}

// Sketch1 -> Extrude1; Fillet1 on an edge of Extrude1; Fillet2 on an edge of Fillet1; Sketch3
// free; 3DSketch1 free.
class DeleteTreeItems : public ::testing::Test {
protected:
    // The order matters, since each node refers to an id returned by an earlier call. The nodes go
    // straight into the document and leave no undo entries, so the tests can count history from
    // zero.
    DeleteTreeItems() {
        Document& doc = state.active_session().part;
        s1 = add_sketch(doc, SketchNode{"Sketch1", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, false});
        e1 = insert_feature_node(doc, "Extrude1", ExtrudeBoss{.sketch = s1, .distance = 10});
        f1 = insert_feature_node(doc, "Fillet1", Fillet{.edges = {edge_of(e1)}, .radius = 1});
        // Refers to Fillet1 and not to Extrude1, so a delete of Extrude1 reaches this feature only
        // through the chain of dependants.
        f2 = insert_feature_node(doc, "Fillet2", Fillet{.edges = {edge_of(f1)}, .radius = 1});
        s3 = add_sketch(doc, SketchNode{"Sketch3", new_sketch_for_node(), plane_ref::Reference{RefPlane::XY}, true});
        t1 = add_sketch_3d(doc, Sketch3dNode{"3DSketch1", {}, true});
    }
    std::vector<std::string> feature_names() const {
        std::vector<std::string> out;
        for (const FeatureNode& n : state.active_session().part.features) out.push_back(n.name);
        return out;
    }
    // Takes the user's path: select, dispatch Delete, answer Yes. The selection has to be set
    // first because the command acts on it. A failed ASSERT leaves this helper only, and the
    // calling test carries on.
    void confirm_delete_of(SelectionItem item) {
        state.active_session().selection = {item};
        dispatch_app_command(state, CommandKind::Delete);
        ASSERT_TRUE(state.active_session().pending_delete());
        answer_confirm_delete(state, DeleteAnswer::Yes);
        ASSERT_FALSE(state.active_session().pending_delete());
    }

    // Declared before state, which is built from it and is destroyed before it.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    SketchId s1, s3, t1;
    FeatureId e1, f1, f2;
};

TEST_F(DeleteTreeItems, ConfirmedDeleteCountsDependantsSelectsTheNextRowAndUndoesInOneStep) {
    confirm_delete_of(SelectionItem::feature(e1));
    EXPECT_EQ(feature_names(), (std::vector<std::string>{"Fillet1", "Fillet2"}));
    // Both fillets count: Fillet1 uses Extrude1 directly and Fillet2 uses Fillet1. No rebuild has
    // run, so there are no outcomes from which a reference could be handed to an earlier feature.
    EXPECT_EQ(state.status_text, "Deleted 1 item; 2 dependent features now report rebuild errors");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::feature(f1)));
    // The anchor, scroll target, focus and current row must all move with the selection; one left
    // behind would still name the deleted Extrude1.
    for (const std::optional<TreeKey>* key : {&part_live_tab(state.active_session().wings).tree.anchor,
                                              &part_live_tab(state.active_session().wings).tree.scroll_to_key,
                                              &part_live_tab(state.active_session().wings).tree.focus_key,
                                              &part_live_tab(state.active_session().wings).tree.current_key})
        EXPECT_EQ(*key, TreeKey::feature(f1));
    EXPECT_TRUE(state.active_session().rebuild_pending);
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "delete feature");
    // Sketch1 was added hidden, so its being visible here is the work of the delete, and the undo
    // below has to reverse that as well.
    EXPECT_TRUE(state.active_session().part.sketches.at(s1).visible) << "the absorbed sketch stays, shown";

    // The names must come back in their old order, with Extrude1 ahead of the fillets that refer
    // to it.
    dispatch_app_command(state, CommandKind::Undo);
    EXPECT_EQ(feature_names(), (std::vector<std::string>{"Extrude1", "Fillet1", "Fillet2"}));
    EXPECT_FALSE(state.active_session().part.sketches.at(s1).visible);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty()) << "one step took it all back";

    // Only Fillet2 depends on Fillet1; Extrude1 comes earlier and is not counted.
    confirm_delete_of(SelectionItem::feature(f1));
    EXPECT_EQ(state.status_text, "Deleted 1 item; 1 dependent feature now reports rebuild errors");
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::feature(f2)));

    // A 3D sketch is selected through the same kind of item as a plain sketch, since both use
    // SketchId. Nothing depends on this one, so the status line has no second clause.
    confirm_delete_of(SelectionItem::sketch(t1));
    EXPECT_EQ(state.status_text, "Deleted 1 item");
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(s3)))
        << "the row above the last";
}

TEST_F(DeleteTreeItems, TheTreeForgetsWhatWentAndKeepsTheRest) {
    // A reference to the live state, so the checks after each delete read what the delete left
    // behind.
    FeatureTreeState& tree = part_live_tab(state.active_session().wings).tree;
    tree.collapse_point = e1;
    tree.expanded_features = {e1, f1};
    tree.rename_slot(RenameKind::Feature).id = e1.bytes();
    tree.rename_slot(RenameKind::Sketch).id = t1.bytes();  // a sketch slot holding a 3D sketch's id
    // Slots hold raw id bytes. Fillet1 stays in the document, so this rename must survive while
    // the other two are cleared.
    tree.rename_slot(RenameKind::Body).id = f1.bytes();
    // Lists the rows afresh on each call, so the same check serves before and after the collapse
    // point is cleared.
    const auto lists_fillet1 = [&] {
        const std::vector<TreeKey> rows = visible_tree_keys(ConstPartContext{state}, "");
        return std::ranges::find(rows, TreeKey::feature(f1)) != rows.end();
    };
    ASSERT_FALSE(lists_fillet1()) << "collapsed after Extrude1";

    // Called directly, without the confirm step, so the dependant count is whatever the request
    // carries. The items are counted from its lists: one feature and one 3D sketch make 2.
    delete_tree_items(state, {.features = {e1}, .sketches_3d = {t1}, .dependent_features = 2}, "delete 2 items");
    EXPECT_FALSE(tree.collapse_point);
    EXPECT_TRUE(lists_fillet1()) << "the rows after the collapse point show again";
    EXPECT_EQ(tree.expanded_features, (std::unordered_set<FeatureId>{f1}));
    EXPECT_FALSE(tree.rename_slot(RenameKind::Feature).id);
    EXPECT_FALSE(tree.rename_slot(RenameKind::Sketch).id) << "the edit of a deleted sketch ends";
    EXPECT_EQ(tree.rename_slot(RenameKind::Body).id, f1.bytes());
    EXPECT_EQ(state.status_text, "Deleted 2 items; 2 dependent features now report rebuild errors");
    // The neighbour comes from the rows as they stood before the delete, when Extrude1 was
    // expanded and still had its sketch beneath it.
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(s1)))
        << "the expanded feature's sketch row came next";

    // A sketch named by the request wins over the neighbour.
    delete_tree_items(state, {.features = {f2}, .select_sketch = s3}, "delete feature");
    ASSERT_EQ(state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(state.active_session().selection.front(), SelectionItem::sketch(s3)));
    EXPECT_EQ(tree.focus_key, TreeKey::sketch(s3));

    // A request naming nothing changes nothing.
    const std::size_t steps = state.active_session().part_history().undo_entries.size();
    // A dependant count alone is not an item. The call must return before it adds an undo step or
    // writes the status line, which still shows the text of the Fillet2 delete.
    delete_tree_items(state, {.dependent_features = 3}, "delete 0 items");
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), steps);
    EXPECT_EQ(state.status_text, "Deleted 1 item");
}

TEST_F(DeleteTreeItems, DeletingEveryRowLeavesNothingSelected) {
    // The selection and three of the tree's keys are filled with items about to go, so finding
    // them empty afterwards shows that the delete cleared them.
    state.active_session().selection = {SelectionItem::feature(e1), SelectionItem::sketch(s3)};
    part_live_tab(state.active_session().wings).tree.anchor = TreeKey::feature(f2);
    part_live_tab(state.active_session().wings).tree.current_key = TreeKey::feature(f2);
    part_live_tab(state.active_session().wings).tree.scroll_to_key = TreeKey::sketch(s3);
    // Sketch1 has to be listed by itself, because deleting Extrude1 alone would keep it. The total
    // is 3 features, 2 sketches and 1 3D sketch, hence 6 items.
    delete_tree_items(state, {.features = {e1, f1, f2}, .sketches = {s1, s3}, .sketches_3d = {t1}}, "delete 6 items");
    EXPECT_TRUE(state.active_session().part.features.empty());
    EXPECT_TRUE(state.active_session().selection.empty());
    EXPECT_FALSE(state.active_session().hovered);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.anchor);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.current_key);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.scroll_to_key);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).tree.focus_key);
    EXPECT_EQ(state.status_text, "Deleted 6 items");
    // Six items of three kinds still make a single undo step.
    EXPECT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
}

}  // namespace
}  // namespace cad::ui
