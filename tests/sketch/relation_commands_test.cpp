// Which relations each command makes from a selection (chains of points and entities, the
// pair and point-on kinds, Symmetric's axis, items that are gone) and the texts of a command that
// does not apply (already there, the geometry's refusal, the requirement).
#include "sketch/relation_commands.h"

#include <gtest/gtest.h>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"

namespace cad {
namespace {

using sketch::PointRef;
using sketch::PointRoleKind;
using C = RelationCommand;

// Checks how a selection in a sketch turns into relations, and what the user is told when it does
// not. The fixture holds one sketch with helpers that add entities and name their points. The
// first test runs a table of selections through relations_for_selection and compares whole lists.
// The second takes selections that yield nothing and checks the text explaining why, together with
// the list of commands that do apply. The last needs no sketch contents beyond ids, since a
// replacement is worked out from the relation alone.
class RelationCommands : public ::testing::Test {
protected:
    sketch::Sketch sketch = sketch::new_sketch();
    sketch::Sketch& sk() { return sketch; }
    SketchEntityId add(sketch::EntityGeo geo, bool construction = false) {
        return sketch::add_entity(sketch, sketch::Entity{std::move(geo), construction, false});
    }
    // These only pair an id with a role and do not check that the entity has such a point. The
    // tests rely on this to build references that must be turned down, such as the Position of a
    // line.
    PointRef start(const SketchEntityId& e) { return {e, PointRoleKind::Start}; }
    PointRef end(const SketchEntityId& e) { return {e, PointRoleKind::End}; }
    PointRef pos(const SketchEntityId& e) { return {e, PointRoleKind::Position}; }
};

TEST_F(RelationCommands, CommandsMakeTheirRelationsFromTheSelection) {
    // The points and lines are slightly off level and off parallel, so the expected relations come
    // from what is selected, not from geometry that already satisfies them.
    const SketchEntityId p1 = add(sketch::Point{{0, 0.1}}), p2 = add(sketch::Point{{10, 0}}),
                         p3 = add(sketch::Point{{20, 0.2}});
    const SketchEntityId l1 = add(sketch::Line{{0, 10}, {10, 11}}), l2 = add(sketch::Line{{0, 20}, {10, 22}}),
                         l3 = add(sketch::Line{{0, 30}, {9, 31}});
    // The only construction line here, which lets the Symmetric cases tell a centerline from an
    // ordinary line such as l1.
    const SketchEntityId axis = add(sketch::Line{{50, -10}, {50, 10}}, true);
    const SketchEntityId circle = add(sketch::Circle{{30, 30}, 5}),
                         arc = add(sketch::Arc{{60, 30}, {64, 30}, {60, 34}});
    using Items = std::vector<SketchSelectionItem>;
    struct Case {
        const char* what;
        C command;
        Items selection;
        // Empty means the command does not apply. Vectors compare element by element, so the order
        // of the relations in a chain counts too.
        std::vector<sketch::Constraint> expected;
    };
    // A chain links neighbours, so n items give n - 1 relations: p1, p2, p3 become (p1, p2) and
    // (p2, p3). Lines given to Horizontal or Vertical are not chained; l1 and l2 each get one
    // relation between their own ends. One unsuitable item empties the whole result, as the arc
    // after two good lines shows. Midpoint stores the point first even when the line was picked
    // first. For Symmetric, a circle or arc stands for its center, and once the construction line
    // is taken as the axis, l1 is left over as a subject that is not a point.
    const std::vector<Case> cases = {
        {"three points chain",
         C::Horizontal,
         {pos(p1), pos(p2), pos(p3)},
         {sketch::Horizontal{pos(p1), pos(p2)}, sketch::Horizontal{pos(p2), pos(p3)}}},
        {"one point", C::Horizontal, {pos(p1)}, {}},
        {"two lines each on its ends",
         C::Vertical,
         {l1, l2},
         {sketch::Vertical{start(l1), end(l1)}, sketch::Vertical{start(l2), end(l2)}}},
        {"a line and a circle", C::Horizontal, {l1, circle}, {}},
        {"a point of an unselected entity", C::Parallel, {l1, end(l2)}, {}},
        {"coincident needs points only", C::Coincident, {pos(p1), l1}, {}},
        {"coincident chain", C::Coincident, {pos(p1), end(l1)}, {sketch::Coincident{pos(p1), end(l1)}}},
        {"parallel chain of three", C::Parallel, {l1, l2, l3}, {sketch::Parallel{l1, l2}, sketch::Parallel{l2, l3}}},
        {"parallel with an arc in the chain", C::Parallel, {l1, l2, arc}, {}},
        {"perpendicular needs exactly two", C::Perpendicular, {l1, l2, l3}, {}},
        {"equal line and circle", C::Equal, {l1, circle}, {}},
        {"equal circle and arc", C::Equal, {circle, arc}, {sketch::Equal{circle, arc}}},
        {"tangent line and circle", C::Tangent, {l1, circle}, {sketch::Tangent{l1, circle}}},
        {"concentric", C::Concentric, {arc, circle}, {sketch::Concentric{arc, circle}}},
        {"midpoint either order", C::Midpoint, {l1, pos(p1)}, {sketch::Midpoint{pos(p1), l1}}},
        {"on line of its own line", C::OnLine, {end(l1), l1}, {}},
        {"on curve needs an ellipse or conic", C::OnCurve, {pos(p1), circle}, {}},
        {"symmetric about the only line",
         C::Symmetric,
         {pos(p1), l1, pos(p2)},
         {sketch::Symmetric{pos(p1), pos(p2), l1}}},
        {"symmetric centres about a centerline",
         C::Symmetric,
         {circle, axis, arc},
         {sketch::Symmetric{{circle, PointRoleKind::Center}, {arc, PointRoleKind::Center}, axis}}},
        {"symmetric: the centerline wins, the other line is no point", C::Symmetric, {pos(p1), axis, l1}, {}},
        {"symmetric with four items", C::Symmetric, {pos(p1), axis, pos(p2), pos(p3)}, {}},
        {"an item that is gone", C::Horizontal, {pos(p1), pos(SketchEntityId::new_id())}, {}},
    };
    // No row's relations are added to the sketch, so rows do not affect each other. EXPECT_EQ lets
    // the remaining rows run after a failure, and the streamed name tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(relations_for_selection(sk(), c.selection, c.command), c.expected) << c.what;
}

TEST_F(RelationCommands, UnavailableTextSaysWhatIsMissingOrAlreadyThere) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    const SketchEntityId ellipse = add(sketch::Ellipse{{40, 0}, {8, 0}, 4});
    // Must come before the checks on the pair: the same two lines would otherwise be a valid
    // Parallel selection and the "already applied" text would not be reached.
    sketch::add_constraint(sk(), sketch::Parallel{a, b});
    const std::vector<SketchSelectionItem> pair{a, b};
    // An empty result alone does not say why a command is unavailable; the text on the next check
    // separates a duplicate from a bad selection.
    EXPECT_TRUE(relations_for_selection(sk(), pair, C::Parallel).empty());
    EXPECT_EQ(relation_unavailable_text(sk(), pair, C::Parallel), "Parallel is already applied to this selection.");
    EXPECT_EQ(relation_unavailable_text(sk(), {a}, C::Perpendicular),
              "Select exactly two lines to make a right angle.");
    // The expected text is built from the geometry check's own refusal plus a full stop, so
    // rewording that refusal does not break this test. The dereference relies on the check
    // refusing a line with an ellipse.
    EXPECT_EQ(relation_unavailable_text(sk(), {a, ellipse}, C::Collinear),
              *sketch::check_constraint_geometry(sketch::Collinear{a, ellipse}, sk().entities) + ".");
    EXPECT_EQ(relation_refusal_hint(sk(), pair, C::Perpendicular), std::nullopt) << "no ellipse or conic";
    // Both references name existing lines, but a line has Start and End and no Position, so not
    // even the point commands may be offered.
    const auto applicable = applicable_relation_commands(sk(), {pos(a), pos(b)});
    EXPECT_TRUE(applicable.empty()) << "Position is no point of a line";
    // Two points on different lines suit only the commands that take point pairs. The comparison
    // also fixes the order in which they are listed.
    EXPECT_EQ(applicable_relation_commands(sk(), {start(a), end(b)}),
              (std::vector{C::Horizontal, C::Vertical, C::Coincident}));
}

TEST_F(RelationCommands, ReplacementsSwapTheKindOnTheSameSubjects) {
    const SketchEntityId a = add(sketch::Line{{0, 0}, {10, 1}}), b = add(sketch::Line{{0, 5}, {10, 6}});
    struct Case {
        sketch::Constraint relation;
        // Without a replacement the button text is an empty string, so the two expectations of a
        // row go together. The subjects keep their order: Perpendicular{b, a} becomes Parallel{b,
        // a}, not Parallel{a, b}.
        std::optional<sketch::Constraint> replacement;
        const char* text;
    } cases[] = {
        {sketch::Horizontal{start(a), end(a)}, sketch::Vertical{start(a), end(a)}, "Replace with Vertical"},
        {sketch::Vertical{start(b), end(a)}, sketch::Horizontal{start(b), end(a)}, "Replace with Horizontal"},
        {sketch::Parallel{a, b}, sketch::Perpendicular{a, b}, "Replace with Perpendicular"},
        {sketch::Perpendicular{b, a}, sketch::Parallel{b, a}, "Replace with Parallel"},
        {sketch::Equal{a, b}, std::nullopt, ""},
        {sketch::Distance{start(a), end(b), 4}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replacement_relation(c.relation), c.replacement) << c.text;
        EXPECT_EQ(replacement_button_text(c.relation), c.text);
    }
}

}  // namespace
}  // namespace cad
