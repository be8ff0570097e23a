// What badges a sketch gives and their texts:
// - which relations give badges where: none for a joined corner or a dimension, one on the
//   point for a Coincident onto a line's middle, one per named entity for two-entity relations;
//   the sketch's origin is not fixed geometry;
// - the hover texts of the Select tool and of the other tools, a glyph's own hover text, the text
//   of stacked relations;
// - a sketch of 2,000 entities and 1,000 relations gives one badge per relation spot;
// - where a mark attaches to each kind of entity and the direction there;
// - how glyphs on one spot stack (spots at a millionth of a millimetre) and a cluster's tooltip.
#include "sketch/relation_badges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sketch/edit.h"
#include "sketch/labels.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using cad::operator-;
using sketch::PointRoleKind;

// A new sketch, with its origin, and deterministic ids.
class BadgeLayoutTest : public ::testing::Test {
protected:
    // Declared ahead of sketch_ because members are built in declaration order: the seeding must
    // be in place before new_sketch creates the origin.
    cad::test::SeededIds ids{11};
    sketch::Sketch sketch_ = sketch::new_sketch();
    sketch::Sketch& sk() { return sketch_; }
    SketchEntityId add(sketch::EntityGeo geo, bool construction = false, bool fixed = false) {
        return sketch::add_entity(sketch_, {std::move(geo), construction, fixed});
    }
    ConstraintId relate(sketch::Constraint c) { return sketch::add_constraint(sketch_, std::move(c)); }
    BadgeLayout layout() { return relation_badge_layout(sketch_); }
};

TEST_F(BadgeLayoutTest, WhichRelationsGiveBadges) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {40, 0}});
    const SketchEntityId b = add(sketch::Line{{40, 0}, {40, 30}});
    const SketchEntityId p = add(sketch::Point{{20, 0}});
    relate(sketch::Coincident{{a, PointRoleKind::End}, {b, PointRoleKind::Start}});  // a corner
    // p is a Point entity lying at the middle of a, while the relation names the Start of a. No
    // solve is run, so the badge appears where p stands, at (20, 0).
    const ConstraintId on_middle = relate(sketch::Coincident{{p, PointRoleKind::Position}, {a, PointRoleKind::Start}});
    relate(sketch::Distance{{a, PointRoleKind::Start}, {a, PointRoleKind::End}, 40});
    const ConstraintId square = relate(sketch::Perpendicular{a, b});

    const BadgeLayout l = layout();
    // One badge for the point and two for the Perpendicular; the corner and the distance add none.
    ASSERT_EQ(l.groups.size(), 3u);
    // Looks a badge up by kind as well as place, since two of them share the spot (20, 0).
    const auto at = [&](RelationGlyphKind kind, Vec2 p) -> const BadgeGroup& {
        const auto it = std::ranges::find_if(
            l.groups, [&](const BadgeGroup& g) { return g.kind == kind && norm(g.position - p) < 1e-12; });
        EXPECT_NE(it, l.groups.end());
        return *it;
    };
    const BadgeGroup& point = at(RelationGlyphKind::Coincident, {20, 0});
    EXPECT_EQ(point.relations, std::vector{on_middle});
    EXPECT_FALSE(point.tangent.has_value());
    // Perpendicular marks both lines at their middles, along them.
    const BadgeGroup& on_a = at(RelationGlyphKind::Perpendicular, {20, 0});
    const BadgeGroup& on_b = at(RelationGlyphKind::Perpendicular, {40, 15});
    EXPECT_EQ(on_a.relations, std::vector{square});
    EXPECT_EQ(on_b.relations, std::vector{square});
    EXPECT_LT(norm(*on_a.tangent - Vec2{1, 0}), 1e-12);
    EXPECT_LT(norm(*on_b.tangent - Vec2{0, 1}), 1e-12);
    // The coincident badge and the line's perpendicular badge share the spot and stack.
    EXPECT_EQ(point.stack, 2u);
    EXPECT_EQ(on_a.stack, 2u);
    EXPECT_NE(point.slot, on_a.slot);
    EXPECT_EQ(on_b.stack, 1u);
    // The origin is fixed, but it is the sketch's own point.
    EXPECT_TRUE(l.fixed.empty());
}

TEST_F(BadgeLayoutTest, HoverTextsByTool) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {40, 0}});
    const SketchEntityId b = add(sketch::Line{{0, 10}, {40, 10}});
    const SketchEntityId c = add(sketch::Line{{0, 20}, {40, 30}});
    relate(sketch::Horizontal{{a, PointRoleKind::Start}, {a, PointRoleKind::End}});
    relate(sketch::Equal{a, b});
    relate(sketch::Equal{a, c});
    const BadgeLayout l = layout();
    const BadgeGroup& one =
        *std::ranges::find_if(l.groups, [](const BadgeGroup& g) { return g.kind == RelationGlyphKind::Horizontal; });
    EXPECT_EQ(
        badge_hover_text(sk(), one, true),
        "Horizontal relation\nthe line stays level with the sketch X axis\n\nClick to select it; Delete removes it.");
    EXPECT_EQ(badge_hover_text(sk(), one, false), "Horizontal relation\nthe line stays level with the sketch X axis");
    // Both Equal relations name a, so they share one badge at its middle, while b and c carry one
    // relation each. The Horizontal badge on a stays a group of its own, as groups hold a single
    // kind.
    const auto shared = std::ranges::find_if(l.groups, [](const BadgeGroup& g) { return g.relations.size() == 2; });
    ASSERT_NE(shared, l.groups.end());
    const std::string list = badge_hover_text(sk(), *shared, false);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the
    // relation labels after the heading are not spelled out here.
    EXPECT_EQ(list.rfind("2 Equal relations here:", 0), 0u) << list;
    EXPECT_EQ(badge_hover_text(sk(), *shared, true),
              list + "\n\nClick to select one; click again for the next. Delete removes the selected one.");
}

TEST_F(BadgeLayoutTest, ALargeSketchGivesOneBadgePerRelationSpot) {
    std::vector<SketchEntityId> lines;
    // The lines lie at different heights, so no two middles coincide and nothing may stack. Only
    // the first 1,000 lines get a relation. Each Horizontal names both ends of its line and must
    // still give one badge, not two.
    for (int i = 0; i < 2000; ++i) lines.push_back(add(sketch::Line{{0.0, i * 1.0}, {10.0 + i % 7, i * 1.0}}));
    for (int i = 0; i < 1000; ++i)
        relate(sketch::Horizontal{{lines[i], PointRoleKind::Start}, {lines[i], PointRoleKind::End}});
    const BadgeLayout l = layout();
    EXPECT_EQ(l.groups.size(), 1000u);
    for (const BadgeGroup& g : l.groups) EXPECT_EQ(g.stack, 1u);
}

TEST_F(BadgeLayoutTest, StackedRelationsText) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    const ConstraintId r1 = sketch::add_constraint(sk(), sketch::Parallel{a, b});
    const ConstraintId r2 = sketch::add_constraint(sk(), sketch::Equal{a, b});
    // The heading takes its kind from the number passed in, here Parallel, and its count from the
    // list of ids. r2 is an Equal relation and is still counted and listed, so a caller has to
    // pass relations of one kind.
    EXPECT_EQ(relation_group_text(sk(), 2, {r1, r2}), "2 Parallel relations here:\n- " +
                                                          sketch::constraint_label(sk(), r1) + "\n- " +
                                                          sketch::constraint_label(sk(), r2));
}

TEST_F(BadgeLayoutTest, AnchorsAndTangentsByKind) {
    const double h = std::numbers::sqrt2 / 2;
    struct Case {
        const char* name;
        sketch::EntityGeo geo;
        std::optional<Vec2> anchor;
        std::optional<Vec2> tangent;
    };
    // A circle is marked at its top: centre (1, 1) and radius 3 give (1, 4), with the direction
    // along x. The quarter arc is marked at 45 degrees, heading counter-clockwise, and the ellipse
    // at the end of its major axis. The conic uses its control point and has no direction. A line
    // of zero length keeps its anchor but has no direction, and an empty spline has neither.
    const std::vector<Case> cases{
        {"line", sketch::Line{{0, 0}, {4, 2}}, Vec2{2, 1}, Vec2{2 / std::sqrt(5.0), 1 / std::sqrt(5.0)}},
        {"circle", sketch::Circle{{1, 1}, 3}, Vec2{1, 4}, Vec2{1, 0}},
        {"small circle", sketch::Circle{{0, 0}, 0.001}, Vec2{0, 0.001}, Vec2{1, 0}},
        {"quarter arc", sketch::Arc{{0, 0}, {1, 0}, {0, 1}}, Vec2{h, h}, Vec2{-h, h}},
        {"ellipse", sketch::Ellipse{{0, 0}, {3, 0}, 1}, Vec2{3, 0}, Vec2{0, 1}},
        {"conic", sketch::Conic{{0, 0}, {2, 3}, {4, 0}, 1}, Vec2{2, 3}, std::nullopt},
        {"point", sketch::Point{{5, 6}}, Vec2{5, 6}, std::nullopt},
        {"one-point spline", sketch::Spline{{{7, 8}}}, Vec2{7, 8}, std::nullopt},
        {"empty spline", sketch::Spline{}, std::nullopt, std::nullopt},
        {"zero line", sketch::Line{{1, 1}, {1, 1}}, Vec2{1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const SketchEntityId e = add(c.geo);
        const auto anchor = entity_anchor_point(sk(), e);
        const auto tangent = entity_anchor_tangent(sk(), e);
        // Presence is asserted first, so that the expected value is read only in rows that have
        // one.
        ASSERT_EQ(anchor.has_value(), c.anchor.has_value()) << c.name;
        if (anchor) {
            EXPECT_LT(norm(*anchor - *c.anchor), 1e-9) << c.name;
        }
        ASSERT_EQ(tangent.has_value(), c.tangent.has_value()) << c.name;
        if (tangent) {
            EXPECT_LT(norm(*tangent - *c.tangent), 1e-9) << c.name;
        }
    }
    // A straight three-point spline: its anchor is the middle of the display polyline, along it.
    const SketchEntityId spline = add(sketch::Spline{{{0, 0}, {5, 0}, {10, 0}}});
    EXPECT_LT(norm(*entity_anchor_point(sk(), spline) - Vec2{5, 0}), 1e-9);
    EXPECT_LT(norm(*entity_anchor_tangent(sk(), spline) - Vec2{1, 0}), 1e-9);
    // An id that is not in the sketch gives an empty result and no failure.
    EXPECT_FALSE(entity_anchor_point(sk(), SketchEntityId::new_id()).has_value());
}

TEST(RelationGlyphHoverText, NameDescriptionAndInstruction) {
    // Only the kind goes in, without a sketch or a relation, so the text cannot name the entities
    // involved.
    EXPECT_EQ(relation_glyph_hover_text(RelationGlyphKind::Tangent),
              "Tangent relation\nthe two meet smoothly, with no corner\n\nClick to select it; Delete removes it.");
    EXPECT_EQ(relation_glyph_hover_text(RelationGlyphKind::OnLine),
              "On line relation\nthe point stays on the line, free to slide along it\n\nClick to select it; Delete "
              "removes it.");
}

TEST(RelationGlyphs, StacksAndTooltips) {
    // The result keeps the input order and pairs each glyph's place in its stack with the stack's
    // size. The three glyphs at (1, 1) get places 0, 1 and 2 of 3 although the one at (5, 5)
    // stands between them.
    const std::vector<Vec2> spots{{1, 1}, {1, 1}, {5, 5}, {1, 1}};
    EXPECT_EQ(glyph_stack_positions(spots),
              (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 3}, {1, 3}, {0, 1}, {2, 3}}));
    // Coordinates are compared after rounding to a millionth. 0.1 and 0.4 millionths both become
    // 0, while 0.4 and 0.6 become 0 and 1. A half is rounded away from zero on both sides, so 0.5
    // goes with 1 and -0.5 with -1; rounding halves to even would break these two rows. NaN falls
    // on the same spot as 0.
    struct Case {
        double a, b;
        bool same;
    } keys[] = {{0.0000001, 0.0000004, true},
                {0.0000004, 0.0000006, false},
                {0.0000005, 0.000001, true},
                {-0.0000005, -0.000001, true},
                {std::nan(""), 0.0, true}};
    for (const Case& c : keys) {
        const std::vector<Vec2> two{{c.a, 0}, {c.b, 0}};
        // A stack size of 2 for the second glyph means that both landed on one spot.
        EXPECT_EQ(glyph_stack_positions(two)[1].second == 2, c.same) << c.a << " and " << c.b;
    }

    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId a = sketch::add_entity(s, {sketch::Line{{0, 0}, {1, 0}}, false, false});
    const SketchEntityId b = sketch::add_entity(s, {sketch::Line{{1, 0}, {1, 1}}, false, false});
    const ConstraintId c1 = sketch::add_constraint(
        s, sketch::Coincident{{a, sketch::PointRoleKind::End}, {b, sketch::PointRoleKind::Start}});
    const ConstraintId c2 = sketch::add_constraint(
        s, sketch::Coincident{{a, sketch::PointRoleKind::Start}, {s.origin, sketch::PointRoleKind::Position}});
    const std::vector<ConstraintId> pair{c1, c2};
    // The number 6 selects the name Coincident, and the count 2 comes from the ids. The expected
    // lines are built with constraint_label, so a change to the label wording does not break this
    // check.
    EXPECT_EQ(relation_cluster_tooltip(s, 6, pair), "2 Coincident relations here:\n- " +
                                                        sketch::constraint_label(s, c1) + "\n- " +
                                                        sketch::constraint_label(s, c2));
    // A single relation is no cluster, so there is no tooltip to show.
    EXPECT_FALSE(relation_cluster_tooltip(s, 6, std::span(pair).first(1)));
}

}  // namespace
}  // namespace cad
