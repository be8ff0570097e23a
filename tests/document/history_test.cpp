/*
 * Checks the edits of a part's feature history: inserting, moving, deleting, rolling back and
 * marking for rebuild. Most tests build a small part with part_of, which leaves it settled with
 * nothing marked, apply one edit and then compare the order of names, the rollback bar and the
 * rebuild set. The bar is an index: features before it are active, those from it on are rolled
 * back, and no value means that all are active. Later tests cover the numbering of new names and
 * the question of which definitions create bends.
 */
#include "document/history.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "history_fixtures.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using test::id_of;
using test::independent;
using test::marked;
using test::names;
using test::on;
using test::settle;
using Names = std::vector<std::string>;

// Independent features named by the letters of `letters`, settled as after a rebuild.
Document part_of(std::string_view letters, std::optional<std::size_t> bar = std::nullopt) {
    Document doc = new_part_document("Part1");
    for (char c : letters) insert_feature_node(doc, std::string(1, c), independent());
    // The bar is set after the inserts, because inserting with a bar in place would put features
    // in front of it and shift it. settle comes last to clear the marks the inserts left.
    doc.rollback_index = bar;
    settle(doc);
    return doc;
}

TEST(FeatureHistory, InsertAppendsOrGoesInFrontOfTheRolledBackFeatures) {
    // Makes generated ids predictable. It must stand before part_of, whose three features use up
    // the first ids, so that D receives the one at index 3.
    test::SeededIds seeded(7);
    Document doc = part_of("ABC", 2);
    const FeatureId d = insert_feature_node(doc, "D", independent());
    EXPECT_EQ(d, FeatureId(test::SeededIds::nth(7, 3)));
    // With the bar at 2, A and B are active and C is rolled back. D takes index 2 and the bar
    // moves to 3, so D is active and C stays behind the bar. Only D is marked.
    EXPECT_EQ(names(doc), (Names{"A", "B", "D", "C"}));
    EXPECT_EQ(doc.rollback_index, 3u);
    EXPECT_EQ(marked(doc), Names{"D"});
    const FeatureNode* node = find_feature(doc, d);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->suppressed);
    EXPECT_EQ(node->status, FeatureStatus(feature_status::Dirty{}));

    Document plain = part_of("AB");
    insert_feature_node(plain, "C", independent());
    EXPECT_EQ(names(plain), (Names{"A", "B", "C"}));
    EXPECT_EQ(plain.rollback_index, std::nullopt);

    EXPECT_EQ(find_feature(plain, FeatureId::new_id()), nullptr);
}

TEST(FeatureHistory, InsertWithABarBeyondTheHistoryAppendsAndDropsTheBar) {
    // A bar of 5 in a part of two features rolls nothing back. Inserting treats it as no bar and
    // clears it instead of shifting it to 6.
    Document doc = part_of("AB", 5);
    insert_feature_node(doc, "C", independent());
    EXPECT_EQ(names(doc), (Names{"A", "B", "C"}));
    EXPECT_EQ(doc.rollback_index, std::nullopt);
}

TEST(FeatureHistory, MoveCheckNamesTheDependencyThatWouldComeTooLate) {
    Document doc = part_of("AB");
    const FeatureId b = id_of(doc, "B");
    // C is a datum plane built on B, the one dependency in this part.
    insert_feature_node(doc, "C", on(b));
    const FeatureId c = id_of(doc, "C");
    settle(doc);

    // The answer names the feature that stands in the way, and the target is a position in the
    // order before the move, so 3 means behind the last of three features.
    EXPECT_EQ(check_feature_move(doc, c, 1), b);  // C before B
    EXPECT_EQ(check_feature_move(doc, b, 3), c);  // B after C: C would precede what it needs
    EXPECT_EQ(check_feature_move(doc, c, 0), b);
    EXPECT_EQ(check_feature_move(doc, id_of(doc, "A"), 3), std::nullopt);
    EXPECT_FALSE(can_move_feature(doc, c, 1));
    // A refused move must leave no trace, neither in the order nor in the rebuild set.
    EXPECT_FALSE(move_feature(doc, b, 3));
    EXPECT_EQ(names(doc), (Names{"A", "B", "C"}));
    EXPECT_TRUE(marked(doc).empty());

    // An injected dependency list replaces the named references.
    const FeatureDependencyLister nothing = [](const FeatureNode&, const Document&) {
        // With no dependencies reported, C may go in front of B even though its definition still
        // refers to B.
        return std::vector<FeatureId>{};
    };
    EXPECT_EQ(check_feature_move(doc, c, 1, nothing), std::nullopt);
    EXPECT_TRUE(move_feature(doc, c, 1, nothing));
    EXPECT_EQ(names(doc), (Names{"A", "C", "B"}));
}

TEST(FeatureHistory, MoveCheckCountsABodyDependencyAsOneOnItsMaker) {
    Document doc = part_of("AB");
    const FeatureId a = id_of(doc, "A");
    const FeatureId b = id_of(doc, "B");
    // A body's id has the same bytes as the id of the feature that made it. That is how a
    // dependency on a body leads back to its maker.
    insert_feature_node(doc, "K", Knit{{BodyId(a.bytes()), BodyId(b.bytes())}, 0.001});
    // Either maker objects (the planner lists dependencies in id order).
    const auto objection = check_feature_move(doc, id_of(doc, "K"), 0);
    EXPECT_TRUE(objection == a || objection == b);
    doc.features.back().def = Knit{{BodyId(a.bytes())}, 0.001};
    EXPECT_EQ(check_feature_move(doc, id_of(doc, "K"), 0), a);
    // With A as the only maker left, position 1, directly behind A, is early enough; position 0 is
    // not.
    EXPECT_EQ(check_feature_move(doc, id_of(doc, "K"), 1), std::nullopt);
}

TEST(FeatureHistory, MovesThatChangeNothingOrLeaveTheHistoryAreRefused) {
    Document doc = part_of("ABC");
    const FeatureId b = id_of(doc, "B");
    // B stands at index 1. Target 1 is its own place and target 2 the gap right behind it, so
    // neither changes anything; 4 and 100 lie beyond the end, which is 3.
    for (std::size_t target : {1u, 2u, 4u, 100u}) {
        EXPECT_FALSE(can_move_feature(doc, b, target)) << target;
        EXPECT_FALSE(move_feature(doc, b, target)) << target;
    }
    EXPECT_FALSE(move_feature(doc, FeatureId::new_id(), 0));
    // No objection does not mean that the move is possible: for an unknown feature the check finds
    // nothing to object to, while move_feature refuses.
    EXPECT_EQ(check_feature_move(doc, FeatureId::new_id(), 0), std::nullopt);
    EXPECT_EQ(names(doc), (Names{"A", "B", "C"}));
    EXPECT_TRUE(marked(doc).empty());
}

TEST(FeatureHistory, MoveKeepsTheBarOnTheSameFeaturesAndMarksFromTheFirstChange) {
    struct Case {
        std::optional<std::size_t> bar;
        char moving;
        std::size_t target;
        Names order;
        std::optional<std::size_t> new_bar;
        Names marked;
    };
    // Take the first case: A is active and B and C are rolled back. Moving A to the end carries it
    // across the bar, which drops to 0. In the third case C joins A and B in front of the bar,
    // which reaches the count of 3 and is cleared. A feature dropped exactly at the bar keeps its
    // side, as the last two cases show. Marking starts at the first position whose feature
    // changed, so B's move leaves A unmarked.
    const std::vector<Case> cases{
        {1, 'A', 3, {"B", "C", "A"}, 0, {"B", "C", "A"}},
        {1, 'C', 0, {"C", "A", "B"}, 2, {"C", "A", "B"}},
        {2, 'C', 0, {"C", "A", "B"}, std::nullopt, {"C", "A", "B"}},
        {std::nullopt, 'B', 3, {"A", "C", "B"}, std::nullopt, {"C", "B"}},
        {2, 'A', 2, {"B", "A", "C"}, 2, {"B", "A", "C"}},
        {1, 'C', 1, {"A", "C", "B"}, 1, {"C", "B"}},
    };
    for (const auto& c : cases) {
        Document doc = part_of("ABC", c.bar);
        EXPECT_TRUE(move_feature(doc, id_of(doc, std::string(1, c.moving)), c.target)) << c.moving << c.target;
        EXPECT_EQ(names(doc), c.order) << c.moving << c.target;
        EXPECT_EQ(doc.rollback_index, c.new_bar) << c.moving << c.target;
        EXPECT_EQ(marked(doc), c.marked) << c.moving << c.target;
    }
}

TEST(FeatureHistory, DeletingACombineReleasesItsToolBodies) {
    // T makes the tool body, comes before the Combine and is marked all the same.
    Document doc = part_of("STU");
    const FeatureId t = id_of(doc, "T");
    // S is the target body and T the only tool. Deleting the Combine gives T's body back, so T has
    // to be built again.
    insert_feature_node(doc, "Combine1", Combine{CombineOp::Add, BodyId(id_of(doc, "S").bytes()), {BodyId(t.bytes())}});
    insert_feature_node(doc, "V", independent());
    settle(doc);
    delete_feature(doc, id_of(doc, "Combine1"));
    EXPECT_EQ(names(doc), (Names{"S", "T", "U", "V"}));
    // Marking starts at T, the released maker, and runs to the end of the history, which takes in
    // U as well. S comes earlier and keeps its result.
    EXPECT_EQ(marked(doc), (Names{"T", "U", "V"}));
}

TEST(FeatureHistory, DeletingAKnitReleasesEveryBodyButTheFirst) {
    Document doc = part_of("PQRS");
    auto body = [&](const char* n) { return BodyId(id_of(doc, n).bytes()); };
    // The list is deliberately not in history order: S stands before R. Marking must still start
    // at R, the earlier of the two released makers, while Q, whose body is first, stays unmarked.
    insert_feature_node(doc, "Knit1", Knit{{body("Q"), body("S"), body("R")}, 0.001});
    settle(doc);
    delete_feature(doc, id_of(doc, "Knit1"));
    EXPECT_EQ(marked(doc), (Names{"R", "S"}));
}

TEST(FeatureHistory, DeleteDropsTheFeaturesBodyBookkeepingAndItsBends) {
    Document doc = part_of("ABC");
    const FeatureId b = id_of(doc, "B");
    const FeatureId a = id_of(doc, "A");
    const BodyId body(b.bytes());
    doc.sheet_bodies = {body, BodyId(a.bytes())};
    doc.surface_bodies = {body};
    doc.curve_bodies = {body};
    doc.datum_visibility = {{b, false}, {a, false}};
    // The name entry of a deleted feature's body is kept, unlike its entries in the sets above.
    // The size check further down relies on this.
    doc.body_names = {{body, "kept"}};
    // A bend goes when B made it or when its edge belongs to B, so `own` and `on_its_edge` are
    // both dropped. The two equal `other` records must both survive, since removal goes by owner
    // and not by duplicates.
    BendRecord own{b, test::ref_of(a), 1.0, 2.0, 0.44, std::nullopt};
    BendRecord on_its_edge{a, test::ref_of(b), 0.5, 2.0, 0.44, std::nullopt};
    BendRecord other{a, test::ref_of(a), 0.25, 2.0, 0.44, std::nullopt};
    doc.bends = {own, other, on_its_edge, other};

    delete_feature(doc, b);
    EXPECT_EQ(names(doc), (Names{"A", "C"}));
    EXPECT_EQ(doc.sheet_bodies, std::set<BodyId>{BodyId(a.bytes())});
    EXPECT_TRUE(doc.surface_bodies.empty());
    EXPECT_TRUE(doc.curve_bodies.empty());
    EXPECT_EQ(doc.datum_visibility, (std::map<FeatureId, bool>{{a, false}}));
    EXPECT_EQ(doc.body_names.size(), 1u);
    EXPECT_EQ(doc.bends, (std::vector<BendRecord>{other, other}));
    // C followed B and is marked; A came before it and is not.
    EXPECT_EQ(marked(doc), Names{"C"});

    // Deleting an unknown id changes nothing.
    delete_feature(doc, FeatureId::new_id());
    EXPECT_EQ(names(doc), (Names{"A", "C"}));
}

TEST(FeatureHistory, DeleteMovesTheBarBack) {
    struct Case {
        std::optional<std::size_t> bar;
        char deleted;
        std::optional<std::size_t> new_bar;
    };
    // Deleting in front of the bar lowers it by one, deleting behind it leaves it alone. When no
    // rolled-back feature remains, as after removing C with the bar at 2, the index equals the
    // count and is cleared.
    const std::vector<Case> cases{
        {2, 'C', std::nullopt},  // the only rolled-back feature
        {2, 'A', 1},
        {1, 'B', 1},
        {1, 'A', 0},
        {std::nullopt, 'B', std::nullopt},
    };
    for (const auto& c : cases) {
        Document doc = part_of("ABC", c.bar);
        delete_feature(doc, id_of(doc, std::string(1, c.deleted)));
        EXPECT_EQ(doc.rollback_index, c.new_bar) << c.deleted;
    }
}

TEST(FeatureHistory, RollbackBarBelowTheCountOnlyAndEveryFeatureCleared) {
    // The part has five features, so 5 and 99 roll nothing back and are stored as no bar. 4 rolls
    // back the last feature and 0 all of them.
    for (auto [given, expected] : std::vector<std::pair<std::optional<std::size_t>, std::optional<std::size_t>>>{
             {5, std::nullopt}, {4, 4}, {0, 0}, {std::nullopt, std::nullopt}, {99, std::nullopt}}) {
        Document doc = part_of("ABCDE", 2);
        doc.features[1].status = feature_status::Error{"boom"};
        set_rollback_index(doc, given);
        EXPECT_EQ(doc.rollback_index, expected);
        // Setting the bar marks the whole history, including the features now behind it and those
        // whose state did not change.
        EXPECT_EQ(marked(doc).size(), 5u);
        for (const auto& node : doc.features) EXPECT_EQ(node.status, FeatureStatus(feature_status::Dirty{}));
    }
}

TEST(FeatureHistory, MarkingKeepsAnErrorMessageClearingDropsIt) {
    const FeatureStatus error = feature_status::Error{"fillet failed"};
    const FeatureStatus dirty = feature_status::Dirty{};
    // Gives B an error and C a suppressed status, while A stays Ok, to see what each edit does to
    // the old status.
    auto prepared = [&] {
        Document doc = part_of("ABC");
        doc.features[1].status = error;
        doc.features[2].status = feature_status::Suppressed{};
        return doc;
    };
    struct Case {
        const char* what;
        void (*edit)(Document&);
        FeatureStatus b_after;
    };
    // Edits that mark from a position onwards keep B's error message so that it can still be
    // shown. Those that reset the whole history replace it with Dirty. C's Suppressed status
    // becomes Dirty in either group.
    const std::vector<Case> cases{
        {"from id", [](Document& d) { invalidate_features_from(d, d.features[0].id); }, error},
        {"from position", [](Document& d) { invalidate_features_from_position(d, 0); }, error},
        {"move", [](Document& d) { ASSERT_TRUE(move_feature(d, d.features[0].id, 3)); }, error},
        {"delete", [](Document& d) { delete_feature(d, d.features[0].id); }, error},
        {"all", [](Document& d) { invalidate_all_features(d); }, dirty},
        {"rollback", [](Document& d) { set_rollback_index(d, 1); }, dirty},
    };
    for (const auto& c : cases) {
        Document doc = prepared();
        // The ids are taken before the edit because moving or deleting A shifts the indexes of B
        // and C.
        const FeatureId b = doc.features[1].id;
        const FeatureId cid = doc.features[2].id;
        c.edit(doc);
        EXPECT_EQ(find_feature(doc, b)->status, c.b_after) << c.what;
        EXPECT_EQ(find_feature(doc, cid)->status, dirty) << c.what;
        // B is in the rebuild set even where it still shows an error, so its status alone does not
        // tell whether it is waiting to be rebuilt.
        EXPECT_TRUE(doc.features_to_rebuild.contains(b)) << c.what;
    }
}

TEST(FeatureHistory, InvalidationFromAPositionAtOrBeyondTheEndMarksNothing) {
    Document doc = part_of("ABC");
    // Position 3 equals the count, the first one out of range. It and an unknown id must be
    // ignored rather than rejected.
    invalidate_features_from_position(doc, 3);
    invalidate_features_from_position(doc, 1000);
    invalidate_features_from(doc, FeatureId::new_id());
    EXPECT_TRUE(marked(doc).empty());
    invalidate_features_from_position(doc, 2);
    EXPECT_EQ(marked(doc), Names{"C"});
}

TEST(FeatureHistory, InvalidationBySketchStartsAtItsFirstUser) {
    Document doc = part_of("AB");
    const SketchId s = SketchId::new_id();
    insert_feature_node(doc, "C", test::using_sketch(s));
    insert_feature_node(doc, "D", independent());
    insert_feature_node(doc, "E", test::using_sketch(s));
    settle(doc);
    // A sketch that no feature uses marks nothing.
    invalidate_features_using_sketch(doc, SketchId::new_id());
    EXPECT_TRUE(marked(doc).empty());
    invalidate_features_using_sketch(doc, s);
    // D does not use the sketch but follows C, the first user, and is marked with it, because
    // marking runs from a position to the end.
    EXPECT_EQ(marked(doc), (Names{"C", "D", "E"}));
}

TEST(FeatureHistory, NextFeatureName) {
    struct Case {
        Names existing;
        const char* prefix;
        const char* expected;
    };
    // The new number is the highest one in use plus one, so gaps are not filled. Only plain digits
    // right behind the exact prefix count: "Hole 3", "Hole07x", "hole9" and "Plane-4" are ignored,
    // while "Hole007" counts as 7. At the largest 64-bit value the number stays where it is
    // instead of wrapping round to 0.
    const std::vector<Case> cases{
        {{"Hole1", "Hole7", "Hole 3", "Hole07x", "hole9"}, "Hole", "Hole8"},
        {{"Plane", "Plane-4", "Plane+2", "Planes"}, "Plane", "Plane1"},
        {{}, "Hole", "Hole1"},
        {{"Hole007", "Hole3"}, "Hole", "Hole8"},
        {{"Coordinate System2"}, "Coordinate System", "Coordinate System3"},
        {{"Hole18446744073709551616", "Hole2"}, "Hole", "Hole3"},  // above 64 bits: no number
        {{"Hole18446744073709551615"}, "Hole", "Hole18446744073709551615"},
        {{"Hole18446744073709551614"}, "Hole", "Hole18446744073709551615"},
    };
    for (const auto& c : cases) {
        Document doc = new_part_document("Part1");
        for (const auto& n : c.existing) insert_feature_node(doc, n, independent());
        EXPECT_EQ(next_feature_name(doc, c.prefix), c.expected);
    }
    // Rolled-back and suppressed features count.
    Document doc = part_of("A");
    insert_feature_node(doc, "Hem4", Hem{});
    doc.features.back().suppressed = true;
    doc.rollback_index = 0;
    EXPECT_EQ(next_feature_name(doc, "Hem"), "Hem5");
}

// A sketch of lines through the points; each inner vector is one run of lines.
sketch::Sketch runs(const std::vector<std::vector<Vec2>>& lines) {
    sketch::Sketch s = sketch::new_sketch();
    for (const auto& run : lines) sketch::entities_from_segments(s, run);
    return s;
}

TEST(FeatureHistory, WhichDefinitionsCreateBends) {
    Document doc = new_part_document("Part1");
    // Adds the sketch to the shared document and returns its id, so the flange cases below find
    // their profiles there.
    auto sketch_of = [&](sketch::Sketch s) { return add_sketch(doc, SketchNode{"Sketch", std::move(s), {}, true}); };
    sketch::Sketch arc = sketch::new_sketch();
    sketch::add_entity(arc, sketch::Entity{.geo = sketch::Arc{{0, 0}, {10, 0}, {0, 10}}});
    auto flange = [&](std::optional<SketchId> sketch, bool open) {
        BaseFlange f;
        // Without a sketch the flange gets a fresh id that the document does not contain, which
        // makes the missing-sketch case.
        f.sketch = sketch.value_or(SketchId::new_id());
        if (open) f.open_profile = OpenProfileFlange{};
        return FeatureDef(f);
    };
    struct Case {
        const char* what;
        FeatureDef def;
        bool bends;
    };
    // An open-profile flange bends where its chain turns: the L has one corner, while the lines
    // from 0 to 10 to 25 run straight on and have none. A closed profile or two separate runs do
    // not form a single open chain, so they give no bends whatever their corners.
    const std::vector<Case> cases{
        {"edge flange", EdgeFlange{}, true},
        {"miter flange", MiterFlange{}, true},
        {"hem", Hem{}, true},
        {"jog", Jog{}, true},
        {"sketched jog", SketchedJog{}, true},
        {"sketched bend", SketchedBend{}, true},
        {"insert bends", InsertBends{}, true},
        {"convert without bend edges", ConvertToSheetMetal{}, false},
        {"convert with a bend edge",
         test::with<ConvertToSheetMetal>([](ConvertToSheetMetal& c) { c.bend_edges.push_back(GeometryRef{}); }), true},
        {"rip", Rip{}, false},
        {"extrude", ExtrudeBoss{}, false},
        {"flange on a straight line", flange(sketch_of(runs({{{0, 0}, {10, 0}}})), true), false},
        {"flange on an L", flange(sketch_of(runs({{{0, 0}, {10, 0}, {10, 10}}})), true), true},
        {"flange on collinear lines", flange(sketch_of(runs({{{0, 0}, {10, 0}, {25, 0}}})), true), false},
        {"flange on an arc", flange(sketch_of(std::move(arc)), true), true},
        {"flange without open-profile settings", flange(sketch_of(runs({{{0, 0}, {10, 0}, {10, 10}}})), false), false},
        {"flange on a closed profile", flange(sketch_of(runs({{{0, 0}, {10, 0}, {10, 10}, {0, 0}}})), true), false},
        {"flange on no open chain", flange(sketch_of(runs({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}})), true), false},
        {"flange on a missing sketch", flange(std::nullopt, true), false},
    };
    for (const auto& c : cases) EXPECT_EQ(feature_creates_bends(doc, c.def), c.bends) << c.what;
}

TEST(FeatureHistory, AnyActiveFeatureMatchesSkipsInactiveAndEditedFeatures) {
    Document doc = part_of("AB");
    EXPECT_FALSE(any_active_feature_matches(doc, ExtrudeBoss{}, std::nullopt));
    // The definition passed in counts too: a Hem gives true although the part holds nothing but
    // two extrudes.
    EXPECT_TRUE(any_active_feature_matches(doc, Hem{}, std::nullopt));

    const FeatureId hem = insert_feature_node(doc, "Hem1", Hem{});
    EXPECT_TRUE(any_active_feature_matches(doc, ExtrudeBoss{}, std::nullopt));
    // The feature being edited is left out, since the definition passed in takes its place; its
    // stored Hem must not decide the answer.
    EXPECT_FALSE(any_active_feature_matches(doc, ExtrudeBoss{}, hem));

    find_feature(doc, hem)->suppressed = true;
    EXPECT_FALSE(any_active_feature_matches(doc, ExtrudeBoss{}, std::nullopt));
    // Suppression is undone first, so that the bar alone makes the hem inactive. It stands at
    // index 2, the first position that a bar of 2 rolls back.
    find_feature(doc, hem)->suppressed = false;
    doc.rollback_index = 2;
    EXPECT_FALSE(any_active_feature_matches(doc, ExtrudeBoss{}, std::nullopt));
}

}  // namespace
}  // namespace cad
