// The annotation editor and the centre-marks row above the drawing canvas:
// - the prompts of the Dimension tool and the edge-picking tools for what they have picked;
// - the centre list numbers entries by their position in the whole annotation list (a note, a
//   centre mark and a centerline give Center mark 2 and Centerline 3); the chooser's text falls
//   back to "Select one" for a target in no entry;
// - in real frames: the fields of each symbol tool under their captions with their hints and
//   widths, and typed values reaching the state; a note selected under another tool shows no
//   note section but stays selected; Apply and Delete of a selected GD&T symbol with their
//   reports, a refused edit changing nothing; the centre chooser loading a centerline (no size
//   field, the suppress box kept) and a centre mark, a refused apply, and a delete reporting
//   "Center mark deleted" with the chooser back at "Select one";
// - a row too wide for its panel wraps inside it, its fields at their widths and its buttons in
//   order, and the centre-marks row's Delete still deletes.
#include "ui/drawing/drawing_annotation_editor.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/annotated_drawing.h"
#include "support/drawing_tool_names.h"
#include "ui/drawing/core/drawing_symbol_edit.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using Tool = DrawingToolKind;

// Each row puts a state in place and asks both prompt functions about it, so a row also proves
// that the other function stays silent. At most one of the two has a text: picks of the Dimension
// tool answer through dimension_pick_prompt, the other picking tools through
// annotation_tool_prompt, and Select and Note through neither.
TEST(DrawingAnnotationPrompts, FollowTheToolAndItsPicks) {
    // The kind of the first pick decides the Dimension prompt. A vertex alone gives nothing to
    // measure yet, so a next point is asked for; an edge or a circle can already take a label, so
    // placing it is offered beside a second pick.
    const DrawingPick v{DrawingPickKind::Vertex, 1, 0, 1};
    const DrawingPick e{DrawingPickKind::Edge, 1, 2, 0};
    const DrawingPick c{DrawingPickKind::Circle, 1, 3, 0};
    const EdgePoint p{};
    using Set = std::function<void(DrawingModeState&)>;
    // Builds a row's setter: the tool first, then the picks. The inner lambda copies kind and more
    // because it runs after this call has returned. The test of more is needed for rows without
    // picks, since calling an empty std::function throws.
    const auto tool = [](Tool kind, Set more = {}) {
        return [=](DrawingModeState& s) {
            s.active_tool = kind;
            if (more) more(s);
        };
    };
    // A nullopt in dimension or tool is an expectation too: that function must give no prompt at
    // all, which is not the same as an empty text.
    struct Case {
        const char* what;
        Set set;
        std::optional<std::string_view> dimension;
        std::optional<std::string_view> tool;
    };
    const Case cases[] = {
        {"select", tool(Tool::Select), std::nullopt, std::nullopt},
        {"dimension, vertex", tool(Tool::Dimension, [&](auto& s) { s.dimension_first_pick = v; }),
         "Pick the next point", std::nullopt},
        {"dimension, edge", tool(Tool::Dimension, [&](auto& s) { s.dimension_first_pick = e; }),
         "Click to place the label, or pick a second item", std::nullopt},
        {"dimension, circle", tool(Tool::Dimension, [&](auto& s) { s.dimension_first_pick = c; }),
         "Click to place the label, or pick a second item", std::nullopt},
        {"dimension, two picks",
         tool(Tool::Dimension, [&](auto& s) { s.dimension_first_pick = v, s.dimension_second_pick = e; }),
         "Click to place the label", std::nullopt},
        {"center mark", tool(Tool::CenterMark), std::nullopt,
         "Center Mark: click a circular edge to place a cross-hair at its center."},
        {"centerline", tool(Tool::Centerline), std::nullopt, "Centerline: click a straight edge."},
        {"centerline, first edge",
         tool(Tool::Centerline,
              [](auto& s) {
                  s.centerline_first_edge = ViewEdgeRef{1, 2};
              }),
         std::nullopt, "Centerline: click its parallel partner in the same view."},
        {"angular", tool(Tool::Angular), std::nullopt, "Angular dimension: click a straight edge."},
        {"angular, one edge", tool(Tool::Angular, [&](auto& s) { s.angular_first_edge = p; }), std::nullopt,
         "Angular dimension: click a second, non-parallel edge in the same view."},
        {"angular, two edges",
         tool(Tool::Angular, [&](auto& s) { s.angular_first_edge = p, s.angular_second_edge = p; }), std::nullopt,
         "Angular dimension: click to place the label."},
        {"weld", tool(Tool::WeldSymbol), std::nullopt, "GD&T: click an edge to anchor the leader."},
        {"feature control frame", tool(Tool::FeatureControlFrame), std::nullopt,
         "GD&T: click an edge to anchor the leader."},
        {"datum, anchored",
         tool(Tool::DatumFeature,
              [](auto& s) {
                  s.symbol_anchor = Point2{1, 1};
              }),
         std::nullopt, "GD&T: click to place the frame or datum letter."},
        {"ordinate", tool(Tool::Ordinate), std::nullopt, "Dimension set: click its origin endpoint."},
        {"baseline, origin", tool(Tool::Baseline, [&](auto& s) { s.set_origin = p; }), std::nullopt,
         "Dimension set: click one or more target endpoints."},
        {"chained, origin and target", tool(Tool::Chained, [&](auto& s) { s.set_origin = p, s.set_targets = {p}; }),
         std::nullopt, "Dimension set: click another target or place the label."},
        {"note", tool(Tool::Note), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state for each row, so that a first edge or an anchor set by one row cannot change
        // the prompt of the next.
        DrawingModeState s = cad::test::annotated_state({});
        // Here c is the table row and hides the circle pick of the same name. The setters still
        // reach the pick, because they captured the outer variable by reference; the picks must
        // therefore outlive this loop.
        c.set(s);
        EXPECT_EQ(dimension_pick_prompt(s), c.dimension);
        EXPECT_EQ(annotation_tool_prompt(s), c.tool);
    }
}

TEST(DrawingCenterList, NumbersEntriesByTheirPlaceInTheWholeList) {
    // The arguments 2 and 3 of center_mark are sizes, not positions. The mark of size 3 stands at
    // index 4 and must come out as "Center mark 5", so a label built from the size, or from a
    // count of centre entries only, would fail.
    const std::vector<DrawingAnnotation> list = {cad::test::note("N"), cad::test::center_mark(2),
                                                 cad::test::centerline(), cad::test::datum("A"),
                                                 cad::test::center_mark(3)};
    const std::vector<CenterAnnotationEntry> entries = center_annotation_list(list);
    // An entry holds the index from 0 that edits use, while its label counts from 1: index 1 reads
    // "Center mark 2". The note at 0 and the datum at 3 get no entry but still use up their
    // numbers.
    const std::vector<CenterAnnotationEntry> expected = {
        {1, "Center mark 2"}, {2, "Centerline 3"}, {4, "Center mark 5"}};
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(center_annotation_list({cad::test::note("N")}).empty());

    // The first argument is an index into the annotation list, not into the entries: 2 finds the
    // entry {2, "Centerline 3"}, which is the second of the three.
    EXPECT_EQ(center_chooser_text(2, entries), "Centerline 3");
    EXPECT_EQ(center_chooser_text(std::nullopt, entries), "Select one");
    EXPECT_EQ(center_chooser_text(0, entries), "Select one") << "the note is in no entry";
    EXPECT_EQ(center_chooser_text(9, entries), "Select one");
}

// Runs both rows in one window over a state that lasts from frame to frame. A click or a typed
// value is only queued as a request, and the next frame() carries it out. A test therefore needs
// one frame to show a widget, one to act on it, and often another to see the rows drawn from the
// changed state.
struct DrawingAnnotationRowsFrame : ::testing::Test {
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 300));
            ImGui::Begin("rows");
            // ImGui gives the content region's edge relative to the window, so the window's
            // position is added to get a screen coordinate that can be compared with the bounds of
            // the nodes.
            content_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            annotation_editor(ctx, status, mode);
            center_marks_rows(ctx, status, mode);
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // A text field is named by the caption before it, which is a label node of its own too.
    const AccessNode* field(std::string_view label) {
        // The result points into the node list of the access tree, so tests look a field up again
        // after a frame instead of keeping the pointer.
        const auto& nodes = ui.access().nodes();
        const auto it = std::ranges::find_if(
            nodes, [&](const AccessNode& n) { return n.role == AccessRole::TextInput && n.label == label; });
        return it == nodes.end() ? nullptr : &*it;
    }
    // Replaces the field's whole text at the next frame(). The field must have been shown by an
    // earlier frame, as its id is looked up now. The ASSERT leaves only this helper: when the
    // field is missing the failure is recorded, but the calling test goes on.
    void type(std::string_view label, std::string text) {
        const AccessNode* f = field(label);
        ASSERT_TRUE(f) << label;
        ui.access().push_request({f->id, AccessAction::SetValue, std::move(text)});
    }
    TestUi ui;
    DrawingModeState mode = cad::test::annotated_state({});
    std::string status;
    float width = 1600;
    float content_right = 0;  // where the last frame's window ends its content
};

TEST_F(DrawingAnnotationRowsFrame, EachSymbolToolShowsItsFields) {
    struct Field {
        const char* caption;
        float width;
    };
    struct Case {
        Tool tool;
        std::vector<Field> fields;
        std::vector<const char*> boxes;
    };
    const Case cases[] = {
        {Tool::FeatureControlFrame, {{"Frame cells (use | between cells)", 190}}, {}},
        {Tool::DatumFeature, {{"Datum letter", 70}}, {}},
        {Tool::SurfaceFinish, {{"Ra", 55}, {"Machining", 90}, {"Lay", 55}}, {}},
        {Tool::WeldSymbol, {{"Size", 55}, {"Length", 55}, {"Pitch", 55}, {"Tail", 80}}, {"All around", "Field"}},
        {Tool::Note, {{"Note text", 150}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(drawing_tool_name(c.tool));
        set_drawing_tool(mode, c.tool);
        frame();
        // The caption and the field share one label. node() must find the caption, which shows
        // that it comes first in the tree, while field() skips it by role and gives the input
        // whose width is measured.
        for (const Field& f : c.fields) {
            const AccessNode* n = field(f.caption);
            ASSERT_TRUE(n) << f.caption;
            ASSERT_TRUE(node(f.caption));
            EXPECT_EQ(node(f.caption)->role, AccessRole::Label) << "the caption is shown before the field";
            ASSERT_TRUE(n->bounds);
            EXPECT_NEAR(n->bounds->right - n->bounds->left, f.width, 1.0) << f.caption;
        }
        for (const char* box : c.boxes) EXPECT_TRUE(node(box)) << box;
    }
    // Only the active tool's fields are shown.
    EXPECT_FALSE(field("Datum letter"));

    // The loop ended on the Note tool, so a frame with the weld tool is needed before type() can
    // find its fields. The three requests that follow are all served by a single frame.
    set_drawing_tool(mode, Tool::WeldSymbol);
    frame();
    type("Size", "6");
    type("Tail", "GMAW");
    ASSERT_TRUE(ui.request_click("All around"));
    frame();
    EXPECT_EQ(mode.weld_size, "6");
    EXPECT_EQ(mode.weld_tail, "GMAW");
    EXPECT_TRUE(mode.weld_all_around);
    // The click on "All around" must not reach the box beside it.
    EXPECT_FALSE(mode.weld_field);
}

TEST_F(DrawingAnnotationRowsFrame, ANoteSelectedUnderAnotherToolShowsNoNoteSection) {
    mode.working.annotations.annotations = {cad::test::note("OLD")};
    set_drawing_tool(mode, Tool::Dimension);
    // Set after the tool, so the test does not depend on what a change of tool does to the
    // selection. The same order is kept below for the Note tool.
    mode.selected_note = 0;
    frame();
    EXPECT_FALSE(field("Note text"));
    EXPECT_FALSE(node("Delete note"));
    EXPECT_EQ(mode.selected_note, 0u) << "the selection stays";

    set_drawing_tool(mode, Tool::Note);
    mode.selected_note = 0;
    frame();
    ASSERT_TRUE(ui.request_click("Delete note"));
    frame();
    EXPECT_EQ(status, "Note deleted");
    EXPECT_TRUE(mode.working.annotations.annotations.empty());
}

TEST_F(DrawingAnnotationRowsFrame, SelectedGdtSymbolIsAppliedAndDeleted) {
    mode.working.annotations.annotations = {cad::test::note("N"), cad::test::datum("A")};
    // The selection is written straight into the state, so the letter that the field shows has to
    // be filled in by hand as well. Index 1 is the datum; the note at 0 makes sure that the edit
    // goes by position in the whole list.
    mode.selected_gdt_symbol = 1;
    mode.active_tool = Tool::DatumFeature;
    mode.datum_letter = "A";
    frame();
    type("Datum letter", "B");
    frame();
    ASSERT_TRUE(ui.request_click("Apply GD&T edit"));
    frame();
    EXPECT_EQ(status, "GD&T annotation updated");
    EXPECT_EQ(std::get<da::DatumFeature>(mode.working.annotations.annotations[1]).datum, "B");
    EXPECT_EQ(mode.selected_gdt_symbol, 1u);

    // Blanks alone count as no letter. The refused edit has to leave the "B" applied above in the
    // drawing, not merely report the error.
    type("Datum letter", "  ");
    frame();
    ASSERT_TRUE(ui.request_click("Apply GD&T edit"));
    frame();
    EXPECT_EQ(status, "GD&T annotation edit is invalid");
    EXPECT_EQ(std::get<da::DatumFeature>(mode.working.annotations.annotations[1]).datum, "B");

    // The buttons follow the selection whatever the tool.
    set_drawing_tool(mode, Tool::Select);
    frame();
    ASSERT_TRUE(ui.request_click("Delete GD&T annotation"));
    frame();
    EXPECT_EQ(status, "GD&T annotation deleted");
    EXPECT_EQ(mode.working.annotations.annotations.size(), 1u);
    // With the datum gone the list has one entry, so a selection left at 1 would point past its
    // end.
    EXPECT_FALSE(mode.selected_gdt_symbol);
    // The buttons were still drawn in the frame that took the click; only the next one is laid out
    // without a selection.
    frame();
    EXPECT_FALSE(node("Apply GD&T edit"));
}

TEST_F(DrawingAnnotationRowsFrame, CentreChooserEditsAndDeletes) {
    frame();
    EXPECT_FALSE(node("Center marks")) << "no centre annotations, no row";

    mode.working.annotations.annotations = {cad::test::note("N"), cad::test::center_mark(2), cad::test::centerline()};
    frame();
    const AccessNode* chooser = node("center_annotation_edit_target");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->value, "Select one");
    EXPECT_TRUE(node("or click one on the sheet with Select"));
    EXPECT_FALSE(node("Apply center annotation edit"));

    // The entries are nodes only while the list is open, so choosing takes two steps: a click and
    // a frame to open it, then a click on the entry and a frame to take the choice.
    ASSERT_TRUE(ui.request_click("center_annotation_edit_target"));
    frame();
    ASSERT_TRUE(node("Center mark 2"));
    ASSERT_TRUE(ui.request_click("Centerline 3"));
    frame();
    EXPECT_EQ(mode.center_edit_target, 2u);
    frame();
    EXPECT_EQ(node("center_annotation_edit_target")->value, "Centerline 3");
    EXPECT_FALSE(field("Size (mm)")) << "a centerline has no size";
    EXPECT_TRUE(node("Suppress from preview and export"));

    ASSERT_TRUE(ui.request_click("center_annotation_edit_target"));
    frame();
    ASSERT_TRUE(ui.request_click("Center mark 2"));
    frame();
    EXPECT_EQ(mode.center_edit_target, 1u);
    EXPECT_EQ(mode.center_mark_size_text, "2") << "the choice loads the mark's size";
    frame();
    ASSERT_TRUE(field("Size (mm)"));
    EXPECT_EQ(field("Size (mm)")->value, "2");

    // The size is loaded when the choice changes, not at every frame; otherwise "wide" would turn
    // back into "2" before Apply could read it.
    type("Size (mm)", "wide");
    frame();
    ASSERT_TRUE(ui.request_click("Apply center annotation edit"));
    frame();
    EXPECT_EQ(status, "Center mark size must be a number");
    EXPECT_EQ(std::get<da::CenterMark>(mode.working.annotations.annotations[1]).size, 2);
    EXPECT_EQ(mode.center_mark_size_text, "wide") << "an unchanged choice keeps what is typed";

    // Typing and ticking share one frame, and Apply comes in the next, when both values are
    // already in the state.
    type("Size (mm)", "4.5");
    ASSERT_TRUE(ui.request_click("Suppress from preview and export"));
    frame();
    ASSERT_TRUE(ui.request_click("Apply center annotation edit"));
    frame();
    EXPECT_EQ(status, "Center annotation updated");
    // This reference is only good until the delete below, which takes the element out of the
    // vector.
    const auto& mark = std::get<da::CenterMark>(mode.working.annotations.annotations[1]);
    EXPECT_EQ(mark.size, 4.5);
    EXPECT_TRUE(mark.suppressed);

    ASSERT_TRUE(ui.request_click("Delete center annotation"));
    frame();
    EXPECT_EQ(status, "Center mark deleted");
    // The centerline moves from index 2 to 1, the place the deleted mark had. A target left at 1
    // would silently turn into an edit of the centerline.
    EXPECT_FALSE(mode.center_edit_target);
    frame();
    EXPECT_EQ(node("center_annotation_edit_target")->value, "Select one");
    ASSERT_TRUE(ui.request_click("center_annotation_edit_target"));
    frame();
    EXPECT_TRUE(node("Centerline 2")) << "the centerline moved up to position 2";
}

TEST_F(DrawingAnnotationRowsFrame, ARowTooWideForItsPanelWrapsWithinIt) {
    width = 420;
    // The datum is at 0 and the centre mark at 1, and both are selected. Together with the weld
    // tool this puts the weld fields, the GD&T buttons and the whole centre row into a panel of
    // 420 at once.
    mode.working.annotations.annotations = {cad::test::datum("A"), cad::test::center_mark(2)};
    set_drawing_tool(mode, Tool::WeldSymbol);
    mode.selected_gdt_symbol = 0;
    select_center_annotation(mode, 1);
    frame();
    frame();
    const std::vector<const char*> shown = {"Tail",
                                            "Delete GD&T annotation",
                                            "GD&T: click an edge to anchor the leader.",
                                            "Suppress from preview and export",
                                            "Apply center annotation edit",
                                            "Delete center annotation"};
    for (const char* label : shown) {
        const AccessNode* n = node(label);
        ASSERT_TRUE(n && n->bounds) << label;
        // The edge and the bounds come from the same last frame; the half pixel allows for
        // rounding.
        EXPECT_LE(n->bounds->right, content_right + 0.5f) << label << " passes the panel's edge";
    }
    // Wrapped, not squeezed: the fields keep their widths, the row its order.
    EXPECT_NEAR(field("Tail")->bounds->right - field("Tail")->bounds->left, 80, 1.0);
    // Tops grow downwards, so a strictly greater top means that the button went to a later line
    // than the start of its row. Without this, a row that merely fitted would pass too.
    EXPECT_GT(node("Delete center annotation")->bounds->top, node("Center marks")->bounds->top);
    EXPECT_GT(node("Delete GD&T annotation")->bounds->top, field("Size")->bounds->top);

    // A wrapped button must still work: the mark goes and the datum stays.
    ASSERT_TRUE(ui.request_click("Delete center annotation"));
    frame();
    EXPECT_EQ(status, "Center mark deleted");
    EXPECT_EQ(mode.working.annotations.annotations.size(), 1u);
}

}  // namespace
}  // namespace cad::ui
