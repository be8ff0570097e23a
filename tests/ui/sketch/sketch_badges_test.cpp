// The relation and fixed-geometry badges in the view:
// - relations of one kind on one spot share a badge that counts its places; clicking it picks
//   them in turn and the status says which of how many;
// - badges on one spot stack along the curve (a fixed badge after the relation badges) and never
//   overlap; without a tangent they stack to the right; outside the view there is none;
// - in a frame: hovering a badge with the Select tool says what it is, a click selects its
//   relation (or, on a fixed-geometry badge, releases the entity in one "unfix" step); with
//   another tool hovering sets no status; assistive input clicks a badge by its name;
// - a badge draws its glyph as the relation list does: the atlas icon once the atlas is there,
//   the vector drawing before.
#include "ui/sketch/sketch_badges.h"

#include <gtest/gtest.h>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/kit/painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

using cad::operator-;
using sketch::PointRoleKind;

// Checks how relations become badges, where the badges land in the view and how they answer the
// pointer. A test writes entities and relations straight into the fixture's sketch, groups them
// into a layout, and places that layout through the fixed camera to compare pixels. The frame
// tests instead run the badge step inside a UI frame and read its effects back from the session:
// selected relation, entity selection, status line and history. Pixel positions worked out for one
// stack of two badges are reused by the frame test, so a change of spacing touches both.
class BadgeTest : public test::SketchModeTest {
protected:
    // Writes to the sketch without recording a step, which is why the frame test can expect
    // exactly one undo entry after its release click.
    ConstraintId relate(sketch::Constraint c) { return sketch::add_constraint(sk(), std::move(c)); }
    BadgeLayout layout() { return relation_badge_layout(sk()); }
    std::vector<PlacedBadge> placed() {
        return place_badges(layout(), ConstSketchContext{state}, test::kSketchView, Plane::xy());
    }
};

// The other lines have middles at (25, 10), (30, 20) and (35, 30), away from the shared line's
// (20, 0), so the relations gather on the shared line's spot.
TEST_F(BadgeTest, SameKindOnOneSpotSharesABadgeAndClicksCycleThroughIt) {
    const SketchEntityId line = add(sketch::Line{{0, 0}, {40, 0}});
    std::vector<ConstraintId> ids;
    for (double y : {10.0, 20.0, 30.0}) {
        const SketchEntityId other = add(sketch::Line{{0, y}, {40 + y, y}});
        ids.push_back(relate(sketch::Parallel{line, other}));
    }
    const BadgeLayout l = layout();
    const auto shared = std::ranges::find_if(l.groups, [](const BadgeGroup& g) { return g.relations.size() > 1; });
    ASSERT_NE(shared, l.groups.end());
    EXPECT_EQ(shared->places, 3u);
    // The group is expected in id order, which need not be the order in which the relations were
    // added.
    std::vector<ConstraintId> sorted = ids;
    std::ranges::sort(sorted);
    EXPECT_EQ(shared->relations, sorted) << "in the sketch's relation order";

    std::vector<ConstraintId> picked;
    // One click more than there are relations, so the last one has to wrap round to the first.
    for (int i = 0; i < 4; ++i) {
        select_badge_relation(SketchContext{state}, sk(), *shared);
        picked.push_back(*sketch_mode(state.active_session()).selected_relation);
        // i is 1 on the second click, which picks the second of the three relations.
        if (i == 1) {
            EXPECT_NE(state.status_text.find("(2 of 3 on this badge; click it again for the next)"), std::string::npos)
                << state.status_text;
        }
    }
    EXPECT_EQ(picked, (std::vector{sorted[0], sorted[1], sorted[2], sorted[0]}));
    EXPECT_TRUE(sketch_mode(state.active_session()).sketch_selection.empty());
    EXPECT_NE(state.status_text.find(" \u2014 the two lines keep the same direction. Delete removes it"),
              std::string::npos);
}

// The last argument makes the line fixed, so its middle carries a relation badge and a fixed
// badge.
TEST_F(BadgeTest, AStackSpreadsAlongTheCurveWithoutOverlap) {
    const SketchEntityId line = add(sketch::Line{{-40, 0}, {40, 0}}, false, true);
    relate(sketch::Horizontal{{line, PointRoleKind::Start}, {line, PointRoleKind::End}});
    const std::vector<PlacedBadge> badges = placed();
    ASSERT_EQ(badges.size(), 2u);
    ASSERT_TRUE(badges[0].group && badges[1].fixed);
    // The line's middle is pixel (200, 100); the badges stand 10 points above it, 18 apart.
    EXPECT_NEAR(badges[0].centre.x, 191.0f, 1e-3);
    // Two badges 18 apart centred on x = 200 stand 9 to each side: 191 and 209.
    EXPECT_NEAR(badges[1].centre.x, 209.0f, 1e-3);
    for (const PlacedBadge& b : badges) EXPECT_NEAR(b.centre.y, 90.0f, 1e-3);
    // Both rectangles are shrunk by a point on each side, so edges that merely touch do not count
    // as an overlap.
    EXPECT_FALSE(badges[0].hit_rect().expand(-1.0f).intersects(badges[1].hit_rect().expand(-1.0f)));
}

// The side does not depend on the direction a curve was drawn in: opposite tangents give the same
// centre. With a tangent the stack is centred on the spot; without one it starts at (110, 90) and
// grows rightwards.
TEST(BadgeCentre, StandsOffTheCurveOnOneSideAndStacksAlongIt) {
    struct Case {
        const char* name;
        // The tangent on screen, of any length; one as short as 0.0001 counts as no tangent.
        std::optional<Pos2> direction;
        // The slot counts from zero. With a tangent the shift is (slot - (stack - 1) / 2) * 18, so
        // slot 1 of 2 moves by 9; without one it is slot * 18, so slot 2 lands at 110 + 36 = 146.
        std::size_t slot, stack;
        Pos2 want;
    };
    const Pos2 at{100, 100};
    const std::vector<Case> cases{
        {"no tangent", std::nullopt, 0, 1, {110, 90}},     {"no tangent, third", std::nullopt, 2, 3, {146, 90}},
        {"rightwards", Pos2{3, 0}, 0, 1, {100, 90}},       {"leftwards turns round", Pos2{-3, 0}, 0, 1, {100, 90}},
        {"down the screen", Pos2{0, 2}, 0, 1, {110, 100}}, {"up the screen turns round", Pos2{0, -2}, 0, 1, {110, 100}},
        {"second of two", Pos2{1, 0}, 1, 2, {109, 90}},    {"too short", Pos2{0.0001f, 0}, 1, 2, {128, 90}},
    };
    for (const Case& c : cases) {
        const Pos2 got = badge_centre(at, c.direction, c.slot, c.stack);
        EXPECT_NEAR(got.x, c.want.x, 1e-3) << c.name;
        EXPECT_NEAR(got.y, c.want.y, 1e-3) << c.name;
    }
    // Along a diagonal the stack keeps its badges apart too.
    const Pos2 d{1, 1};
    const Pos2 first = badge_centre(at, d, 0, 2);
    const Pos2 second = badge_centre(at, d, 1, 2);
    // A step of 18 along the diagonal would part the centres by only about 12.7 on each axis, so
    // the step has to be longer here than along a level or upright curve.
    EXPECT_GT(std::max(std::abs(first.x - second.x), std::abs(first.y - second.y)), 16.0f);
}

// Four relations of different kinds meet at the origin, where two lines of different direction
// start, so they can neither share a badge nor follow one tangent.
TEST_F(BadgeTest, BadgesStackedOnOnePointWithoutATangentNeverOverlap) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {40, 10}});
    const SketchEntityId b = add(sketch::Line{{0, 0}, {-30, 20}});
    const SketchEntityId c = add(sketch::Line{{-40, -40}, {40, -40}});
    relate(sketch::Horizontal{{a, PointRoleKind::Start}, {c, PointRoleKind::Start}});
    relate(sketch::Vertical{{b, PointRoleKind::Start}, {c, PointRoleKind::End}});
    relate(sketch::PointOnLine{{a, PointRoleKind::Start}, b});
    relate(sketch::Midpoint{{b, PointRoleKind::Start}, c});
    const std::vector<PlacedBadge> badges = placed();
    // A lower bound, because a relation may show a badge at its other end too.
    ASSERT_GE(badges.size(), 4u);
    for (std::size_t i = 0; i < badges.size(); ++i)
        for (std::size_t j = i + 1; j < badges.size(); ++j)
            EXPECT_FALSE(badges[i].hit_rect().expand(-1.0f).intersects(badges[j].hit_rect().expand(-1.0f)))
                << i << " and " << j;
}

// The outside line starts at pixel x = 200 + 2000 / 2 = 1200. The layout does not know the view
// and keeps its group; placing is what drops it.
TEST_F(BadgeTest, BadgesOutsideTheViewAreLeftOut) {
    const SketchEntityId inside = add(sketch::Line{{-40, 0}, {40, 0}});
    const SketchEntityId outside = add(sketch::Line{{2000, 0}, {2100, 0}});
    relate(sketch::Horizontal{{inside, PointRoleKind::Start}, {inside, PointRoleKind::End}});
    relate(sketch::Horizontal{{outside, PointRoleKind::Start}, {outside, PointRoleKind::End}});
    EXPECT_EQ(layout().groups.size(), 2u);
    EXPECT_EQ(placed().size(), 1u);
}

TEST_F(BadgeTest, ABadgeDrawsItsGlyphAsTheRelationListDoes) {
    const SketchEntityId line = add(sketch::Line{{-40, 0}, {40, 0}});
    relate(sketch::Horizontal{{line, PointRoleKind::Start}, {line, PointRoleKind::End}});
    const std::vector<PlacedBadge> badges = placed();
    ASSERT_EQ(badges.size(), 1u);
    const Pos2 centre = badges[0].centre;

    for (const bool with_atlas : {false, true}) {
        SCOPED_TRACE(with_atlas ? "atlas" : "no atlas");
        // A new UI for each pass, so the pass without the atlas cannot inherit one.
        TestUi ui(false, {400, 200});
        if (with_atlas) install_atlas_loader(ui.ctx());
        RecordingPainter badge;
        RecordingPainter row;
        // Both recorders are cleared at the start of each frame, so the comparison sees the second
        // frame alone.
        for (int frame = 0; frame < 2; ++frame) {
            badge.clear();
            row.clear();
            ui.frame([&](UiContext& ctx) {
                relation_badges_step(ctx, badge, SketchContext{state}, test::kSketchView, Plane::xy(), id);
                // The reference glyph is painted at the badge's own centre and size, which lets
                // positions be compared exactly.
                paint_relation_glyph(row, centre, 12.0f, Color32::opaque(0, 0, 0), RelationGlyphKind::Horizontal,
                                     relation_glyph_atlas(ctx, row, 12.0f, false));
            });
        }
        const auto icons = badge.all<RecordingPainter::Image>();
        const auto lines = badge.all<RecordingPainter::Line>();
        if (with_atlas) {
            ASSERT_EQ(icons.size(), 1u);
            ASSERT_EQ(row.all<RecordingPainter::Image>().size(), 1u);
            const auto drawn = row.all<RecordingPainter::Image>()[0];
            EXPECT_EQ(icons[0].texture, drawn.texture);
            EXPECT_EQ(icons[0].rect, drawn.rect);
            EXPECT_EQ(icons[0].uv, drawn.uv);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(icons.empty());
            const auto drawn = row.all<RecordingPainter::Line>();
            ASSERT_EQ(lines.size(), drawn.size());
            // Without this, two empty recordings would count as equal.
            ASSERT_FALSE(lines.empty());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].a, drawn[i].a);
                EXPECT_EQ(lines[i].b, drawn[i].b);
                EXPECT_EQ(lines[i].stroke.width, drawn[i].stroke.width);
            }
        }
    }
}

TEST_F(BadgeTest, InAFrameHoverExplainsAndClicksSelectOrRelease) {
    const SketchEntityId line = add(sketch::Line{{-40, 0}, {40, 0}}, false, true);
    const ConstraintId level = relate(sketch::Horizontal{{line, PointRoleKind::Start}, {line, PointRoleKind::End}});
    // An entity is selected beforehand so that the click on the relation badge has something to
    // clear.
    sketch_mode(state.active_session()).sketch_selection = {line};
    TestUi ui(true, {400, 200});
    RecordingPainter painter;
    bool took = false;
    const auto step = [&](UiContext& ctx) {
        took = relation_badges_step(ctx, painter, SketchContext{state}, test::kSketchView, Plane::xy(), id);
    };
    // The relation badge at (191, 90), the fixed one at (209, 90) (see above).
    sketch_mode(state.active_session()).active_tool = SketchTool::Line;
    state.status_text = "before";
    ui.move({191, 90});
    ui.frame(step);
    ui.frame(step);
    // The badge takes the pointer even with the Line tool active; only the explanation depends on
    // the tool.
    EXPECT_TRUE(took);
    EXPECT_EQ(state.status_text, "before") << "only the Select tool explains in the status line";

    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    ui.frame(step);
    EXPECT_EQ(state.status_text,
              "Horizontal \u2014 the line stays level with the sketch X axis. Click to select, Delete to remove");
    ui.click({191, 90}, step);
    EXPECT_EQ(sketch_mode(state.active_session()).selected_relation, level);
    EXPECT_TRUE(sketch_mode(state.active_session()).sketch_selection.empty());
    const std::string suffix = " \u2014 the line stays level with the sketch X axis. Delete removes it";
    ASSERT_GE(state.status_text.size(), suffix.size());
    EXPECT_EQ(state.status_text.substr(state.status_text.size() - suffix.size()), suffix);

    ui.click({209, 90}, step);
    EXPECT_FALSE(sk().entities.at(line).fixed);
    EXPECT_FALSE(sketch_mode(state.active_session()).selected_relation) << "releasing clears the selected relation";
    // Relating, hovering and selecting have recorded nothing, so the single entry is the release.
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "unfix");
    EXPECT_EQ(state.status_text, "Released 1 entity");

    // Assistive input finds the badge by its name.
    ui.move({5, 5});
    // The pointer is moved off the badge first, so the selection that follows can only come from
    // the request by name. With the fixed badge gone the relation badge stands alone on the line's
    // middle, and the name still finds it.
    ui.frame(step);
    ASSERT_TRUE(ui.request_click("Horizontal relation badge"));
    ui.frame(step);
    EXPECT_EQ(sketch_mode(state.active_session()).selected_relation, level);
}

}  // namespace
}  // namespace cad::ui
