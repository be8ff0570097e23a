// Reattach picks: a click away from every edge is refused and changes nothing; picks before the
// last answer the next slot's prompt; the last rebuilds the target on the picks: a centerline's
// two edges, a centre mark's edge, a note's leader, a dimension's slots (a circle meaning its
// centre unless the kind measures the circle or an angle, an angle leg picked on the vertex
// turned outwards), then puts it in place as one undo step; annotations that cannot be
// reattached, picks in two views, failed measurements and a vanished target are refused after
// the last pick and empty the picks so the user starts again.

#include "ui/drawing/core/drawing_reattach.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing_tool_sheet.h"
#include "ui/drawing/core/drawing_tool_click.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

using cad::test::tool_sheet_state;
namespace da = drawing_annotation;
namespace dk = dimension_kind;
namespace ts = cad::test::tool_sheet;

// Where to click for each edge of the fixture (and the end it gives).
constexpr Point2 kBottomNearEnd{1, 0};  // bottom, point 0 (the corner it shares with the left edge)
// Where an edge is clicked decides which of its ends is stored. On the bottom edge x = 1 gives
// point 0 and x = 39 gives point 1, so moving one of these clicks along its edge changes the
// references the tests expect.
constexpr Point2 kBottomFarEnd{39, 0};  // bottom, point 1
constexpr Point2 kTopFarEnd{39, 30};    // top, point 1
constexpr Point2 kCircle{70, 15};       // the circle
constexpr Point2 kSideEnd{339, 0};      // view 2, edge 0, point 1

// The order of slots is the order in which clicks are handed out: {2, 0, 7} gives the first click
// to slot 2, the second to slot 0 and the third to slot 7.
DrawingModeState reattaching(ReattachKind kind, std::size_t target, std::vector<std::uint32_t> slots) {
    DrawingModeState s = tool_sheet_state();
    s.reattach.kind = kind;
    s.reattach.target = target;
    s.reattach.picks_required = std::move(slots);
    return s;
}

// Starts out as a dimension that has lost an edge, with a reason and a lost endpoint, so that a
// successful reattach can be seen to clear both. The offset of 10 is there to show what a reattach
// must leave alone.
Dimension dimension_of(DimensionKind kind) {
    Dimension d;
    d.kind = std::move(kind);
    d.offset = 10;
    d.unresolved = "edge lost in the refresh";
    d.unresolved_endpoints = {1};
    return d;
}

// Goes through the general tool click, not reattach_pick, so these tests also cover that a pending
// reattach receives the click.
DrawingToolAnswer click(DrawingModeState& s, Point2 p) { return drawing_tool_click(s, p.x, p.y); }

void expect_answer(const DrawingToolAnswer& got, bool is_error, const std::string& text) {
    EXPECT_EQ(got.is_error, is_error) << got.text;
    EXPECT_EQ(got.text, text);
}

TEST(DrawingReattach, CenterlineTakesTwoPicksThenIsOneUndoStep) {
    DrawingModeState s = reattaching(ReattachKind::Annotation, 0, {0, 1});
    // Both ends refer to view 9, so if either old reference survived, the comparison after the
    // second pick would show it.
    s.working.annotations.annotations = {da::Centerline{{9, 0}, {9, 1}, false, "view 9 is gone"}};

    // The top edge lies at y = 30, so this click is 20 units above it and hits nothing. The pick
    // list must stay empty, otherwise the next click would be counted as the second pick.
    expect_answer(click(s, {20, 50}), true, "Reattach: click an edge to attach to");
    EXPECT_TRUE(s.reattach.picks_made.empty());

    expect_answer(click(s, kBottomFarEnd), false, "Reattach: pick centerline edge 2 of 2");
    EXPECT_EQ(s.reattach.picks_made.size(), 1u);
    // The first pick is only remembered. Recording an undo step here would make one reattach take
    // two undos.
    EXPECT_TRUE(s.undo_stack.empty());

    // Taken between the two picks. The undo step must hold the drawing as it stood before the last
    // pick changed the centerline.
    const DrawingDocument before = collect_drawing_sheets(s);
    expect_answer(click(s, kTopFarEnd), false, "Reattached to the picked edge");
    // The whole annotation is compared, so the empty last member also proves that the old "view 9
    // is gone" reason was cleared.
    EXPECT_EQ(s.working.annotations.annotations[0],
              (DrawingAnnotation{da::Centerline{{ts::kFront, ts::kBottom}, {ts::kFront, ts::kTop}, false, {}}}));
    EXPECT_EQ(s.reattach.kind, ReattachKind::None);
    EXPECT_TRUE(s.reattach.picks_required.empty() && s.reattach.picks_made.empty());
    // An assertion rather than an expectation, because back() on an empty stack in the next check
    // would be undefined.
    ASSERT_EQ(s.undo_stack.size(), 1u);
    EXPECT_TRUE(same_drawing(s.undo_stack.back().document, before));
}

TEST(DrawingReattach, RefusalsAfterTheLastPickEmptyThePicksAndChangeNothing) {
    // Each row has as many clicks as slots, so the refusal has to come from the click that fills
    // the last slot.
    struct Case {
        const char* name;
        ReattachKind kind;
        std::vector<std::uint32_t> slots;
        std::vector<DrawingAnnotation> annotations;
        std::vector<Dimension> dimensions;
        std::vector<Point2> clicks;
        std::string refusal;
    };
    // In the centerline row {0, 19} hits the upright left edge, which is not parallel to the
    // bottom one. In the angle row only slot 1 is picked, because slot 0 already lies on the
    // bottom edge; a click on the top edge then gives two parallel legs.
    const Case cases[] = {
        {"note without a leader",
         ReattachKind::Annotation,
         {0},
         {da::Note{{5, 5}, "N", 2.5, 0, {}, {}}},
         {},
         {kBottomFarEnd},
         "Reattach is not available for this annotation"},
        {"balloon",
         ReattachKind::Annotation,
         {0},
         {da::Balloon{}},
         {},
         {kBottomFarEnd},
         "Reattach is not available for this annotation"},
        {"centerline on edges that are not parallel",
         ReattachKind::Annotation,
         {0, 1},
         {da::Centerline{}},
         {},
         {kBottomFarEnd, {0, 19}},
         "Reattach: Centerline: edges must be parallel"},
        {"annotation deleted meanwhile",
         ReattachKind::Annotation,
         {0},
         {},
         {},
         {kBottomFarEnd},
         "Reattach: that annotation no longer exists"},
        {"dimension deleted meanwhile",
         ReattachKind::Dimension,
         {0},
         {},
         {},
         {kBottomFarEnd},
         "Reattach: that dimension no longer exists"},
        {"linear picks in two views",
         ReattachKind::Dimension,
         {0, 1},
         {},
         {dimension_of(dk::Linear{{9, 0, 0}, {9, 0, 1}})},
         {kBottomFarEnd, kSideEnd},
         "Reattach: pick every endpoint in the same view"},
        {"angle between parallel edges",
         ReattachKind::Dimension,
         {1},
         {},
         {dimension_of(dk::Angular{{ts::kFront, ts::kBottom, 1}, {9, 0, 1}})},
         {kTopFarEnd},
         "Reattach: Angular dimension: edges are parallel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s = reattaching(c.kind, 0, c.slots);
        s.working.annotations.annotations = c.annotations;
        s.working.dimensions = c.dimensions;
        // Copied before the first click, so a change made by an early pick is caught as well as
        // one made by the last.
        const DrawingSheetPage page = s.working;
        DrawingToolAnswer last;
        // Each answer overwrites the one before, so in the rows with two clicks only the second
        // answer is compared.
        for (Point2 p : c.clicks) last = click(s, p);
        expect_answer(last, true, c.refusal);
        EXPECT_TRUE(same_sheet_page(s.working, page));
        EXPECT_TRUE(s.undo_stack.empty());
        // The reattach goes on from its first slot.
        EXPECT_EQ(s.reattach.kind, c.kind);
        // The list of slots has to survive the refusal, since the user's next click is matched
        // against its first entry again.
        EXPECT_EQ(s.reattach.picks_required, c.slots);
        EXPECT_TRUE(s.reattach.picks_made.empty());
    }
}

TEST(DrawingReattach, ACircleMeansItsCentreUnlessTheKindMeasuresTheCircle) {
    struct Case {
        const char* name;
        DimensionKind kind;
        DimensionKind reattached;
    };
    // An end that is still attached. It sits in slot 0 of the two-ended kinds and must come
    // through the reattach of slot 1 unchanged.
    const EdgePoint corner{ts::kFront, ts::kBottom, 0};
    const Case cases[] = {
        {"linear", dk::Linear{corner, {9, 0, 0}}, dk::Linear{corner, {ts::kFront, ts::kCircle, kEdgeCentre}}},
        {"horizontal", dk::Horizontal{corner, {9, 0, 0}},
         dk::Horizontal{corner, {ts::kFront, ts::kCircle, kEdgeCentre}}},
        {"radial", dk::Radial{{9, 0, 0}}, dk::Radial{{ts::kFront, ts::kCircle, 0}}},
        {"diameter", dk::Diameter{{9, 0, 0}}, dk::Diameter{{ts::kFront, ts::kCircle, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Linear and horizontal keep the good corner in slot 0 and the lost end in slot 1, while
        // radial and diameter have a single reference in slot 0. The slot asked for below follows
        // from that.
        const bool two_ends =
            std::holds_alternative<dk::Linear>(c.kind) || std::holds_alternative<dk::Horizontal>(c.kind);
        DrawingModeState s = reattaching(ReattachKind::Dimension, 0, {two_ends ? 1u : 0u});
        s.working.dimensions = {dimension_of(c.kind)};
        expect_answer(click(s, kCircle), false, "Reattached to the picked edge");
        const Dimension& d = s.working.dimensions[0];
        // The same click gives two results: kEdgeCentre where a distance to the circle is
        // measured, and plain point 0 where the circle itself is measured.
        EXPECT_EQ(d.kind, c.reattached);
        // Only the reference is replaced. The offset stays at 10, while the reason and the list of
        // lost endpoints are emptied.
        EXPECT_EQ(d.offset, 10);
        EXPECT_EQ(d.unresolved, std::nullopt);
        EXPECT_TRUE(d.unresolved_endpoints.empty());
    }
}

TEST(DrawingReattach, DimensionSlotsTakeTheirPicksInOrder) {
    // A chained set: slot 0 the origin, slot 2 the second target; slot 7 has no target.
    DrawingModeState s = reattaching(ReattachKind::Dimension, 0, {2, 0, 7});
    // The first target, slot 1, is already on the top edge and is not asked for, so it must be the
    // same afterwards.
    s.working.dimensions = {
        dimension_of(dk::Chained{{9, 0, 0}, {{ts::kFront, ts::kTop, 0}, {9, 0, 1}}, BaselineAxis::Horizontal})};
    // The prompt counts picks, not slot numbers: the next slot is 0, yet the text says 2 of 3.
    expect_answer(click(s, kBottomFarEnd), false, "Reattach: pick edge for endpoint 2 of 3");
    expect_answer(click(s, kBottomNearEnd), false, "Reattach: pick edge for endpoint 3 of 3");
    // This pick belongs to slot 7, which the set lacks. It is accepted and changes nothing, and
    // the two picks before it are still applied.
    expect_answer(click(s, kTopFarEnd), false, "Reattached to the picked edge");
    // The first click, at x = 39, became the second target with point 1, and the second click, at
    // x = 1, became the origin with point 0.
    EXPECT_EQ(s.working.dimensions[0].kind,
              (DimensionKind{dk::Chained{{ts::kFront, ts::kBottom, 0},
                                         {{ts::kFront, ts::kTop, 0}, {ts::kFront, ts::kBottom, 1}},
                                         BaselineAxis::Horizontal}}));
}

TEST(DrawingReattach, AnAngleLegPickedOnTheVertexRunsOutwards) {
    DrawingModeState s = reattaching(ReattachKind::Dimension, 0, {0});
    // The leg in slot 1 is intact and runs along the left edge, so the vertex is the corner where
    // that edge meets the bottom one.
    s.working.dimensions = {dimension_of(dk::Angular{{9, 0, 0}, {ts::kFront, ts::kLeft, 1}})};
    // The bottom edge's near end is the corner where it meets the left edge.
    expect_answer(click(s, kBottomNearEnd), false, "Reattached to the picked edge");
    // The click gave point 0, which is the vertex itself and so shows no direction for the leg.
    // Point 1, the other end of the same edge, is stored instead.
    EXPECT_EQ(s.working.dimensions[0].kind,
              (DimensionKind{dk::Angular{{ts::kFront, ts::kBottom, 1}, {ts::kFront, ts::kLeft, 1}}}));
}

TEST(DrawingReattach, CentreMarkAndNoteLeaderTakeThePickedEdge) {
    // Target 1 is an index into the annotation list, here the note. The centre mark at index 0 has
    // its turn further down.
    DrawingModeState s = reattaching(ReattachKind::Annotation, 1, {0});
    da::Note note{{5, 5}, "SEE DETAIL", 2.5, 0, DrawingNoteLeader{{9, 3}, 6}, "view 9 is gone"};
    s.working.annotations.annotations = {da::CenterMark{{9, 2}, 8, true, "view 9 is gone"}, note};
    expect_answer(click(s, kBottomFarEnd), false, "Reattached to the picked edge");
    const auto& leader = std::get<da::Note>(s.working.annotations.annotations[1]);
    // Both parts of the leader follow the click: the edge becomes the bottom one and the old 6
    // becomes 1, the end nearest to x = 39.
    EXPECT_EQ(leader.leader, (DrawingNoteLeader{{ts::kFront, ts::kBottom}, 1}));
    EXPECT_EQ(leader.leader_unresolved, std::nullopt);
    EXPECT_EQ(leader.text, "SEE DETAIL");

    // A finished reattach resets its state, so the second one needs a complete new state, now
    // aimed at index 0.
    s.reattach = ReattachState{ReattachKind::Annotation, 0, {0}, {}, 0};
    expect_answer(click(s, kCircle), false, "Reattached to the picked edge");
    // The 8 and the true of the old mark are carried over; the edge is replaced and the reason
    // cleared.
    EXPECT_EQ(s.working.annotations.annotations[0],
              (DrawingAnnotation{da::CenterMark{{ts::kFront, ts::kCircle}, 8, true, {}}}));
}

TEST(DrawingReattach, AnEmptySlotListMeansOnePick) {
    DrawingModeState s = reattaching(ReattachKind::Annotation, 0, {});
    s.working.annotations.annotations = {da::CenterMark{{9, 2}, 8, false, {}}};
    // With no slots listed the first pick already counts as the last one. It rebuilds the target
    // at once instead of prompting for more.
    expect_answer(reattach_pick(s, kCircle.x, kCircle.y), false, "Reattached to the picked edge");
    EXPECT_EQ(std::get<da::CenterMark>(s.working.annotations.annotations[0]).edge,
              (DrawingEdgeRef{ts::kFront, ts::kCircle}));
}

}  // namespace
}  // namespace cad::ui
