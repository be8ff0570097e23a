// Choosing a drawing tool: what a change clears, which tools keep the selected note, each
// tool's defaults, and the label proposed for a new section view.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "drawing/drawing_sheets.h"
#include "support/drawing_tool_names.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad {
namespace {

// Only the id and the name are set, because these tests read nothing else of a view: the default
// parent is checked by id, and the label search by name.
DrawingView view_named(ViewId id, std::string name) {
    DrawingView view;
    view.id = id;
    view.name = std::move(name);
    return view;
}

// The editing state of a new drawing's first sheet.
SheetEditState new_sheet() {
    SheetEditState s;
    // The copied sheet has no views yet, which the first step of DefaultsOfTheViewTools relies on.
    s.working = new_drawing_document().sheets.front();
    return s;
}

// Gives each kind of half-finished tool input a value that differs from its cleared state, so a
// field that a tool change forgets to clear fails the test. A new pick field needs a value here
// and a check in the loop below.
SheetEditState with_every_pick() {
    SheetEditState s = new_sheet();
    s.dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 1, 2, 0};
    // A default pick is enough, since the test asks only whether the field holds a value, not
    // which one.
    s.dimension_second_pick = DrawingPick{};
    s.detail_stage = detail_stage::CentrePicked{{1, 2}};
    s.centerline_first_edge = ViewEdgeRef{1, 3};
    s.angular_first_edge = EdgePoint{1, 0, 0};
    s.angular_second_edge = EdgePoint{1, 1, 0};
    s.set_origin = EdgePoint{1, 0, 1};
    // The two targets make the vector allocate storage, without which the capacity check below
    // would prove nothing.
    s.set_targets = {EdgePoint{1, 2, 0}, EdgePoint{1, 3, 0}};
    s.symbol_anchor = Point2{5, 5};
    s.break_first_edge = Point2{1, 1};
    s.auxiliary_edge = ViewEdgeRef{1, 4};
    s.balloon_pending = BalloonPending{};
    s.view_drag = ViewDrag{true, 1, {2, 2}};
    s.section_line_state = section_line::Started{1, {0, 0}};
    s.reattach = ReattachState{ReattachKind::Dimension, 0, {0, 1}, {EdgePoint{}}, 1};
    s.selected_note = 3;
    return s;
}

TEST(DrawingTools, ToolChangeClearsEveryPickAndKeepsTheNoteOnlyForAnnotationTools) {
    struct Case {
        DrawingToolKind kind;
        // Applies to the selected note alone; all other picks must be gone in each row.
        bool keeps_note;
    };
    using K = DrawingToolKind;
    // The split does not follow what a tool draws: Balloon drops the note although it places an
    // annotation, while FlatPattern keeps it.
    const Case cases[] = {{K::Select, false},
                          {K::Detail, false},
                          {K::Bom, false},
                          {K::Balloon, false},
                          {K::Section, false},
                          {K::Projected, false},
                          {K::Auxiliary, false},
                          {K::Break, false},
                          {K::ModelView, false},
                          {K::Note, true},
                          {K::Dimension, true},
                          {K::CenterMark, true},
                          {K::FeatureControlFrame, true},
                          {K::Chained, true},
                          {K::FlatPattern, true}};
    for (const Case& c : cases) {
        // The rows share the same expectations, so the trace is what tells which tool failed.
        SCOPED_TRACE(drawing_tool_name(c.kind));
        SheetEditState s = with_every_pick();
        set_drawing_tool(s, c.kind);
        EXPECT_EQ(s.active_tool, c.kind);
        // The fields are joined into one expectation, so a failure names the tool but not the
        // field that was left set.
        EXPECT_FALSE(s.dimension_first_pick || s.dimension_second_pick || s.centerline_first_edge ||
                     s.angular_first_edge || s.angular_second_edge || s.set_origin || s.symbol_anchor ||
                     s.break_first_edge || s.auxiliary_edge || s.balloon_pending);
        EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage));
        EXPECT_TRUE(s.set_targets.empty());
        // Calling clear() would empty the vector but keep its capacity, so this passes only when
        // the storage is given up as well.
        EXPECT_EQ(s.set_targets.capacity(), 0u);
        EXPECT_FALSE(s.view_drag.active);
        EXPECT_TRUE(std::holds_alternative<section_line::None>(s.section_line_state));
        EXPECT_EQ(s.reattach.kind, ReattachKind::None);
        EXPECT_TRUE(s.reattach.picks_required.empty() && s.reattach.picks_made.empty());
        EXPECT_EQ(s.selected_note.has_value(), c.keeps_note);
    }
}

TEST(DrawingTools, DefaultsOfTheViewTools) {
    // One state runs through all the steps, so each block first sets values that differ from the
    // defaults it expects.
    SheetEditState s = new_sheet();
    s.detail_parent_view = 77;
    s.detail_scale = 5;
    set_drawing_tool(s, DrawingToolKind::Detail);  // no views: the parent stays
    EXPECT_EQ(s.detail_parent_view, 77u);
    // The scale returns to its default even when there is no view to take as parent.
    EXPECT_EQ(s.detail_scale, 2.0);

    // Ids 10 and 11 cannot be mistaken for list positions 0 and 1, so the checks prove that the
    // first view's id is stored.
    s.working.views = {view_named(10, "Front"), view_named(11, "Top")};
    set_drawing_tool(s, DrawingToolKind::Detail);
    EXPECT_EQ(s.detail_parent_view, 10u);
    set_drawing_tool(s, DrawingToolKind::Projected);
    EXPECT_EQ(s.projected_parent_view, 10u);

    s.break_axis = BreakAxis::Vertical;
    s.break_style = BreakStyle::Straight;
    s.break_gap = 9;
    set_drawing_tool(s, DrawingToolKind::Break);
    EXPECT_EQ(s.break_view, 10u);
    EXPECT_EQ(s.break_axis, BreakAxis::Horizontal);
    EXPECT_EQ(s.break_style, BreakStyle::Zigzag);
    EXPECT_EQ(s.break_gap, 5.0);

    s.section_jogs = {{1, 2}};
    s.section_offset = 3;
    s.hatch_spacing = 4;
    s.section_reverse = true;
    s.section_plane = RefPlane::XZ;
    s.section_flip = 1;
    set_drawing_tool(s, DrawingToolKind::Section);
    // Neither Front nor Top uses a section letter, so the proposal starts at A.
    EXPECT_EQ(s.section_label, "SECTION A-A");
    EXPECT_TRUE(s.section_jogs.empty());
    EXPECT_EQ(s.section_offset, 0.0);
    EXPECT_EQ(s.hatch_spacing, 1.0);
    EXPECT_FALSE(s.section_reverse);
    EXPECT_EQ(s.section_plane, RefPlane::XY);
    EXPECT_EQ(s.section_flip, 0);
}

TEST(DrawingTools, SymbolTextsAreFilledOnlyWhenBlank) {
    SheetEditState s = new_sheet();
    // Three spaces count as blank, so a plain test for an empty string would not be enough.
    s.frame_cells_text = "   ";
    set_drawing_tool(s, DrawingToolKind::FeatureControlFrame);
    EXPECT_EQ(s.frame_cells_text, "POSITION|0.1|A");
    s.frame_cells_text = "FLATNESS|0.05";
    set_drawing_tool(s, DrawingToolKind::FeatureControlFrame);
    EXPECT_EQ(s.frame_cells_text, "FLATNESS|0.05");
    set_drawing_tool(s, DrawingToolKind::DatumFeature);
    EXPECT_EQ(s.datum_letter, "A");
    s.datum_letter = "B";
    set_drawing_tool(s, DrawingToolKind::DatumFeature);
    EXPECT_EQ(s.datum_letter, "B");
}

TEST(DrawingTools, FirstFreeSectionLabel) {
    SheetEditState s = new_sheet();
    // A and B are taken, so the first free letter is C.
    s.working.views = {view_named(1, "SECTION A-A"), view_named(2, "SECTION B-B")};
    EXPECT_EQ(first_free_section_label(s), "SECTION C-C");
    // A detail's letter calls out its own view on the parent: a section skips it.
    s.working.views.push_back(view_named(3, "DETAIL C"));
    EXPECT_EQ(first_free_section_label(s), "SECTION D-D");

    s.working.views.clear();
    // The letter's character code serves as the id, which only has to differ between views.
    for (char c : std::string("ABCDEFGH")) s.working.views.push_back(view_named(c, fmt::format("SECTION {0}-{0}", c)));
    EXPECT_EQ(first_free_section_label(s), "SECTION J-J");  // I is never used

    s.working.views.clear();
    for (char c = 'A'; c <= 'Z'; ++c) s.working.views.push_back(view_named(c, fmt::format("SECTION {0}-{0}", c)));
    while (s.working.views.size() < 30) s.working.views.push_back(view_named(100 + s.working.views.size(), "Front"));
    // With every letter taken the label falls back to a number, the view count plus one: 30 + 1 =
    // 31. The Front views that fill the list from 26 to 30 show that all views count, not only the
    // sections.
    EXPECT_EQ(first_free_section_label(s), "SECTION 31");
}

}  // namespace
}  // namespace cad
