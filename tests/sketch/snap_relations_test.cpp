// What a chained tool keeps of its snaps: a joined end drops its coincidences (and its tangency
// when asked) but keeps its other ties; a polyline segment keeps its start's snaps only when it is
// the first one and never a coincidence at its start, a closing segment keeps nothing at its end,
// and a closing segment is not made level a second time with a start held on the origin.
#include "sketch/snap_relations.h"

#include <gtest/gtest.h>

#include "sketch/snap.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

struct ChainSnaps : SketchFixture {
    void SetUp() override { s = new_sketch(); }
};

const NewPointRef kStart = NewPointRef::role(PointRoleKind::Start);
const NewPointRef kEnd = NewPointRef::role(PointRoleKind::End);

TEST_F(ChainSnaps, AJoinedEndDropsItsCoincidences) {
    const SketchEntityId other = add(line({0, 0}, {10, 0}));
    const std::vector<SnapRelation> picked{snap::AtPoint{end(other), kStart}, snap::TangentTo{kStart, other},
                                           snap::OnLine{kStart, other}, snap::AtPoint{end(other), kEnd},
                                           snap::LineAxis{SnapAxis::Horizontal}};
    std::vector<SnapRelation> kept = picked;
    drop_joined_end(kept, PointRoleKind::Start, false);
    EXPECT_EQ(kept.size(), 4u);  // only the start's coincidence goes
    EXPECT_TRUE(std::holds_alternative<snap::TangentTo>(kept[0]));
    kept = picked;
    drop_joined_end(kept, PointRoleKind::Start, true);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<snap::OnLine>(kept[0]));
}

TEST_F(ChainSnaps, APolylineSegmentTakesWhatItsNeighboursDoNotHold) {
    const SketchEntityId guide = add(line({-10, 20}, {30, 20}));
    struct Case {
        const char* what;
        std::vector<SnapRelation> relations;
        bool first, closing;
        std::size_t added;  // relations the segment gains
    };
    const SnapResult origin_start{std::nullopt, {snap::AtPoint{pos(s.origin), kStart}}, {}, std::nullopt};
    const Case cases[] = {
        {"a start on a line, first segment", {snap::OnLine{kStart, guide}}, true, false, 1},
        {"a start on a line, later segment", {snap::OnLine{kStart, guide}}, false, false, 0},
        {"a coincidence at the start", {snap::AtPoint{start(guide), kStart}}, true, false, 0},
        {"an end on a line", {snap::OnLine{kEnd, guide}}, false, false, 1},
        {"an end on a line, closing", {snap::OnLine{kEnd, guide}}, false, true, 0},
        {"level, open", {snap::LineAxis{SnapAxis::Horizontal}}, false, false, 1},
    };
    for (const Case& c : cases) {
        Sketch work = s;
        const SketchEntityId seg = add_entity(work, line({0, 20}, {20, 20}));
        const std::size_t before = work.constraints.size();
        const SnapResult record{std::nullopt, c.relations, {}, std::nullopt};
        polyline_segment_inferences(work, seg, record, c.closing ? &origin_start : nullptr, c.first);
        EXPECT_EQ(work.constraints.size() - before, c.added) << c.what;
    }

    // Level with both this segment's start and the polyline's first point on the origin: already
    // level through the first segment, so no second Horizontal.
    const SketchEntityId closing = add(line({0, 0}, {0, 0}));
    const std::size_t before = s.constraints.size();
    const SnapResult level_from_origin{
        std::nullopt, {snap::LineAxis{SnapAxis::Horizontal}, snap::AtPoint{pos(s.origin), kStart}}, {}, std::nullopt};
    polyline_segment_inferences(s, closing, level_from_origin, &origin_start, false);
    EXPECT_EQ(s.constraints.size(), before);
}

}  // namespace
}  // namespace cad::sketch
