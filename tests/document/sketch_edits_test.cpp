// The sketch edits under undo: each is one step under its label that undo and redo restore
// exactly, marking the sketch's users or not as its row says; then the rows' own rules: the
// minimum circle radius, the midpoint line, the tangent arc's two relations, the centre
// rectangle's centre point, the tool slots of fillet, chamfer and mirror, and edits of things
// that are gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/sketch_draw_edits.h"
#include "document/sketch_node_edits.h"
#include "history_fixtures.h"
#include "sketch/edit.h"
#include "support/seeded_ids.h"

namespace cad {
namespace {

using sketch::Entity;
using sketch::PointRef;
using sketch::PointRoleKind;
using test::marked;
using test::settle;
using namespace sketch::transform;

// Sketch1 consumed by A, Sketch2 on an offset plane consumed by C; Sketch1 holds a right-angle
// corner (h into the origin, v out of it, joined), a conic and a projected point; B depends on
// nothing.
struct Fixture {
    // Members are initialised in the order they are declared, so this one is in place before
    // new_part_document runs and before the constructor body adds anything. Keep it first.
    cad::test::SeededIds ids{11};
    Document doc = new_part_document("Part1");
    SketchId s1, s2;
    SketchEntityId h, v, conic, projected;
    ConstraintId joint, length;
    sketch::Sketch draft;  // a tool's result, for edits whose sketch is gone

    Fixture() {
        sketch::Sketch sk = new_sketch_for_node();
        // Drawn towards the origin, so that h's End meets v's Start. The tests depend on these
        // directions: h's Start is the free point at (10, 0) and v's End the free point at (0,
        // 10).
        h = sketch::add_entity(sk, Entity{sketch::Line{{10, 0}, {0, 0}}, false, false});
        v = sketch::add_entity(sk, Entity{sketch::Line{{0, 0}, {0, 10}}, false, false});
        joint = sketch::add_constraint(sk, sketch::Coincident{{h, PointRoleKind::End}, {v, PointRoleKind::Start}});
        // The value agrees with the drawn length, so the relation holds from the start. It is also
        // the dimension whose label the tests move.
        length = sketch::add_constraint(sk, sketch::Distance{{h, PointRoleKind::Start}, {h, PointRoleKind::End}, 10});
        conic = sketch::add_entity(sk, Entity{sketch::Conic{{0, 0}, {5, 5}, {10, 0}, 0.5}, false, false});
        projected = sketch::add_projected_entity(sk, Entity{sketch::Point{{3, 3}}, true, true}, GeometryRef{});
        s1 = add_sketch(doc, SketchNode{"Sketch1", std::move(sk), PlaneRef(plane_ref::Reference{RefPlane::XY}), true});
        s2 = add_sketch(doc,
                        SketchNode{"Sketch2", new_sketch_for_node(),
                                   PlaneRef(plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::XY}), 5}), true});
        // Insertion order matters to the tests: an edit that marks the users of Sketch1 is
        // expected to mark A, B and C, and not A alone.
        insert_feature_node(doc, "A", test::using_sketch(s1));
        insert_feature_node(doc, "B", test::independent());
        insert_feature_node(doc, "C", test::using_sketch(s2));
        // Has to come last. Any mark left over from building the document would make an edit that
        // marks nothing look as if it did.
        settle(doc);
    }
    // Looks the sketch up on each call, so it still finds the right one after undo or redo has
    // replaced the document's content. It throws once Sketch1 has been erased.
    sketch::Sketch& sk() { return doc.sketches.at(s1).sketch; }
    // Sketch1 with one more point, as a tool would hand it back.
    sketch::Sketch edited() {
        // Works on a copy: the document's own sketch stays as it was until an edit stores the
        // result.
        sketch::Sketch copy = sk();
        sketch::add_entity(copy, Entity{sketch::Point{{7, 7}}, false, false});
        return copy;
    }
};

// Takes the document by value and settles that copy, so two documents compare equal when they
// differ only in marks, and the caller's marks survive.
Document content(Document doc) {
    settle(doc);
    return doc;
}

// The label is both the name shown on failure and the text expected on the undo step. The marks
// flag says whether any feature should be marked after the edit.
struct EditCase {
    std::string label;
    bool marks;
    std::function<void(PartUndoStack&, Fixture&)> edit;
};

std::vector<EditCase> every_edit() {
    using F = Fixture;
    using S = PartUndoStack;
    // The edits are stored as functions of the fixture because the ids they need exist only once a
    // fixture has been built, and each row gets a new one.
    return {
        {"add arc", true,
         [](S& s, F& f) {
             undo_add_arc(s, f.doc, f.s1, {0, 0}, {1, 0}, {0, 1}, {}, std::nullopt, PointRoleKind::Start,
                          PointRoleKind::End);
         }},
        {"add conic", false,
         [](S& s, F& f) {
             // Marks nothing, whereas the arc and the spline around it do. The flag has to be
             // stated for each edit and can't be inferred from the kind of geometry.
             undo_add_conic(s, f.doc, f.s1, {0, 0}, {2, 0}, {1, 1}, 0.7, {});
         }},
        {"add spline", true,
         [](S& s, F& f) {
             undo_add_spline(s, f.doc, f.s1, {{0, 0}, {1, 2}, {3, 1}});
         }},
        {"add ellipse", false,
         [](S& s, F& f) {
             undo_add_ellipse(s, f.doc, f.s1, {5, 5}, {3, 0}, 1);
         }},
        {"add point", false,
         [](S& s, F& f) {
             undo_add_point(s, f.doc, f.s1, {4, 4}, {});
         }},
        {"add polyline", true,
         [](S& s, F& f) {
             // Three points come with three snap records, one for each point, all empty here. The
             // last argument leaves the polyline open.
             undo_add_polyline(s, f.doc, f.s1, {{20, 0}, {25, 0}, {25, 5}}, {{}, {}, {}}, false);
         }},
        {"add sketch geometry", false,
         [](S& s, F& f) {
             // The second point lies on the circle: offsets of 3 and 4 from the centre give a
             // radius of 5.
             undo_add_sketch_geometry(s, f.doc, f.s1, TwoPointShape::Circle, {20, 20}, {23, 24}, 0.5, {});
         }},
        {"add sketch geometry", false,
         [](S& s, F& f) {
             undo_add_sketch_geometry_3(s, f.doc, f.s1, {30, 0}, {31, 0}, true, {}, std::nullopt, std::nullopt);
         }},
        {"fillet corner", true, [](S& s, F& f) { undo_fillet_corner(s, f.doc, f.s1, f.h, f.v, 2); }},
        {"chamfer corner", true, [](S& s, F& f) { undo_chamfer_corner(s, f.doc, f.s1, f.h, f.v, 2); }},
        {"mirror entities", true, [](S& s, F& f) { undo_mirror_entities(s, f.doc, f.s1, {f.conic}, f.v); }},
        {"project geometry", true,
         [](S& s, F& f) {
             undo_project_geometry(s, f.doc, f.s1, {{Entity{sketch::Point{{1, 9}}, true, true}, GeometryRef{}}});
         }},
        {"reselect projected entity edge", true,
         [](S& s, F& f) {
             GeometryRef edge;
             // The kind is set so that the new reference differs from the empty one the projected
             // point was created with.
             edge.kind = TopoKind::Edge;
             undo_reselect_projected_entity_edge(s, f.doc, f.s1, f.projected, Entity{sketch::Point{{4, 3}}, true, true},
                                                 edge);
         }},
        {"transform sketch entities", true,
         [](S& s, F& f) {
             undo_transform_sketch_entities(s, f.doc, f.s1, {f.conic}, Move{1, 1}, true);
         }},
        {"new sketch on plane", false,
         [](S& s, F& f) {
             // No feature uses the new sketch yet, so there is nothing to mark.
             undo_new_sketch(s, f.doc, "new sketch on plane", new_sketch_for_node(),
                             PlaneRef(plane_ref::Reference{RefPlane::YZ}), "Sketch3");
         }},
        {"import sketch DXF", false,
         [](S& s, F& f) { undo_import_sketch_dxf(s, f.doc, new_sketch_for_node(), "Drawing"); }},
        {"edit sketch plane", true,
         [](S& s, F& f) { undo_edit_sketch_plane(s, f.doc, f.s1, PlaneRef(plane_ref::Reference{RefPlane::XZ})); }},
        {"edit offset plane", true, [](S& s, F& f) { undo_edit_offset_plane(s, f.doc, f.s2, 8); }},
        {"trim entities", true, [](S& s, F& f) { undo_trim_entities(s, f.doc, "trim entities", f.s1, f.edited()); }},
        {"fully define sketch", true,
         [](S& s, F& f) { undo_sketch_edit(s, f.doc, "fully define sketch", f.s1, f.edited()); }},
        {"add dimension", true, [](S& s, F& f) { undo_add_dimension(s, f.doc, f.s1, f.edited()); }},
        {"reselect relation subjects", true,
         [](S& s, F& f) { undo_reselect_relation_subjects(s, f.doc, f.s1, f.edited()); }},
        {"replace relation", true, [](S& s, F& f) { undo_replace_relation(s, f.doc, f.s1, f.edited()); }},
        {"edit dimension", false,
         [](S& s, F& f) {
             // This edit takes a whole document instead of a sketch. The change is made in a copy,
             // so f.doc still holds the old state when the step is recorded. It marks nothing,
             // although the changed sketch is the same one that the trim and dimension rows pass
             // in.
             Document edited = f.doc;
             edited.sketches.at(f.s1).sketch = f.edited();
             undo_edit_dimension(s, f.doc, std::move(edited));
         }},
        {"delete relation", true, [](S& s, F& f) { EXPECT_TRUE(undo_delete_relation(s, f.doc, f.s1, f.joint)); }},
        {"delete sketch entities", true, [](S& s, F& f) { undo_delete_sketch_entities(s, f.doc, f.s1, {f.h}); }},
        {"fix", true, [](S& s, F& f) { undo_fix_or_unfix(s, f.doc, f.s1, {f.v}, true); }},
        {"unfix", true, [](S& s, F& f) { undo_fix_or_unfix(s, f.doc, f.s1, {f.projected}, false); }},
        {"toggle construction", true,
         [](S& s, F& f) {
             undo_toggle_construction(s, f.doc, f.s1, {f.h, f.v});
         }},
        {"edit conic weight", true,
         [](S& s, F& f) {
             // The slot belongs to the caller and has to stay empty when the weight is accepted.
             std::optional<std::string> error;
             undo_edit_conic_weight(s, f.doc, f.s1, f.conic, 0.9, error);
             EXPECT_FALSE(error.has_value());
         }},
        {"unlink projected entity", true,
         [](S& s, F& f) { undo_unlink_projected_entity(s, f.doc, f.s1, f.projected); }},
        {"mark revolve axis", true, [](S& s, F& f) { undo_mark_revolve_axis(s, f.doc, f.s1, f.v); }},
        {"move dimension label", false,
         [](S& s, F& f) {
             // Only the place of the label changes, not the geometry, so no user of the sketch is
             // marked.
             undo_move_dimension_label(s, f.doc, f.s1, f.length, {2, 3});
         }},
    };
}

TEST(SketchEdits, EveryEditIsOneLabelledStepThatUndoesAndRedoesExactly) {
    for (const EditCase& c : every_edit()) {
        SCOPED_TRACE(c.label);
        Fixture f;
        PartUndoStack stack;
        // Fixture and stack are new for each row, so exactly one entry can be expected afterwards.
        c.edit(stack, f);
        ASSERT_EQ(stack.undo_entries.size(), 1u);
        EXPECT_EQ(stack.undo_entries.back().label, c.label);
        EXPECT_EQ(!marked(f.doc).empty(), c.marks) << ::testing::PrintToString(marked(f.doc));
        // Both states are copied before undo() is called, because undo() changes the stack and the
        // document they come from. The snapshot in the entry is the document as it was before the
        // edit.
        const Document before = content(stack.undo_entries.back().snapshot);
        const Document after = content(f.doc);
        // Without this check an edit that did nothing would pass, as undoing and redoing no change
        // also compares equal.
        EXPECT_NE(after, before) << "the edit changed nothing";

        ASSERT_TRUE(undo(stack, f.doc));
        EXPECT_EQ(content(f.doc), before);
        ASSERT_TRUE(redo(stack, f.doc));
        EXPECT_EQ(content(f.doc), after);
    }
}

// The one entity an edit added to Sketch1.
SketchEntityId added_entity(const Document& before, Fixture& f) {
    // Returns the first entity whose id wasn't there before, so it fits only edits that add a
    // single one.
    for (const auto& [id, e] : f.sk().entities)
        if (!before.sketches.at(f.s1).sketch.entities.contains(id)) return id;
    // Records the failure and carries on with a default id, since a fatal assertion can't be used
    // in a function that returns a value.
    ADD_FAILURE() << "nothing was added";
    return {};
}

TEST(SketchEdits, CircleRadiusIsAtLeastAHundredth) {
    // The second click sets the radius, but never below 0.01: a drag of 0.004 is raised to 0.01,
    // 0.01 stays as it is, and 0.5 passes through unchanged.
    for (auto [drag, want] : std::vector<std::pair<double, double>>{{0.004, 0.01}, {0.01, 0.01}, {0.5, 0.5}}) {
        Fixture f;
        PartUndoStack stack;
        const Document before = f.doc;
        // The centre is far from the fixture's geometry, so no existing point can catch the
        // clicks.
        undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::Circle, {50, 50}, {50 + drag, 50}, 0.1, {});
        EXPECT_DOUBLE_EQ(std::get<sketch::Circle>(f.sk().entities.at(added_entity(before, f)).geo).radius, want);
    }
}

TEST(SketchEdits, MidpointLineRunsThroughItsMidpointAndTiesASnappedOne) {
    Fixture f;
    PartUndoStack stack;
    Document before = f.doc;
    // The first click is the midpoint and the second an end; the start is the end mirrored through
    // the midpoint: 2 * (1, 1) - (3, 2) = (-1, 0).
    undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::MidpointLine, {1, 1}, {3, 2}, 0.1, {});
    const SketchEntityId line = added_entity(before, f);
    EXPECT_EQ(std::get<sketch::Line>(f.sk().entities.at(line).geo), (sketch::Line{{-1, 0}, {3, 2}}));

    // A midpoint on an existing point holds the line's midpoint there.
    before = f.doc;
    // The click is 0.05 from h's Start at (10, 0), within the tolerance of 0.1, so that point is
    // taken as the midpoint.
    undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::MidpointLine, {10.05, 0}, {12, 0}, 0.1, {});
    const SketchEntityId held = added_entity(before, f);
    // Searches for the one relation that matters, so other relations added by the same edit don't
    // disturb the test.
    bool tied = false;
    for (const auto& [id, c] : f.sk().constraints)
        if (c == sketch::Constraint{sketch::Midpoint{{f.h, PointRoleKind::Start}, held}}) tied = true;
    EXPECT_TRUE(tied);
}

TEST(SketchEdits, TangentArcGetsCoincidentThenTangent) {
    Fixture f;
    PartUndoStack stack;
    // Copied before the edit, so the relations it adds can be told apart by their ids.
    const auto relations_before = f.sk().constraints;
    const DrawnPoint next = undo_add_arc(stack, f.doc, f.s1, {10, 5}, {10, 10}, {5, 5}, {},
                                         PointRef{f.v, PointRoleKind::End}, PointRoleKind::Start, PointRoleKind::End);
    std::vector<sketch::Constraint> added;
    for (const auto& [id, c] : f.sk().constraints)
        if (!relations_before.contains(id)) added.push_back(c);
    // The loop walks the relations in id order, so added[0] is the one created first. The indexing
    // below needs exactly two.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<sketch::Coincident>(added[0]));
    EXPECT_TRUE(std::holds_alternative<sketch::Tangent>(added[1]));
    EXPECT_EQ(std::get<sketch::Tangent>(added[1]).a, f.v);
    ASSERT_TRUE(next.found);
    // The returned point must equal the end stored in the arc once the edit is done, not merely
    // the place clicked, so a following segment can start from it.
    EXPECT_EQ(next.point, std::get<sketch::Arc>(f.sk().entities.at(next.entity).geo).end);
    EXPECT_TRUE(f.sk().solve_state.state.has_value());  // solved after the edit
}

TEST(SketchEdits, CenterRectangleAddsACentrePointUnlessOneWasThere) {
    Fixture f;
    PartUndoStack stack;
    std::size_t before = f.sk().entities.size();
    undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::CenterRectangle, {40, 40}, {42, 41}, 0.1, {});
    EXPECT_EQ(f.sk().entities.size(), before + 7);  // four sides, two diagonals, the centre point
    bool centre = false;
    // The coordinates are compared exactly, so the centre point must still stand where it was
    // clicked after the edit.
    for (const auto& [id, e] : f.sk().entities)
        if (e.construction && e.geo == sketch::EntityGeo{sketch::Point{{40, 40}}}) centre = true;
    EXPECT_TRUE(centre);

    before = f.sk().entities.size();
    // The centre falls on v's End at (0, 10). That point serves as the centre, which leaves four
    // sides and two diagonals: 6 new entities instead of 7.
    undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::CenterRectangle, {0, 10}, {2, 11}, 0.1, {});
    EXPECT_EQ(f.sk().entities.size(), before + 6);  // centred on v's end
}

TEST(SketchEdits, PolylineOfNoLinesChangesAndMarksNothingButIsAStep) {
    Fixture f;
    PartUndoStack stack;
    const Document before = f.doc;
    // One point makes no line. The documents are compared without settling them first, so a stray
    // mark would show up as a difference.
    undo_add_polyline(stack, f.doc, f.s1, {{1, 1}}, {{}}, false);
    EXPECT_EQ(f.doc, before);
    EXPECT_EQ(stack.undo_entries.size(), 1u);
}

// The relations an edit added to Sketch1, in id order.
std::vector<sketch::Constraint> added_relations(const Document& before, Fixture& f) {
    // The counterpart of added_entity for relations, returning all the new ones. The caller must
    // take its copy of the document before the edit.
    std::vector<sketch::Constraint> out;
    for (const auto& [id, c] : f.sk().constraints)
        if (!before.sketches.at(f.s1).sketch.constraints.contains(id)) out.push_back(c);
    return out;
}

std::size_t count_coincident(const std::vector<sketch::Constraint>& relations) {
    // count_if returns a signed number; the cast lets it be compared with the unsigned counts in
    // the cases.
    return static_cast<std::size_t>(std::count_if(relations.begin(), relations.end(), [](const sketch::Constraint& c) {
        return std::holds_alternative<sketch::Coincident>(c);
    }));
}

TEST(SketchEdits, PolylineBackOnItsStartIsJoinedAtItsTurnsOnly) {
    struct Case {
        std::vector<Vec2> points;
        bool closed;
        std::size_t lines, joins;
    };
    // An open polyline of n points has n - 1 lines and a join at each inner point, so three points
    // give 2 lines and 1 join. The closed case has four points, 3 lines, 2 inner joins and one
    // more from the last line back to the first. Whether the ends are joined follows the closed
    // flag: the first case also ends on its start, but stays open.
    const Case cases[] = {
        {{{20, 0}, {25, 0}, {20, 0}}, false, 2, 1},  // there and back: never a loop of no area
        {{{20, 0}, {25, 0}, {25, 5}, {20, 0}}, true, 3, 3},
        {{{20, 0}, {25, 0}, {25, 5}}, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        Fixture f;
        PartUndoStack stack;
        const Document before = f.doc;
        // Empty records bring in no snap relations, so the Coincident count covers the polyline's
        // own joins only.
        const std::vector<sketch::SnapResult> records(c.points.size());
        undo_add_polyline(stack, f.doc, f.s1, c.points, records, c.closed);
        EXPECT_EQ(f.sk().entities.size(), before.sketches.at(f.s1).sketch.entities.size() + c.lines);
        EXPECT_EQ(count_coincident(added_relations(before, f)), c.joins);
    }
}

TEST(SketchEdits, SlotAndPolygonHoldTheirClickedPoints) {
    // The slot's first click is its first arc's centre: the centerline's start is held there and
    // the slot keeps the place it was drawn at.
    Fixture f;
    PartUndoStack stack;
    Document before = f.doc;
    // Each sketch has its own origin entity, and relations refer to it through its Position role.
    const PointRef origin{f.sk().origin, PointRoleKind::Position};
    undo_add_polygon_or_slot(stack, f.doc, f.s1, SlotShape{2, SlotOrientation::Horizontal}, {0, 0}, {10, 0}, origin,
                             std::nullopt);
    SketchEntityId centerline{};
    // The centerline is recognised as the new entity with the construction flag set; the slot's
    // outline isn't construction geometry.
    for (const auto& [id, e] : f.sk().entities)
        if (!before.sketches.at(f.s1).sketch.entities.contains(id) && e.construction) centerline = id;
    // If nothing matched, the id is still the default one, and this stops the test before at()
    // would throw on it.
    ASSERT_TRUE(f.sk().entities.contains(centerline));
    EXPECT_EQ(std::get<sketch::Line>(f.sk().entities.at(centerline).geo), (sketch::Line{{0, 0}, {10, 0}}));
    std::vector<sketch::Constraint> added = added_relations(before, f);
    // Relations compare member by member, so the operands must be in the order the edit writes
    // them: the centerline first, then the origin.
    const sketch::Constraint held = sketch::Coincident{{centerline, PointRoleKind::Start}, origin};
    const sketch::Constraint level =
        sketch::Horizontal{{centerline, PointRoleKind::Start}, {centerline, PointRoleKind::End}};
    EXPECT_NE(std::find(added.begin(), added.end(), held), added.end());
    EXPECT_NE(std::find(added.begin(), added.end(), level), added.end());

    // The polygon's first click is its centre, the second its first vertex.
    before = f.doc;
    // The copy was taken again after the slot, so only the polygon's relations appear in the
    // difference.
    undo_add_polygon_or_slot(stack, f.doc, f.s1, PolygonShape{4}, {0, 10}, {3, 10}, PointRef{f.v, PointRoleKind::End},
                             std::nullopt);
    added = added_relations(before, f);
    bool centred = false;
    for (const sketch::Constraint& c : added) {
        const auto* co = std::get_if<sketch::Coincident>(&c);
        // Looks at the role only, not at which entity owns the centre. get_if gives null for other
        // kinds of relation, and the test of co keeps those from being dereferenced.
        centred |= co && co->a.role == PointRoleKind::Center && co->b == PointRef{f.v, PointRoleKind::End};
    }
    EXPECT_TRUE(centred);
}

TEST(SketchEdits, MidpointLineAlignedWithTheOriginAtItsStartIsAlignedAtItsEnd) {
    using sketch::NewPointRef;
    using sketch::SnapAxis;
    Fixture f;
    PartUndoStack stack;
    const Document before = f.doc;
    // The template names just the Start for the alignment with the origin. With the midpoint at
    // (40, 0) and the end at (42, 0), the start falls at (38, 0), so both ends lie level with the
    // origin.
    const SnapTemplate level = {
        sketch::snap::LineAxis{SnapAxis::Horizontal},
        sketch::snap::OriginAxis{NewPointRef::role(PointRoleKind::Start), SnapAxis::Horizontal}};
    undo_add_sketch_geometry(stack, f.doc, f.s1, TwoPointShape::MidpointLine, {40, 0}, {42, 0}, 0.1, level);
    const SketchEntityId line = added_entity(before, f);
    const PointRef origin{f.sk().origin, PointRoleKind::Position};
    std::size_t aligned_ends = 0;
    for (const sketch::Constraint& c : added_relations(before, f)) {
        // The line's own Horizontal relation ties its two ends together and doesn't have the
        // origin as its first point, so it isn't counted.
        const auto* h = std::get_if<sketch::Horizontal>(&c);
        if (h && h->a == origin && h->b.entity == line) ++aligned_ends;
    }
    EXPECT_EQ(aligned_ends, 2u);
}

TEST(SketchEdits, CornerAndMirrorSlotsHoldTheResultOrTheErrorText) {
    Fixture f;
    PartUndoStack stack;
    // Two layers of result: the outer one is empty when the sketch is gone, and the inner one
    // holds either the outcome or the error text. Both are checked before reading through them.
    auto ok = undo_fillet_corner(stack, f.doc, f.s1, f.h, f.v, 2);
    ASSERT_TRUE(ok.has_value() && ok->has_value());
    EXPECT_TRUE(f.sk().entities.contains((*ok)->new_entity));
    EXPECT_EQ((*ok)->removed_relations.size(), 1u);

    // Clears the marks left by the fillet, so the check below shows what the refused chamfer marks
    // by itself.
    settle(f.doc);
    const auto sketch_before = f.sk().entities;
    auto refused = undo_chamfer_corner(stack, f.doc, f.s1, f.h, f.h, 1);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, std::unexpected(std::string("chamfer: the two lines must differ")));
    EXPECT_EQ(f.sk().entities, sketch_before);
    EXPECT_EQ(marked(f.doc), (std::vector<std::string>{"A", "B", "C"}));  // marked even so

    auto text = undo_mirror_entities(stack, f.doc, f.s1, {f.h}, f.conic);
    EXPECT_EQ(*text, std::unexpected(std::string("mirror: axis must be a line")));
    // Both refused edits are counted too: here a step is recorded even when the tool returns an
    // error, unlike the conic weight edit.
    EXPECT_EQ(stack.undo_entries.size(), 3u);
}

TEST(SketchEdits, GoneSketchesChangeNothingAndMarkAsTheRowsSay) {
    struct Case {
        std::string label;
        bool marks;
        std::function<void(PartUndoStack&, Fixture&, const SketchId&)> edit;
    };
    // Whether a missing sketch still marks differs from edit to edit. Trimming and the general
    // sketch edit are handed the same draft, yet only the latter marks, so neither can stand in
    // for the other.
    const std::vector<Case> cases = {
        {"fillet corner", true,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             // The outer result is empty, which tells a missing sketch apart from a corner the
             // tool refused.
             EXPECT_FALSE(undo_fillet_corner(s, f.doc, g, f.h, f.v, 1).has_value());
         }},
        {"add spline", true,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             undo_add_spline(s, f.doc, g, {{0, 0}, {1, 1}});
         }},
        {"add point", false,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             undo_add_point(s, f.doc, g, {1, 1}, {});
         }},
        {"trim entities", false,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             undo_trim_entities(s, f.doc, "trim entities", g, f.draft);
         }},
        {"edit sketch", true,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             undo_sketch_edit(s, f.doc, "edit sketch", g, f.draft);
         }},
        {"delete relation", false,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             EXPECT_FALSE(undo_delete_relation(s, f.doc, g, f.joint));
         }},
        {"move dimension label", false,
         [](PartUndoStack& s, Fixture& f, const SketchId& g) {
             undo_move_dimension_label(s, f.doc, g, f.length, {1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        PartUndoStack stack;
        // The sketch the tool worked on is gone; the features that used it stay.
        const SketchId gone = f.s1;
        // Must be taken before the erase, because edited() reads Sketch1 through at(), which
        // throws once the sketch is gone.
        f.draft = f.edited();
        f.doc.sketches.erase(gone);
        const Document before = f.doc;
        c.edit(stack, f, gone);
        // The step is recorded although there was no sketch to change.
        EXPECT_EQ(stack.undo_entries.size(), 1u);
        // Only the sketches are compared, as some of these edits do mark features and the whole
        // documents would then differ.
        EXPECT_EQ(f.doc.sketches, before.sketches);
        EXPECT_EQ(!marked(f.doc).empty(), c.marks);
    }
}

TEST(SketchEdits, InPlaceEditsOfRelationsAndFlags) {
    Fixture f;
    PartUndoStack stack;
    // A relation already gone: false, no solve, nothing marked.
    ASSERT_TRUE(undo_delete_relation(stack, f.doc, f.s1, f.joint));
    settle(f.doc);
    // Emptied so that any solve during the second delete would leave a visible state behind.
    f.sk().solve_state = {};
    EXPECT_FALSE(undo_delete_relation(stack, f.doc, f.s1, f.joint));
    EXPECT_TRUE(marked(f.doc).empty());
    EXPECT_FALSE(f.sk().solve_state.state.has_value());

    // An offset edit of a plane that is not an offset changes nothing but marks its users.
    const PlaneRef plane = f.doc.sketches.at(f.s1).plane;
    // Sketch1 lies on a reference plane, which has no distance to set. Sketch2, edited below, is
    // on an offset plane and goes from 5 to 3.
    undo_edit_offset_plane(stack, f.doc, f.s1, 3);
    EXPECT_EQ(f.doc.sketches.at(f.s1).plane, plane);
    EXPECT_EQ(marked(f.doc), (std::vector<std::string>{"A", "B", "C"}));
    undo_edit_offset_plane(stack, f.doc, f.s2, 3);
    EXPECT_EQ(std::get<plane_ref::Offset>(f.doc.sketches.at(f.s2).plane).distance, 3);

    undo_mark_revolve_axis(stack, f.doc, f.s1, f.v);
    // Passing no line clears the axis that the call before it had set.
    undo_mark_revolve_axis(stack, f.doc, f.s1, std::nullopt);
    EXPECT_FALSE(f.sk().revolve_axis.has_value());

    // A refused conic weight puts its text in the caller's slot, replacing what was there.
    std::optional<std::string> error = "earlier";
    // Counted here because the earlier edits of this test share the stack.
    const std::size_t steps = stack.undo_entries.size();
    undo_edit_conic_weight(stack, f.doc, f.s1, f.conic, -1, error);
    EXPECT_EQ(error, "conic weight must be positive and finite");
    EXPECT_EQ(stack.undo_entries.size(), steps) << "a refused weight records no step";

    // Moving a label neither solves nor marks.
    settle(f.doc);
    // The same device as for the relation above: with the state emptied, a solve caused by the
    // move would be seen.
    f.sk().solve_state = {};
    undo_move_dimension_label(stack, f.doc, f.s1, f.length, {4, 5});
    EXPECT_EQ(f.sk().label_offsets.at(f.length), (Vec2{4, 5}));
    EXPECT_FALSE(f.sk().solve_state.state.has_value());
    EXPECT_TRUE(marked(f.doc).empty());

    // The second id belongs to nothing in the sketch. It is passed over, and the known line is
    // still toggled.
    undo_toggle_construction(stack, f.doc, f.s1, {f.h, SketchEntityId::new_id()});
    EXPECT_TRUE(f.sk().entities.at(f.h).construction);
}

}  // namespace
}  // namespace cad
