// What the relations panel lists: conflicting and dangling relations first with their badges and
// notes, the selection filter, the solver's status texts, the Release Fix rows without the origin
// and linked vertices, and the remaining freedom text.
#include "document/sketch_relation_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sketch/edit.h"

namespace cad {
namespace {

using sketch::PointRef;
using sketch::PointRoleKind;

// GoogleTest builds a new fixture for every test, so entities, links and solver state set in one
// test never reach the next.
class RelationRows : public ::testing::Test {
protected:
    sketch::Sketch& sk() { return sketch; }
    // The flags default to off, so a fixed entity needs both spelled out: `false, true` means not
    // construction, but fixed.
    SketchEntityId add(sketch::EntityGeo geo, bool construction = false, bool fixed = false) {
        return sketch::add_entity(sketch, sketch::Entity{std::move(geo), construction, fixed});
    }
    PointRef start(const SketchEntityId& e) { return {e, PointRoleKind::Start}; }
    PointRef end(const SketchEntityId& e) { return {e, PointRoleKind::End}; }

    // The member shares its name with the namespace. Lookup of a name before `::` skips variables,
    // so `sketch::add_entity` still finds the namespace inside the fixture.
    sketch::Sketch sketch = sketch::new_sketch();
    SketchId id = SketchId::new_id();
};

TEST_F(RelationRows, RowsListProblemsFirstWithTheirBadges) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    const SketchEntityId linked = add(sketch::Point{{3, 3}});
    sk().vertex_links[linked] = VertexRef{};
    std::vector<ConstraintId> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(ConstraintId::new_id());
    // The expected list runs by rising id within each group, so the ids must be sorted before
    // relations are assigned to them.
    std::ranges::sort(ids);
    sk().constraints[ids[0]] = sketch::Parallel{a, b};
    sk().constraints[ids[1]] = sketch::Distance{start(a), end(a), 10};
    sk().constraints[ids[2]] = sketch::Coincident{{linked, PointRoleKind::Position}, start(b)};
    sk().constraints[ids[3]] = sketch::Horizontal{start(a), end(a)};
    sk().driven.insert(ids[1]);
    // Relation 3 is both redundant and marked, relation 0 only redundant. That separates the two
    // effects: the mark moves 3 to the front, while its status text still reads "redundant".
    sk().solve_state.redundant_relations = {ids[0], ids[3]};
    sk().solve_state.marked_relations = {ids[3]};
    // The problem names the linked point under the same sketch id that is passed to
    // dangling_entities. Relation 2 uses that point, which is what makes it dangling.
    const std::vector<SketchLinkProblem> problems{{"vertex 4 of Extrude1", id, linked}};
    const DanglingEntities dangling = dangling_entities(sk(), id, problems);

    // Relations 2 (dangling) and 3 (marked) come first in id order, then 0 and 1 in id order.
    EXPECT_EQ(listed_relation_ids(sk(), {}, dangling), (std::vector{ids[2], ids[3], ids[0], ids[1]}))
        << "conflicting and dangling first; the only-redundant one keeps its place";
    // Dereferencing needs a row to exist, so call this only with the index of a stored relation;
    // an unknown id gives an empty result, as checked further down.
    const auto row = [&](int i) { return *build_relation_row(sk(), ids[i], dangling, {}, UnitSystem::Millimeters); };
    EXPECT_EQ(row(0).status, "redundant");
    EXPECT_EQ(row(3).status, "redundant") << "redundant wins over conflicting";
    EXPECT_EQ(row(2).status, "dangling");
    EXPECT_EQ(
        row(2).dangling_note,
        "\nDangling: vertex 4 of Extrude1. Delete this relation, or edit the model so the vertex is there again.");
    EXPECT_EQ(row(1).status, std::nullopt);
    EXPECT_TRUE(row(1).is_dimension && row(1).driven);
    EXPECT_EQ(row(1).glyph, 255);
    EXPECT_EQ(row(0).glyph, 2);
    EXPECT_EQ(row(2).glyph, 6);
    EXPECT_EQ(row(0).entities, (std::vector{a, b}));
    EXPECT_FALSE(build_relation_row(sk(), ConstraintId::new_id(), dangling, {}, UnitSystem::Millimeters));

    // Only relation 2 touches the linked point. Relation 3 drops out although it is conflicting,
    // so problem relations do not bypass the filter.
    EXPECT_EQ(listed_relation_ids(sk(), {linked}, dangling), (std::vector{ids[2]})) << "the selection filters";
}

TEST_F(RelationRows, SolverStatusTexts) {
    using sketch::ConstraintState;
    // An empty `status` stands for a sketch with no solver state, and an empty `text` means no
    // message is expected at all.
    struct Case {
        std::optional<ConstraintState> status;
        bool marked;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, std::nullopt},
        {sketch::UnderConstrained{3}, false, std::nullopt},
        {sketch::FullyConstrained{}, false, std::nullopt},
        {sketch::OverConstrained{}, false,
         "Solver found redundant relations. Removing one relation is safe but optional."},
        {sketch::OverConstrained{}, true,
         "Solver found redundant relations. Remove one marked relation to simplify the sketch."},
        {sketch::Inconsistent{}, false,
         "Solver could not satisfy all relations. Edit or remove a relation and solve again."},
        {sketch::Inconsistent{}, true, "Solver could not satisfy all relations. Edit or remove one marked relation."},
    };
    for (const Case& c : cases) {
        // Clears the ids left by an earlier marked case; otherwise the unmarked Inconsistent case
        // would still see marks from the OverConstrained one before it.
        sk().solve_state = {};
        sk().solve_state.state = c.status;
        if (c.marked) {
            // These ids match no stored constraint, so the wording has to follow from the solve
            // state alone.
            sk().solve_state.redundant_relations = {ConstraintId::new_id()};
            sk().solve_state.marked_relations = {ConstraintId::new_id()};
        }
        const auto message = solver_status_message(sk());
        EXPECT_EQ(message ? std::optional(message->text) : std::nullopt, c.text);
    }
}

TEST_F(RelationRows, FixRowsLeaveOutTheOriginAndLinkedVertices) {
    const SketchEntityId fixed = add(sketch::Line{{0, 0}, {10, 0}}, false, true);
    const SketchEntityId other = add(sketch::Circle{{0, 0}, 3}, false, true);
    // Fixed like the other two, so only its vertex link can keep it out of the rows.
    const SketchEntityId linked = add(sketch::Point{{3, 3}}, false, true);
    sk().vertex_links[linked] = VertexRef{};
    const auto rows = fix_rows(sk(), {});
    // Stops the test on a wrong count; all_of further down would pass on an empty list.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(fix_rows(sk(), {other}), (std::vector{FixRow{"Fixed Circle", other}}));
    EXPECT_TRUE(std::ranges::all_of(rows, [&](const FixRow& r) { return r.entity == fixed || r.entity == other; }));
    EXPECT_EQ(remaining_freedom_text(4, 2), "4 degrees of freedom remain across 2 movable entities.");
}

}  // namespace
}  // namespace cad
