#include "document/undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history.h"
#include "history_fixtures.h"

namespace cad {
namespace {

using test::marked;
using test::names;
using test::settle;
using Names = std::vector<std::string>;

// Records `n` edits, each adding one feature named by its number.
void record_edits(PartUndoStack& stack, Document& doc, int n) {
    for (int i = 0; i < n; ++i) {
        record_undo_and_apply(stack, "add feature", doc, [i](Document& d) {
            return insert_feature_node(d, "F" + std::to_string(i), test::independent());
        });
    }
}

TEST(UndoRecord, TheWrapperRecordsFirstThenRunsTheEditAndPassesItsResultOn) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    const FeatureId id = record_undo_and_apply(
        stack, "add feature", doc, [](Document& d) { return insert_feature_node(d, "A", test::independent()); });
    ASSERT_EQ(stack.undo_entries.size(), 1u);
    EXPECT_EQ(stack.undo_entries[0].label, "add feature");
    EXPECT_EQ(stack.undo_entries[0].revision, 0u);
    EXPECT_TRUE(stack.undo_entries[0].snapshot.features.empty());
    EXPECT_EQ(doc.features.at(0).id, id);
    EXPECT_EQ(stack.current_revision, 1u);

    // A failing edit, or one that changes nothing, still leaves its step; the label is kept as given.
    const bool removed =
        record_undo_and_apply(stack, "", doc, [](Document& d) { return delete_sketch(d, SketchId::new_id()); });
    EXPECT_FALSE(removed);
    EXPECT_EQ(stack.undo_entries.size(), 2u);
    EXPECT_EQ(stack.undo_entries[1].label, "");
    EXPECT_EQ(stack.undo_entries[1].snapshot, doc);
    record_undo_and_apply(stack, "noop", doc, [](Document&) {});
    EXPECT_EQ(stack.current_revision, 3u);
}

TEST(UndoRecord, TheHistoryKeepsTheNewest128Entries) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 128);
    EXPECT_EQ(stack.undo_entries.size(), 128u);
    record_edits(stack, doc, 2);
    EXPECT_EQ(stack.undo_entries.size(), 128u);
    EXPECT_EQ(stack.current_revision, 130u);
    // The two oldest states (no feature, one feature) are gone.
    EXPECT_EQ(stack.undo_entries.front().snapshot.features.size(), 2u);
    EXPECT_EQ(stack.undo_entries.front().revision, 2u);
    while (undo(stack, doc)) {}
    EXPECT_EQ(doc.features.size(), 2u);
}

TEST(UndoHistory, UndoAndRedoMoveEntriesAndRestoreRevisions) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 3);
    const std::uint64_t saved = stack.current_revision;

    ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(names(doc), (Names{"F0", "F1"}));
    EXPECT_EQ(stack.redo_entries.back().label, "add feature");
    EXPECT_EQ(stack.current_revision, 2u);
    ASSERT_TRUE(redo(stack, doc));
    EXPECT_EQ(names(doc), (Names{"F0", "F1", "F2"}));
    EXPECT_EQ(stack.current_revision, saved);  // counts as saved again
    EXPECT_EQ(stack.change_counter, 5u);

    // An edit after an undo empties the redo list and gets a revision no state had.
    ASSERT_TRUE(undo(stack, doc));
    record_undo_and_apply(stack, "rename", doc, [](Document& d) { d.features[0].name = "X"; });
    EXPECT_TRUE(stack.redo_entries.empty());
    EXPECT_FALSE(redo(stack, doc));
    EXPECT_EQ(stack.undo_entries.back().revision, 2u);
    EXPECT_EQ(stack.current_revision, 7u);

    PartUndoStack empty;
    EXPECT_FALSE(undo(empty, doc));
    EXPECT_EQ(empty.change_counter, 0u);
}

TEST(UndoHistory, EveryRestoredFeatureIsDirtyAndMarked) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 3);
    settle(doc);
    doc.features[1].status = feature_status::Error{"broken"};
    record_undo_and_apply(stack, "rename", doc, [](Document& d) { d.meta.name = "Other"; });
    ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(doc.meta.name, "Part1");
    EXPECT_EQ(marked(doc), (Names{"F0", "F1", "F2"}));
    for (const auto& node : doc.features) EXPECT_EQ(node.status, FeatureStatus(feature_status::Dirty{}));
    // The entry that redoes keeps the state as it was, statuses included.
    EXPECT_EQ(stack.redo_entries.back().snapshot.features[1].status, FeatureStatus(feature_status::Error{"broken"}));
}

TEST(UndoHistory, SteppingToAPosition) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 4);
    const std::uint64_t newest = stack.current_revision;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(doc.features.size(), 1u);

    settle(doc);
    EXPECT_FALSE(step_history(stack, doc, 1));  // already there
    EXPECT_TRUE(marked(doc).empty());
    EXPECT_FALSE(step_history(stack, doc, 5));  // beyond both lists

    EXPECT_TRUE(step_history(stack, doc, 4));
    EXPECT_EQ(doc.features.size(), 4u);
    EXPECT_EQ(stack.current_revision, newest);
    EXPECT_TRUE(step_history(stack, doc, 0));
    EXPECT_TRUE(doc.features.empty());
    EXPECT_EQ(stack.redo_entries.size(), 4u);
}

TEST(UndoHistory, JumpingBackForgetsEverythingAfterTheEntry) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 3);
    ASSERT_TRUE(undo(stack, doc));
    EXPECT_FALSE(undo_jump_to(stack, doc, 2));

    ASSERT_TRUE(undo_jump_to(stack, doc, 1));
    EXPECT_EQ(names(doc), Names{"F0"});
    EXPECT_EQ(stack.undo_entries.size(), 1u);
    EXPECT_TRUE(stack.redo_entries.empty());
    EXPECT_EQ(stack.current_revision, 1u);
    EXPECT_EQ(marked(doc), Names{"F0"});

    ASSERT_TRUE(undo_jump_to(stack, doc, 0));
    EXPECT_TRUE(doc.features.empty());
    EXPECT_TRUE(stack.undo_entries.empty());
    EXPECT_EQ(stack.current_revision, 0u);
    EXPECT_FALSE(undo_jump_to(stack, doc, 0));
}

// A checkpoint kept as a revision finds its state after the limit has dropped the oldest
// entries (where the entry count taken at the checkpoint now names a later state), and a
// checkpoint whose entry is gone changes nothing.
TEST(UndoHistory, JumpingToARevisionSurvivesTheLimitAndRefusesAGoneOne) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 100);
    const std::uint64_t checkpoint = stack.current_revision;
    const std::size_t depth_then = stack.undo_entries.size();
    record_edits(stack, doc, 30);  // the limit drops the two oldest entries
    ASSERT_EQ(stack.undo_entries.size(), kUndoLimit);
    EXPECT_NE(stack.undo_entries[depth_then].revision, checkpoint) << "the count now names a later state";

    ASSERT_TRUE(undo_jump_to_revision(stack, doc, checkpoint));
    EXPECT_EQ(doc.features.size(), 100u);
    EXPECT_EQ(stack.current_revision, checkpoint);
    EXPECT_EQ(stack.undo_entries.size(), depth_then - 2);
    EXPECT_TRUE(stack.redo_entries.empty());

    // The present state, and a state dropped past the limit, are no entry: nothing moves.
    EXPECT_FALSE(undo_jump_to_revision(stack, doc, checkpoint));
    const Document before = clone_part_document(doc);
    EXPECT_FALSE(undo_jump_to_revision(stack, doc, 1));
    EXPECT_EQ(names(doc), names(before));
    EXPECT_EQ(stack.undo_entries.size(), depth_then - 2);

    // A state that was undone past and then overwritten by a new edit is gone too.
    ASSERT_TRUE(undo(stack, doc));
    const std::uint64_t undone = stack.redo_entries.back().revision;
    record_edits(stack, doc, 1);
    EXPECT_FALSE(undo_jump_to_revision(stack, doc, undone));
}

// The steps of one command folded into one: a single Undo goes back past them all to the state
// before the command, a single Redo forward to where it ended; a state no entry holds folds nothing.
TEST(UndoHistory, FoldingTheStepsSinceARevisionMakesThemOne) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    record_edits(stack, doc, 2);
    const std::uint64_t before = stack.current_revision;
    record_edits(stack, doc, 3);
    const std::uint64_t after = stack.current_revision;
    ASSERT_TRUE(fold_undo_since_revision(stack, before, "add feature"));
    EXPECT_EQ(stack.undo_entries.size(), 3u);
    EXPECT_EQ(stack.undo_entries.back().label, "add feature");
    EXPECT_EQ(stack.current_revision, after);

    ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(names(doc), (Names{"F0", "F1"}));
    EXPECT_EQ(stack.current_revision, before);
    ASSERT_TRUE(redo(stack, doc));
    EXPECT_EQ(names(doc), (Names{"F0", "F1", "F0", "F1", "F2"}));
    EXPECT_EQ(stack.current_revision, after);

    const std::size_t entries = stack.undo_entries.size();
    EXPECT_FALSE(fold_undo_since_revision(stack, 9999, "x"));
    EXPECT_FALSE(fold_undo_since_revision(stack, after, "x")) << "the present state is no entry";
    EXPECT_EQ(stack.undo_entries.size(), entries);
}

TEST(UndoHistory, ListingsShowTheNewestStateFirst) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    EXPECT_TRUE(undo_history_entries(stack).empty());
    record_undo_and_apply(stack, "add feature", doc, [](Document&) {});
    record_undo_and_apply(stack, "edit dimension", doc, [](Document&) {});
    record_undo_and_apply(stack, "fillet corner", doc, [](Document&) {});
    ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(undo_history_entries(stack),
              (std::vector<HistoryListItem>{
                  {"fillet corner", 3, false}, {"edit dimension", 2, true}, {"add feature", 1, false}}));
    EXPECT_EQ(undo_labels_newest_first(stack), (std::vector<std::string_view>{"edit dimension", "add feature"}));
}

TEST(DocumentCopies, ACopyIsCompleteAndIndependent) {
    Document doc = new_part_document("Part1");
    record_edits(*std::make_unique<PartUndoStack>(), doc, 3);
    doc.features[1].status = feature_status::Error{"fillet too large"};
    doc.rollback_index = 2;
    doc.globals["width"] = "10";
    auto source = std::make_unique<Document>(doc);
    Document copy = clone_part_document(*source);
    EXPECT_EQ(copy, *source);
    EXPECT_EQ(copy.features[1].status, FeatureStatus(feature_status::Error{"fillet too large"}));
    EXPECT_EQ(copy.features_to_rebuild.size(), 3u);
    EXPECT_EQ(copy.rollback_index, 2u);

    source->features[0].name = "changed";
    source->globals.clear();
    source.reset();
    EXPECT_EQ(copy, doc);
}

TEST(DocumentCopies, EmbeddedStepTextIsSharedButNeverAliased) {
    PartUndoStack stack;
    Document doc = new_part_document("Part1");
    const std::string text(1 << 20, 'x');
    insert_feature_node(doc, "Import1", EmbeddedStep{"body", text});
    record_undo_and_apply(stack, "rename", doc, [](Document& d) { d.features[0].name = "Renamed"; });
    const auto& live = std::get<EmbeddedStep>(doc.features[0].def).step_text;
    const auto& kept = std::get<EmbeddedStep>(stack.undo_entries[0].snapshot.features[0].def).step_text;
    EXPECT_TRUE(live.shares_storage_with(kept));

    // Giving the live feature a new text leaves the snapshot's text alone.
    record_undo_and_apply(stack, "edit feature", doc,
                          [](Document& d) { std::get<EmbeddedStep>(d.features[0].def).step_text = "ISO-10303-21;"; });
    EXPECT_EQ(std::get<EmbeddedStep>(doc.features[0].def).step_text, "ISO-10303-21;");
    EXPECT_EQ(kept.view(), text);
    ASSERT_TRUE(undo(stack, doc));
    EXPECT_EQ(std::get<EmbeddedStep>(doc.features[0].def).step_text.view(), text);
}

// The stack works for any document kind; only a part marks its features after a restore.
struct Sheet {
    std::vector<int> cells;
    friend bool operator==(const Sheet&, const Sheet&) = default;
};

TEST(UndoHistory, TheStackServesOtherDocumentKinds) {
    UndoStack<Sheet> stack;
    Sheet sheet;
    const std::size_t size = record_undo_and_apply(stack, "add cell", sheet, [](Sheet& s) {
        s.cells.push_back(1);
        return s.cells.size();
    });
    EXPECT_EQ(size, 1u);
    record_undo_and_apply(stack, "add cell", sheet, [](Sheet& s) { s.cells.push_back(2); });
    ASSERT_TRUE(undo(stack, sheet));
    EXPECT_EQ(sheet.cells, std::vector<int>{1});
    int rewritten = 0;
    for_each_snapshot(stack, [&](Sheet& s) {
        s.cells.push_back(9);
        ++rewritten;
    });
    EXPECT_EQ(rewritten, 2);
    EXPECT_EQ(stack.undo_entries[0].snapshot.cells, std::vector<int>{9});
    EXPECT_EQ(stack.redo_entries[0].snapshot.cells, (std::vector<int>{1, 2, 9}));
}

}  // namespace
}  // namespace cad
