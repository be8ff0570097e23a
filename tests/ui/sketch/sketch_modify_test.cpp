// The modify tools' commits in sketch mode, on the real sketch tools and solver:
// - the status text of an edit that removed relations (none, one, several);
// - Trim at a click: the piece under the click goes, one "trim entities" step, "Trimmed"; a
//   point item of the trimmed entity gives way to entity items of the kept pieces and the
//   application selection follows; a refused trim shows the tool's text and leaves the history
//   (redo included) alone; a click near nothing or on a point entity does nothing;
// - Extend: "Extended", the selection kept and republished; a refusal records nothing;
// - Offset Apply: "Offset created", the copies become the selection; the tool's refusal and a
//   deleted sketch record nothing;
// - Fillet, Chamfer and Mirror from the panel: their status texts, the selection rules, and a
//   refused fillet or chamfer that leaves no empty step and keeps redo;
// - (what the panel reads off the selection: tests/sketch/modify_selection_test.cpp);
// - the Trim hover names the span the click would cut, and finds it anew after an edit; the
//   Extend hover shows the extension;
// - publishing the sketch selection keeps the rest of the application selection in order.
#include "ui/sketch/sketch_modify.h"
#include "ui/sketch/sketch_mode_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch_fixture.h"
#include "ui/commands/undo_redo.h"
#include "ui/sketch/sketch_modify_hover.h"

namespace cad::ui {
namespace {

using sketch::Line;
using sketch::PointRoleKind;

bool same_items(const std::vector<SelectionItem>& got, const std::vector<SelectionItem>& want) {
    return got.size() == want.size() && std::equal(got.begin(), got.end(), want.begin(), same_selection_item);
}

class SketchModifyTest : public test::SketchModeTest {
protected:
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size(); }
    std::size_t redos() const { return state.active_session().part_history().redo_entries.size(); }
    std::string last_label() const { return state.active_session().part_history().undo_entries.back().label; }
    std::vector<SketchSelectionItem>& selection() { return sketch_mode(state.active_session()).sketch_selection; }
    std::size_t curves() {
        std::size_t n = 0;
        for (const auto& [eid, e] : sk().entities) n += !std::holds_alternative<sketch::Point>(e.geo);
        return n;
    }
    // Records one real edit and undoes it, so that the history holds one redo entry.
    void leave_one_redo() {
        const SketchEntityId spare = add(Line{{50, 50}, {60, 50}});
        selection() = {spare};
        sketch_mode(state.active_session()).offset_distance = 1.0;
        apply_offset(SketchContext{state}, id, {spare});
        ASSERT_EQ(state.status_text, "Offset created");
        cmd_undo(state);
        ASSERT_EQ(redos(), 1u);
        selection().clear();
    }
};

TEST(StatusWithItems, NamesTheRemovedRelationsWithTheirCount) {
    const ConstraintId a = ConstraintId::new_id();
    const ConstraintId b = ConstraintId::new_id();
    struct Case {
        sketch::RelationLabels removed;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, "Trimmed"},
        {{{a, "Horizontal1"}}, "Trimmed; removed 1 constraint that no longer applied: Horizontal1"},
        {{{a, "Horizontal1"}, {b, "D1"}}, "Trimmed; removed 2 constraints that no longer applied: Horizontal1, D1"},
    };
    for (const Case& c : cases) EXPECT_EQ(status_with_items("Trimmed", c.removed), c.text);
}

TEST_F(SketchModifyTest, TrimRemovesThePieceUnderTheClickAndReselectsThePieces) {
    const SketchEntityId across = add(Line{{-10, 0}, {10, 0}});
    const SketchEntityId up = add(Line{{0, -10}, {0, 10}});
    selection() = {PointRef{across, PointRoleKind::Start}, up};
    trim_at_click(SketchContext{state}, id, {5, 0.1}, 0.5);

    EXPECT_EQ(state.status_text, "Trimmed");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "trim entities");
    EXPECT_FALSE(sk().entities.contains(across));
    ASSERT_EQ(curves(), 2u);
    ASSERT_EQ(selection().size(), 2u);
    const SketchEntityId piece = std::get<SketchEntityId>(selection()[0]);
    const auto& kept = std::get<Line>(sk().entities.at(piece).geo);
    EXPECT_NEAR(kept.start[0], -10, 1e-9);
    EXPECT_NEAR(kept.end[0], 0, 1e-6);
    EXPECT_EQ(selection()[1], SketchSelectionItem(up));
    EXPECT_TRUE(same_items(state.active_session().selection,
                           {SelectionItem::sketch_entity(id, piece), SelectionItem::sketch_entity(id, up)}));
}

TEST_F(SketchModifyTest, RefusedTrimKeepsDocumentHistoryAndSelection) {
    leave_one_redo();
    const SketchEntityId lone = add(Line{{20, 20}, {30, 20}});
    selection() = {lone};
    const sketch::Sketch before = sk();
    trim_at_click(SketchContext{state}, id, {25, 20}, 0.5);
    EXPECT_EQ(state.status_text, "trim: no distinct crossing leaves a surviving span");
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(redos(), 1u);
    EXPECT_EQ(sk().entities.size(), before.entities.size());
    EXPECT_EQ(selection(), std::vector<SketchSelectionItem>{lone});
}

TEST_F(SketchModifyTest, TrimAndExtendIgnoreClicksAwayFromCurves) {
    add(Line{{-10, 0}, {10, 0}});
    add(Line{{0, -10}, {0, 10}});
    add(sketch::Point{{5, 5}});
    state.status_text = "Ready";
    for (const Vec2 click : {Vec2{5, 5}, Vec2{5, 0.5}, Vec2{40, 40}}) {
        trim_at_click(SketchContext{state}, id, click, 0.5);
        extend_at_click(SketchContext{state}, id, click, 0.5);
    }
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_EQ(steps(), 0u);
}

TEST_F(SketchModifyTest, ExtendLengthensToTheNextCurveAndKeepsTheSelection) {
    const SketchEntityId wall = add(Line{{10, -10}, {10, 10}});
    const SketchEntityId grow = add(Line{{0, 0}, {5, 0}});
    selection() = {grow};
    extend_at_click(SketchContext{state}, id, {4.9, 0}, 0.5);
    EXPECT_EQ(state.status_text, "Extended");
    EXPECT_EQ(last_label(), "extend entity");
    EXPECT_NEAR(std::get<Line>(sk().entities.at(grow).geo).end[0], 10, 1e-6);
    EXPECT_EQ(selection(), std::vector<SketchSelectionItem>{grow});
    EXPECT_TRUE(same_items(state.active_session().selection, {SelectionItem::sketch_entity(id, grow)}));

    // The wall meets nothing beyond either of its ends.
    extend_at_click(SketchContext{state}, id, {10, 9.9}, 0.5);
    EXPECT_EQ(state.status_text, "extend: nothing to extend to");
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(sk().entities.contains(wall));
}

TEST_F(SketchModifyTest, OffsetApplySelectsTheCopiesAndReportsRefusals) {
    const SketchEntityId line = add(Line{{0, 0}, {10, 0}});
    sketch_mode(state.active_session()).offset_distance = 2.0;
    sketch_mode(state.active_session()).offset_add_dimensions = false;
    apply_offset(SketchContext{state}, id, {line});
    EXPECT_EQ(state.status_text, "Offset created");
    EXPECT_EQ(last_label(), "offset entities");
    ASSERT_EQ(selection().size(), 1u);
    const auto& copy = std::get<Line>(sk().entities.at(std::get<SketchEntityId>(selection()[0])).geo);
    EXPECT_NEAR(copy.start[1], 2.0, 1e-9);

    const SketchEntityId circle = add(sketch::Circle{{50, 0}, 5});
    sketch_mode(state.active_session()).offset_distance = -5.0;
    apply_offset(SketchContext{state}, id, {circle});
    EXPECT_EQ(state.status_text, "offset: distance exceeds the circle radius");
    EXPECT_EQ(steps(), 1u);

    state.active_session().part.sketches.erase(id);
    apply_offset(SketchContext{state}, id, {circle});
    EXPECT_EQ(state.status_text, "offset: sketch no longer exists");
    EXPECT_EQ(steps(), 1u);
}

TEST_F(SketchModifyTest, FilletAndChamferRoundTheSelectedCorner) {
    struct Case {
        void (*apply)(SketchContext, const SketchId&);
        std::string label;
        std::string status;
        std::size_t arcs;
    };
    const std::vector<Case> cases = {
        {apply_fillet, "fillet corner", "Fillet created", 1},
        {apply_chamfer, "chamfer corner", "Chamfer created", 0},
    };
    for (const Case& c : cases) {
        sk() = sketch::new_sketch();
        state.active_session().part_history() = {};
        const SketchEntityId a = add(Line{{0, 0}, {20, 0}});
        const SketchEntityId b = add(Line{{0, 0}, {0, 20}});
        selection() = {a, b};
        c.apply(SketchContext{state}, id);
        EXPECT_EQ(state.status_text, c.status);
        ASSERT_EQ(steps(), 1u);
        EXPECT_EQ(last_label(), c.label);
        EXPECT_TRUE(selection().empty());
        EXPECT_TRUE(same_items(state.active_session().selection, {SelectionItem::sketch(id)}));
        std::size_t arcs = 0;
        for (const auto& [eid, e] : sk().entities) arcs += std::holds_alternative<sketch::Arc>(e.geo);
        EXPECT_EQ(arcs, c.arcs) << c.label;
    }
}

TEST_F(SketchModifyTest, RefusedCornerLeavesNoStepAndKeepsRedo) {
    struct Case {
        void (*apply)(SketchContext, const SketchId&);
        double* size;
        std::string status;
    };
    const std::vector<Case> cases = {
        {apply_fillet, &sketch_mode(state.active_session()).fillet_radius,
         "fillet: radius too large for the selected lines"},
        {apply_chamfer, &sketch_mode(state.active_session()).chamfer_distance,
         "chamfer: distance too large for the selected lines"},
    };
    for (const Case& c : cases) {
        sk() = sketch::new_sketch();
        state.active_session().part_history() = {};
        leave_one_redo();
        const SketchEntityId a = add(Line{{0, 0}, {2, 0}});
        const SketchEntityId b = add(Line{{0, 0}, {0, 2}});
        selection() = {a, b};
        *c.size = 50.0;
        c.apply(SketchContext{state}, id);
        EXPECT_EQ(state.status_text, c.status);
        EXPECT_EQ(steps(), 0u) << c.status;
        EXPECT_EQ(redos(), 1u) << c.status;
        EXPECT_EQ(selection().size(), 2u) << "a refusal keeps the selection";
    }
}

TEST_F(SketchModifyTest, MirrorCopiesAboutTheConstructionLineAndKeepsTheSelection) {
    const SketchEntityId axis = add(Line{{0, -10}, {0, 10}}, true);
    const SketchEntityId a = add(Line{{2, 0}, {5, 0}});
    const SketchEntityId b = add(sketch::Circle{{4, 4}, 1});
    selection() = {a, axis, b};
    apply_mirror(SketchContext{state}, id);
    EXPECT_EQ(state.status_text, "Mirror created");
    EXPECT_EQ(last_label(), "mirror entities");
    EXPECT_EQ(curves(), 5u);
    EXPECT_EQ(selection().size(), 3u);
    bool mirrored_circle = false;
    for (const auto& [eid, e] : sk().entities)
        if (auto* c = std::get_if<sketch::Circle>(&e.geo); c && std::abs(c->center[0] + 4) < 1e-6)
            mirrored_circle = true;
    EXPECT_TRUE(mirrored_circle);
}

TEST_F(SketchModifyTest, TrimHoverFollowsTheDocumentRevision) {
    const SketchEntityId across = add(Line{{-10, 0}, {10, 0}});
    add(Line{{0, -10}, {0, 10}});
    auto hover = trim_hover_at(SketchContext{state}, id, {7, 0.1}, 0.5);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->entity, across);
    EXPECT_NEAR(std::get<Line>(hover->removed).start[0], 0.0, 1e-9);
    EXPECT_NEAR(std::get<Line>(hover->removed).end[0], 10.0, 1e-9);

    // A new cutter recorded as an edit splits the span the hover showed.
    record_undo_and_apply(state.active_session().part_history(), "add line", state.active_session().part,
                          [&](Document& part) {
                              sketch::add_entity(part.sketches.at(id).sketch, sketch::Entity{Line{{5, -10}, {5, 10}}});
                          });
    hover = trim_hover_at(SketchContext{state}, id, {7, 0.1}, 0.5);
    ASSERT_TRUE(hover);
    EXPECT_NEAR(std::get<Line>(hover->removed).start[0], 5.0, 1e-9);

    EXPECT_FALSE(trim_hover_at(SketchContext{state}, id, {30, 30}, 0.5));
    const SketchEntityId lone = add(Line{{20, 20}, {30, 20}});
    EXPECT_FALSE(trim_hover_at(SketchContext{state}, id, {25, 20}, 0.5)) << "nothing to cut: no hover";
    (void)lone;
}

TEST_F(SketchModifyTest, ExtendHoverShowsTheExtension) {
    add(Line{{10, -10}, {10, 10}});
    const SketchEntityId grow = add(Line{{0, 0}, {5, 0}});
    auto hover = extend_hover_at(SketchContext{state}, id, {4.9, 0}, 0.5);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->entity, grow);
    EXPECT_NEAR(std::get<Line>(hover->extended).end[0], 10.0, 1e-9);
    EXPECT_FALSE(extend_hover_at(SketchContext{state}, id, {10, 9.9}, 0.5));

    // A nearer wall recorded as an edit stops the extension short of the old one.
    record_undo_and_apply(state.active_session().part_history(), "add line", state.active_session().part,
                          [&](Document& part) {
                              sketch::add_entity(part.sketches.at(id).sketch, sketch::Entity{Line{{7, -10}, {7, 10}}});
                          });
    hover = extend_hover_at(SketchContext{state}, id, {4.9, 0}, 0.5);
    ASSERT_TRUE(hover);
    EXPECT_NEAR(std::get<Line>(hover->extended).end[0], 7.0, 1e-9);
    // The other end of the same line looks the other way and finds nothing.
    EXPECT_FALSE(extend_hover_at(SketchContext{state}, id, {0.1, 0}, 0.5));
}

TEST_F(SketchModifyTest, PublishingKeepsOtherItemsInOrder) {
    const SketchEntityId a = add(Line{{0, 0}, {1, 0}});
    const SelectionItem body = SelectionItem::body(BodyId::new_id());
    const SelectionItem elsewhere = SelectionItem::sketch_entity(SketchId::new_id(), a);
    state.active_session().selection = {body, SelectionItem::sketch_entity(id, a), elsewhere,
                                        SelectionItem::sketch(id)};
    selection() = {PointRef{a, PointRoleKind::Start}};
    deselect_sketch_items(SketchContext{state}, id);
    EXPECT_TRUE(same_items(state.active_session().selection, {body, elsewhere, SelectionItem::sketch(id)}));
    selection() = {a};
    deselect_sketch_items(SketchContext{state}, id);
    EXPECT_TRUE(same_items(state.active_session().selection, {body, elsewhere, SelectionItem::sketch_entity(id, a)}));
}

}  // namespace
}  // namespace cad::ui
