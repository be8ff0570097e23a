// The re-attachment pass at the end of a view refresh: dimensions follow their edges (each
// endpoint with its own view), lost ones keep their place with a reason and are counted, Overall
// dimensions and symbol annotations are never touched, note leaders, centre marks and centre lines
// move or are marked as a whole, auxiliary views keep their parent edge, saved standard views of
// mirrored pages are re-expressed or refused, and the frames become eye frames once every
// standard view was regenerated.

#include "drawing/view_reattach.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "drawing/drawing_sheets.h"
#include "drawing/view_refresh.h"

namespace cad {
namespace {

namespace da = drawing_annotation;
const std::string kLost(reattach_failure_text(ReattachReason::EdgeNotFound));

// The four sides of a 100 x 50 box at `at`, from model edges 10 (bottom), 11 (right), 12 (top),
// 13 (left), listed in the order of `sources`.
DrawingView box(ViewId id, std::vector<std::uint64_t> sources, Point2 at = {0, 0}) {
    const std::map<std::uint64_t, std::vector<Point2>> sides{
        {10, {{0, 0}, {100, 0}}}, {11, {{100, 0}, {100, 50}}}, {12, {{100, 50}, {0, 50}}}, {13, {{0, 50}, {0, 0}}}};
    DrawingView view{.id = id, .name = "View " + std::to_string(id)};
    for (const std::uint64_t s : sources) {
        std::vector<Point2> points = sides.at(s);
        for (Point2& p : points) p = {p.x + at.x, p.y + at.y};
        view.edges.push_back(ViewEdge{std::move(points), true, s, std::nullopt});
    }
    return view;
}

struct Pages {
    DrawingSheetPage old_page;
    DrawingSheetPage new_page;
};

// Views 1 and 2 before and after: view 1's edges come back reversed, view 2's rotated by one,
// and view 3 is not regenerated.
Pages two_views() {
    Pages p;
    p.old_page.views = {box(1, {10, 11, 12, 13}), box(2, {10, 11, 12, 13}, {200, 0}), box(3, {10, 11})};
    p.new_page = p.old_page;
    p.new_page.views[0] = box(1, {13, 12, 11, 10});
    p.new_page.views[1] = box(2, {11, 12, 13, 10}, {200, 0});
    return p;
}

const std::set<ViewId> kReplaced{1, 2};

TEST(ViewReattach, DimensionsFollowTheirEdgesEachOnItsOwnView) {
    Pages p = two_views();
    p.old_page.dimensions = {
        Dimension{dimension_kind::Linear{{1, 0, 0}, {1, 2, 1}}},
        // Between two replaced views: each end moves with its own view.
        Dimension{dimension_kind::Horizontal{{1, 1, 0}, {2, 3, 1}}},
        // From a replaced view to one that was not: that end stays.
        Dimension{dimension_kind::Vertical{{2, 0, 0}, {3, 1, 1}}},
        Dimension{dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}},
        Dimension{dimension_kind::Radial{{3, 0, 0}}},
        // First endpoint on a view that was not replaced, second on one that was.
        Dimension{dimension_kind::Angular{{3, 1, 1}, {2, 0, 0}}},
    };
    p.old_page.dimensions[4].unresolved = "kept from before";
    p.new_page.dimensions = p.old_page.dimensions;
    EXPECT_EQ(reattach_after_refresh(p.old_page, p.new_page, kReplaced, false), 0u);
    const auto& d = p.new_page.dimensions;
    EXPECT_EQ(std::get<dimension_kind::Linear>(d[0].kind).a, (EdgePoint{1, 3, 0}));
    EXPECT_EQ(std::get<dimension_kind::Linear>(d[0].kind).b, (EdgePoint{1, 1, 1}));
    EXPECT_EQ(std::get<dimension_kind::Horizontal>(d[1].kind).a, (EdgePoint{1, 2, 0}));
    EXPECT_EQ(std::get<dimension_kind::Horizontal>(d[1].kind).b, (EdgePoint{2, 2, 1}));
    EXPECT_EQ(std::get<dimension_kind::Vertical>(d[2].kind).a, (EdgePoint{2, 3, 0}));
    EXPECT_EQ(std::get<dimension_kind::Vertical>(d[2].kind).b, (EdgePoint{3, 1, 1}));
    EXPECT_EQ(d[3], p.old_page.dimensions[3]) << "Overall is never touched";
    EXPECT_EQ(d[4], p.old_page.dimensions[4]) << "its view was not regenerated";
    EXPECT_EQ(std::get<dimension_kind::Angular>(d[5].kind).a, (EdgePoint{3, 1, 1}));
    EXPECT_EQ(std::get<dimension_kind::Angular>(d[5].kind).b, (EdgePoint{2, 3, 0}));
}

TEST(ViewReattach, LostEdgesAreMarkedAndCounted) {
    Pages p = two_views();
    p.new_page.views[0] = box(1, {13, 12, 10});  // the right side is gone
    p.old_page.dimensions = {Dimension{dimension_kind::Linear{{1, 1, 0}, {1, 3, 0}}}};
    p.old_page.annotations.annotations = {
        da::CenterMark{.edge = {1, 1}},
        // first's edge vanished: neither end changes, though second alone would move.
        da::Centerline{.first = {1, 1}, .second = {1, 0}},
        // Only second's view is replaced: first stays, second moves.
        da::Centerline{.first = {3, 0}, .second = {2, 0}, .unresolved = "old"},
        da::Note{.text = "leader", .leader = DrawingNoteLeader{{1, 0}, 1}, .leader_unresolved = "old"},
        da::Note{.text = "lost", .leader = DrawingNoteLeader{{1, 1}, 0}},
        da::Balloon{.bubble = DrawingPoint{1, 2}},
    };
    p.new_page.dimensions = p.old_page.dimensions;
    p.new_page.annotations = p.old_page.annotations;
    EXPECT_EQ(reattach_after_refresh(p.old_page, p.new_page, kReplaced, false), 4u);

    const Dimension& d = p.new_page.dimensions[0];
    EXPECT_EQ(d.unresolved, kLost);
    EXPECT_EQ(d.unresolved_endpoints, (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(std::get<dimension_kind::Linear>(d.kind).a, (EdgePoint{1, 1, 0})) << "the lost end keeps its place";
    EXPECT_EQ(std::get<dimension_kind::Linear>(d.kind).b, (EdgePoint{1, 0, 0})) << "the other end moved";

    const auto& a = p.new_page.annotations.annotations;
    EXPECT_EQ(std::get<da::CenterMark>(a[0]).unresolved, kLost);
    const auto& lost_line = std::get<da::Centerline>(a[1]);
    EXPECT_EQ(lost_line.unresolved, kLost);
    EXPECT_EQ(lost_line.first, (DrawingEdgeRef{1, 1}));
    EXPECT_EQ(lost_line.second, (DrawingEdgeRef{1, 0}));
    const auto& half = std::get<da::Centerline>(a[2]);
    EXPECT_EQ(half.first, (DrawingEdgeRef{3, 0}));
    EXPECT_EQ(half.second, (DrawingEdgeRef{2, 3}));
    EXPECT_FALSE(half.unresolved);
    const auto& leader = std::get<da::Note>(a[3]);
    EXPECT_EQ(leader.leader, (DrawingNoteLeader{{1, 2}, 1}));
    EXPECT_FALSE(leader.leader_unresolved);
    EXPECT_EQ(std::get<da::Note>(a[4]).leader_unresolved, kLost);
    EXPECT_EQ(a[5], p.old_page.annotations.annotations[5]);

    // Refreshed again, the given-up endpoint is not matched again, even with its edge back.
    Pages again = p;
    again.old_page = p.new_page;
    again.new_page = p.new_page;
    again.new_page.views[0] = p.old_page.views[0];
    EXPECT_EQ(reattach_after_refresh(again.old_page, again.new_page, {1}, false), 1u)
        << "the annotations found their edges again";
    EXPECT_EQ(again.new_page.dimensions[0].unresolved_endpoints, (std::vector<std::uint64_t>{0}));
}

TEST(ViewReattach, AuxiliaryViewsKeepTheirParentEdge) {
    Pages p = two_views();
    DrawingView aux{.id = 7, .auxiliary = AuxiliaryViewSpec{1, 1, {0, 1, 0}}};
    DrawingView orphan{.id = 8, .auxiliary = AuxiliaryViewSpec{1, 9, {0, 1, 0}}};
    p.old_page.views.push_back(aux);
    p.old_page.views.push_back(orphan);
    p.new_page.views.push_back(aux);
    p.new_page.views.push_back(orphan);
    EXPECT_EQ(auxiliary_links(p.new_page.views, {1}), (std::vector<AuxiliaryLink>{{7, 1, 1}, {8, 1, 9}}));
    EXPECT_EQ(reattach_after_refresh(p.old_page, p.new_page, kReplaced, false), 0u)
        << "an auxiliary view is not counted";
    EXPECT_EQ(p.new_page.views[3].auxiliary->edge_index, 2u);
    EXPECT_EQ(p.new_page.views[4].auxiliary->edge_index, 9u) << "no counterpart: unchanged";
}

TEST(ViewReattach, StandardViewsOfMirroredPages) {
    Pages p = two_views();
    StandardViews standard;
    standard.views = {{StandardViewOrientation::Front, 1}, {StandardViewOrientation::Top, 2}};
    p.old_page.standard_views = standard;
    p.new_page.standard_views = standard;
    // View 1 was saved looking along the mirrored front sight, view 2 along something else.
    const StandardViewBasis front = standard_view_basis(ViewFrames::LegacyMirrored, StandardViewOrientation::Front);
    p.old_page.views[0].model_view = ModelViewSpec{model_view_orientation::Front{}, front.right, front.sight};
    p.old_page.views[1].model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 1, 0}};
    p.old_page.dimensions = {Dimension{dimension_kind::Linear{{1, 0, 0}, {1, 1, 0}}},
                             Dimension{dimension_kind::Linear{{2, 0, 0}, {2, 1, 0}}}};
    p.old_page.dimensions[1].unresolved_endpoints = {1};
    p.new_page.dimensions = p.old_page.dimensions;

    const auto turned = saved_view_for_reattachment(p.old_page, true, 1);
    ASSERT_TRUE(turned);
    const StandardViewBasis eye = standard_view_basis(ViewFrames::Eye, StandardViewOrientation::Front);
    EXPECT_EQ(turned->model_view->sight, eye.sight);
    EXPECT_EQ(saved_view_for_reattachment(p.old_page, true, 2).error(),
              "this view now looks at the part from another direction");
    EXPECT_EQ(saved_view_for_reattachment(p.old_page, false, 2), p.old_page.views[1]) << "switch off: a plain copy";
    EXPECT_EQ(saved_view_for_reattachment(p.old_page, true, 42).error(), "this view is no longer part of the sheet");

    // Only some standard views regenerated: the frames stay mirrored.
    Pages some = p;
    EXPECT_EQ(reattach_after_refresh(some.old_page, some.new_page, {1}, true), 0u);
    EXPECT_EQ(some.new_page.standard_views->frames, ViewFrames::LegacyMirrored);

    EXPECT_EQ(reattach_after_refresh(p.old_page, p.new_page, kReplaced, true), 1u);
    EXPECT_EQ(std::get<dimension_kind::Linear>(p.new_page.dimensions[0].kind).a, (EdgePoint{1, 3, 0}));
    EXPECT_EQ(p.new_page.dimensions[1].unresolved, "this view now looks at the part from another direction");
    EXPECT_TRUE(p.new_page.dimensions[1].unresolved_endpoints.empty());
    EXPECT_EQ(p.new_page.standard_views->frames, ViewFrames::Eye) << "every standard view was regenerated";
}

// The context keeps the old page by reference for the whole pass: a temporary page would be gone
// before the first lookup, so it does not compile. The set of replaced views is its own copy, so a
// braced list (as below) is safe.
static_assert(!std::is_constructible_v<ReattachContext, std::set<ViewId>, DrawingSheetPage&&, bool,
                                       std::map<ViewId, DrawingView>>);
static_assert(std::is_constructible_v<ReattachContext, std::set<ViewId>, const DrawingSheetPage&, bool,
                                      std::map<ViewId, DrawingView>>);

TEST(ViewReattach, SingleEdgeReferences) {
    Pages p = two_views();
    p.old_page.views.push_back(box(1, {12}));  // a second view with id 1: the first one counts
    ReattachContext context(kReplaced, p.old_page, false, views_by_id(p.new_page.views));
    struct Case {
        DrawingEdgeRef ref;
        std::optional<std::uint64_t> moved;  // nothing: fails with the lost-edge text
    };
    for (const Case& c : {Case{{3, 99}, 99}, Case{{1, 0}, 3}, Case{{2, 0}, 3}, Case{{1, 4}, std::nullopt}}) {
        DrawingEdgeRef ref = c.ref;
        const auto done = reattach_edge_ref(context, ref);
        if (c.moved) {
            ASSERT_TRUE(done) << c.ref.view << " " << c.ref.edge;
            EXPECT_EQ(ref.edge, *c.moved);
        } else {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error(), kLost);
            EXPECT_EQ(ref, c.ref);
        }
    }
    // A replaced view without a new version: success without change.
    ReattachContext gone({5}, p.old_page, false, {});
    DrawingEdgeRef ref{5, 2};
    EXPECT_FALSE(reattach_edge_ref(gone, ref)) << "view 5 is not on the old page either";
    DrawingSheetPage with_five = p.old_page;
    with_five.views.push_back(box(5, {10}));
    ReattachContext no_new({5}, with_five, false, {});
    EXPECT_TRUE(reattach_edge_ref(no_new, ref));
    EXPECT_EQ(ref, (DrawingEdgeRef{5, 2}));
}

TEST(ViewReattach, ThroughARefreshTheCountIsReported) {
    DrawingSheetPage page;
    page.views = {box(1, {10, 11, 12, 13})};
    page.sheet.layers = {Layer{"VISIBLE", {}}};
    page.view_origins[1] = {0, 0};
    page.dimensions = {Dimension{dimension_kind::Linear{{1, 0, 0}, {1, 2, 0}}},
                       Dimension{dimension_kind::Linear{{1, 1, 0}, {1, 3, 0}}}};
    // The right side is gone from the new projection and the top came back shorter.
    const std::vector<ProjectedPolyline> projection{
        {{{0, 0}, {100, 0}}, false}, {{{80, 50}, {0, 50}}, false}, {{{0, 50}, {0, 0}}, false}};
    const auto r = refresh_drawing_views(page, {{1, regenerated_view::Edges{projection}}});
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->unresolved, 1u);
    EXPECT_FALSE(r->page.dimensions[0].unresolved);
    EXPECT_EQ(std::get<dimension_kind::Linear>(r->page.dimensions[0].kind).b, (EdgePoint{1, 1, 0}));
    EXPECT_EQ(r->page.dimensions[1].unresolved, kLost);
}

}  // namespace
}  // namespace cad
