// The revision table section above the drawing canvas:
// - removing a row moves the later rows up (row 2 of 3 deleted leaves the former row 3 second);
//   an index past the list changes nothing; appending copies the buffer, empty texts included,
//   and empties it;
// - in real frames: the section starts closed; open, each row is numbered with its four fields
//   and "Delete"; a typed field replaces the row, "Delete" removes it and the rest renumber;
//   "Add" appends the new-row buffer of the drawing-mode state and empties it.
#include "ui/drawing/drawing_revision_table.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/annotated_drawing.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// The values stand in column order: revision, description, date, approved. The three rows differ
// in revision and description, so a row that moved can be recognised.
const RevisionRow kA{"A", "First issue", "2026-01-05", "JK"};
const RevisionRow kB{"B", "Hole moved", "2026-02-11", "JK"};
const RevisionRow kC{"C", "Chamfer added", "2026-03-02", "LM"};

TEST(DrawingRevisionRows, RemoveAndAppend) {
    std::vector<RevisionRow> rows{kA, kB, kC};
    // The index counts from 0, so 1 takes out the second row and the third moves up into its
    // place.
    remove_revision_row(rows, 1);
    EXPECT_EQ(rows, (std::vector<RevisionRow>{kA, kC}));
    // Two rows are left, so index 5 is past the end and must be ignored.
    remove_revision_row(rows, 5);
    EXPECT_EQ(rows.size(), 2u);

    RevisionRowBuffers empty;
    // Appending does not check for content, so an untouched buffer still adds a row, which the
    // user can fill in later.
    append_revision_row(rows, empty);
    EXPECT_EQ(rows.back(), RevisionRow{}) << "an empty buffer appends four empty texts";

    RevisionRowBuffers typed{"D", "Thread changed", "2026-04-01", "PQ"};
    append_revision_row(rows, typed);
    EXPECT_EQ(rows.back(), (RevisionRow{"D", "Thread changed", "2026-04-01", "PQ"}));
    // The append empties the buffer it was given, so the same texts cannot be added twice by
    // pressing "Add" again.
    EXPECT_TRUE(typed.revision.empty() && typed.description.empty() && typed.date.empty() && typed.approved.empty());
}

struct DrawingRevisionTableFrame : ::testing::Test {
    DrawingRevisionTableFrame() {
        // This assignment replaces the whole drawing state, so the three rows have to be put in
        // after it.
        drawing_mode_state(state.active_session()) = cad::test::annotated_state({});
        drawing_mode_state(state.active_session()).working.revision_table = {kA, kB, kC};
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(900, 500));
            ImGui::Begin("rows");
            revision_table_section(ctx, state.active_session());
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // Queues a new value for a text field, as an assistive tool would; nothing changes until the
    // next frame() handles the request. The field must be in the table of the last frame.
    void type(std::string_view label, std::string text) {
        const AccessNode* f = node(label);
        ASSERT_TRUE(f) << label;
        ASSERT_EQ(f->role, AccessRole::TextInput) << label;
        ui.access().push_request({f->id, AccessAction::SetValue, std::move(text)});
    }
    std::vector<RevisionRow>& rows() { return drawing_mode_state(state.active_session()).working.revision_table; }
    TestUi ui;
    AppState state;
};

TEST_F(DrawingRevisionTableFrame, RowsAreEditedDeletedAndAdded) {
    frame();
    ASSERT_TRUE(node("Revision table"));
    EXPECT_FALSE(node("Rows are chronological and saved with this drawing.")) << "closed at first";
    ASSERT_TRUE(ui.request_click("Revision table"));
    frame();
    EXPECT_TRUE(node("Rows are chronological and saved with this drawing."));
    for (const char* number : {"1.", "2.", "3."}) EXPECT_TRUE(node(number)) << number;
    ASSERT_TRUE(node("description 2"));
    EXPECT_EQ(node("description 2")->value, "Hole moved");
    // The columns have fixed widths in points, and the new-row field is as wide as the description
    // column above it.
    struct Width {
        const char* field;
        float points;
    };
    for (const Width& w : {Width{"rev 1", 34}, Width{"description 1", 140}, Width{"date 1", 90},
                           Width{"approved 1", 100}, Width{"new description", 140}}) {
        ASSERT_TRUE(node(w.field) && node(w.field)->bounds) << w.field;
        EXPECT_NEAR(node(w.field)->bounds->right - node(w.field)->bounds->left, w.points, 1.0) << w.field;
    }

    // Labels count rows from 1, so "approved 3" is the last field of rows()[2].
    type("approved 3", "RS");
    frame();
    EXPECT_EQ(rows()[2], (RevisionRow{"C", "Chamfer added", "2026-03-02", "RS"}));

    ASSERT_TRUE(ui.request_click("Delete revision 2"));
    frame();
    EXPECT_EQ(rows(), (std::vector<RevisionRow>{kA, {"C", "Chamfer added", "2026-03-02", "RS"}}));
    // The deletion took place while the previous frame was being drawn, so the new numbering is
    // read after one more frame.
    frame();
    EXPECT_FALSE(node("3."));
    EXPECT_EQ(node("rev 2")->value, "C") << "the former row 3 is numbered 2";

    // The buffer is still untouched here, so a completely empty third row is expected.
    ASSERT_TRUE(ui.request_click("Add"));
    frame();
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[2], RevisionRow{});

    // Two fields are set in one frame; the description and approved fields stay empty and come out
    // empty in the new row.
    type("new rev", "D");
    type("new date", "2026-04-01");
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).new_revision.revision, "D")
        << "the buffer keeps its text between frames";
    ASSERT_TRUE(ui.request_click("Add"));
    frame();
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[3], (RevisionRow{"D", "", "2026-04-01", ""}));
    EXPECT_TRUE(drawing_mode_state(state.active_session()).new_revision.revision.empty());
    // The field shows the emptied buffer only once it has been drawn again.
    frame();
    EXPECT_EQ(node("new rev")->value, "");
}

}  // namespace
}  // namespace cad::ui
