// The pick checks of the face and edge lists on two real blocks (two bodies) rebuilt by the
// OpenCASCADE kernel: the answer for an empty list (the body is taken from the pick), the
// precedence duplicate, different body, nothing suitable; passing over listed picks, picks of
// the other kind and indices past the end; a face that moved a hair still counts as listed;
// where a reference lies; the first selected planar face as a sketch-plane reference; the face
// list rows with their "X" and "Reselect" buttons; and a face a later feature removed, which is
// neither taken as a pick nor kept as a row that resolves.
#include "ui/part/feature_ref_lists.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <fmt/format.h>

#include <cmath>

#include "document/history.h"
#include "geometry/reference_resolve.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_rows.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::TempDir;

// The index of the face of `feature` whose normal is `normal`.
std::uint32_t face_with_normal(const AppState& app, const FeatureId& feature, Vec3 normal) {
    const auto& faces = app.active_session().rebuild_result().feature_results.at(feature).topology->faces;
    for (std::uint32_t i = 0; i < faces.size(); ++i) {
        const Vec3& n = faces[i].normal;
        if (std::abs(n[0] - normal[0]) + std::abs(n[1] - normal[1]) + std::abs(n[2] - normal[2]) < 1e-6) return i;
    }
    ADD_FAILURE() << "no such face";
    return 0;
}

class TwoBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        a = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        b = cad::test::add_block(part, {20, 0}, {30, 10}, 5);
        std::get<ExtrudeBoss>(find_feature(part, b)->def).merge_result = false;
        rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        a_top = face_with_normal(*rebuilt, a, {0, 0, 1});
        a_side = face_with_normal(*rebuilt, a, {1, 0, 0});
        b_top = face_with_normal(*rebuilt, b, {0, 0, 1});
        ASSERT_NE(rebuilt->active_session().rebuild_result().feature_results.at(a).body_id,
                  rebuilt->active_session().rebuild_result().feature_results.at(b).body_id);
    }
    AppState& state() { return *rebuilt; }
    SelectionItem face(const FeatureId& f, std::uint32_t i) { return SelectionItem::face(f.bytes(), i); }
    GeometryRef ref(const FeatureId& f, std::uint32_t i) {
        state().active_session().selection = {face(f, i)};
        auto r = pm_pick_validation(state().active_session(), {}, TopoKind::Face);
        EXPECT_TRUE(r) << (r ? "" : r.error());
        return r ? *r : GeometryRef{};
    }

    TempDir dir;
    std::optional<AppState> rebuilt;
    FeatureId a, b;
    std::uint32_t a_top = 0, a_side = 0, b_top = 0;
};

TEST_F(TwoBlocks, PickChecksAnswerInTheirPrecedence) {
    const GeometryRef top = ref(a, a_top);
    EXPECT_EQ(top.owning_feature, a);
    EXPECT_EQ(top.kind, TopoKind::Face);
    EXPECT_NEAR(top.hint.point[2], 5.0, 1e-9);
    EXPECT_NEAR(top.hint.measure, 100.0, 1e-9);
    EXPECT_EQ(top.hint.index_at_creation, a_top);
    ASSERT_TRUE(top.hint.direction);

    GeometryRef stale = top;
    stale.owning_feature = FeatureId::new_id();
    struct Case {
        const char* name;
        std::vector<GeometryRef> list;
        std::vector<SelectionItem> selection;
        TopoKind kind;
        std::optional<std::uint32_t> face;  // the answer's face of block a
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty list, nothing selected", {}, {}, TopoKind::Face, {}, "Select a face on this body in the viewport."},
        {"empty list takes the pick's body", {}, {face(b, b_top)}, TopoKind::Face, {}, ""},
        {"listed face passed over", {top}, {face(a, a_top), face(a, a_side)}, TopoKind::Face, a_side, ""},
        {"duplicate before different body",
         {top},
         {face(a, a_top), face(b, b_top)},
         TopoKind::Face,
         {},
         "The selected face is already in the list; select another face."},
        {"different body", {top}, {face(b, b_top)}, TopoKind::Face, {}, "The selected element is on a different body."},
        {"index past the end is skipped", {top}, {face(a, 999), face(a, a_side)}, TopoKind::Face, a_side, ""},
        {"faces ignored by an edge list",
         {top},
         {face(a, a_side)},
         TopoKind::Edge,
         {},
         "Select an edge on this body in the viewport."},
        {"no listed reference rebuilt",
         {stale},
         {face(a, a_side)},
         TopoKind::Face,
         {},
         "The feature's body has not been rebuilt yet."},
    };
    for (const Case& c : cases) {
        state().active_session().selection = c.selection;
        const auto got = pm_pick_validation(state().active_session(), c.list, c.kind);
        if (!c.message.empty()) {
            ASSERT_FALSE(got) << c.name;
            EXPECT_EQ(got.error(), c.message) << c.name;
        } else {
            ASSERT_TRUE(got) << c.name << ": " << got.error();
            if (c.face) EXPECT_EQ(got->hint.index_at_creation, *c.face) << c.name;
            else EXPECT_EQ(got->owning_feature, b) << c.name;
        }
    }
}

TEST_F(TwoBlocks, AnEdgeListTakesEdgesAndAMovedFaceStillCountsAsListed) {
    state().active_session().selection = {face(a, a_top), SelectionItem::edge(a.bytes(), 0)};
    const auto edge = pm_pick_validation(state().active_session(), {}, TopoKind::Edge);
    ASSERT_TRUE(edge) << edge.error();
    EXPECT_EQ(edge->kind, TopoKind::Edge);
    // A straight edge's pick records its line's direction, a unit vector.
    ASSERT_TRUE(edge->hint.direction);
    EXPECT_NEAR(norm(*edge->hint.direction), 1, 1e-12);
    EXPECT_EQ(pm_pick_validation(state().active_session(), std::vector{*edge}, TopoKind::Edge).error(),
              "The selected edge is already in the list; select another edge.");

    // The stored hint is from before a rebuild that moved the face by less than 1e-6.
    GeometryRef moved = ref(a, a_top);
    moved.hint.point[0] += 5e-7;
    state().active_session().selection = {face(a, a_top)};
    EXPECT_EQ(pm_pick_validation(state().active_session(), std::vector{moved}, TopoKind::Face).error(),
              "The selected face is already in the list; select another face.");
}

TEST_F(TwoBlocks, WithoutRebuildResultsNothingCanBePicked) {
    state().active_session().selection = {face(a, a_top)};
    state().active_session().rebuild_result().feature_results.clear();
    EXPECT_EQ(pm_pick_validation(state().active_session(), {}, TopoKind::Face).error(),
              "The feature's body has not been rebuilt yet.");
}

TEST_F(TwoBlocks, ReferenceLocationAndSelectedPlanarFace) {
    const GeometryRef top = ref(a, a_top);
    const auto at = reference_location(state().active_session(), top);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->point[0], 5.0, 1e-9);
    EXPECT_NEAR(at->point[2], 5.0, 1e-9);
    EXPECT_NEAR(at->size, 100.0, 1e-9);
    GeometryRef elsewhere = top;
    elsewhere.owning_feature = FeatureId::new_id();
    EXPECT_FALSE(reference_location(state().active_session(), elsewhere));

    state().active_session().selection = {SelectionItem::edge(a.bytes(), 0), face(b, b_top), face(a, a_top)};
    const auto plane = selected_planar_face_ref(state().active_session());
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->owning_feature, b) << "the first face, wherever it stands";
    state().active_session().selection = {face(a, 999), face(b, b_top)};
    EXPECT_FALSE(selected_planar_face_ref(state().active_session())) << "only the first face is looked at";
    state().active_session().selection = {};
    EXPECT_FALSE(selected_planar_face_ref(state().active_session()));
}

TEST_F(TwoBlocks, FaceListRowsAndTheirButtons) {
    const GeometryRef top = ref(a, a_top);
    GeometryRef missing = top;
    missing.owning_feature = FeatureId::new_id();
    std::vector<GeometryRef> list{top};
    FaceListResult result;
    bool added = false;
    TestUi ui;
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
        result = face_reference_list(ctx, state().active_session(), std::nullopt, "Face set 1", list);
        added = add_selected_face_button(ctx, state().active_session(), std::nullopt, list);
        ImGui::End();
    };
    state().active_session().selection = {face(a, a_top)};
    ui.frame(body);
    EXPECT_TRUE(ui.access().find_by_label(fmt::format("1 Face set 1 — resolves @ {}", a_top)));
    ASSERT_TRUE(ui.access().find_by_label("X"));
    EXPECT_TRUE(ui.access().find_by_label("X")->disabled) << "the last reference stays";
    EXPECT_TRUE(ui.access().find_by_label("Add selected face")->disabled) << "the selected face is listed";

    state().active_session().selection = {face(a, a_side)};
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Add selected face"));
    ui.frame(body);
    EXPECT_TRUE(added);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].hint.index_at_creation, a_side);

    list[0] = missing;
    state().active_session().selection = {face(a, a_top)};
    ui.frame(body);
    EXPECT_TRUE(ui.access().find_by_label("1 Face set 1 — MISSING"));
    ASSERT_TRUE(ui.request_click("Reselect"));
    ui.frame(body);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(list[0].owning_feature, a);
    EXPECT_EQ(list[0].hint.index_at_creation, a_top);

    ASSERT_TRUE(ui.request_click("X"));
    ui.frame(body);
    EXPECT_EQ(result.removed, std::optional<std::size_t>(0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].hint.index_at_creation, a_side);
}

// Block a (5 high) and, merged onto it, block c on the same footprint but 8 high: the union
// leaves no face where a's top was. Then block d, a body of its own, so that an edit can come
// after c.
class BuriedFace : public ::testing::Test {
protected:
    void SetUp() override {
        Document part = new_part_document("Part1");
        a = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        c = cad::test::add_block(part, {0, 0}, {10, 10}, 8);
        d = cad::test::add_block(part, {20, 0}, {30, 10}, 5);
        std::get<ExtrudeBoss>(find_feature(part, d)->def).merge_result = false;
        rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        a_top = face_with_normal(*rebuilt, a, {0, 0, 1});
        c_top = face_with_normal(*rebuilt, c, {0, 0, 1});
    }
    AppState& state() { return *rebuilt; }
    // The reference a pick of that face would have made when the face was still on the model.
    GeometryRef stored(const FeatureId& f, std::uint32_t i) {
        const auto& topology = *state().active_session().rebuild_result().feature_results.at(f).topology;
        return GeometryRef{
            .owning_feature = f, .kind = TopoKind::Face, .hint = *topology_hint(topology, TopoKind::Face, i)};
    }

    TempDir dir;
    std::optional<AppState> rebuilt;
    FeatureId a, c, d;
    std::uint32_t a_top = 0, c_top = 0;
};

TEST_F(BuriedFace, APickOfTheBuriedFaceIsPassedOver) {
    state().active_session().selection = {SelectionItem::face(a.bytes(), a_top)};
    EXPECT_EQ(pm_pick_validation(state().active_session(), {}, TopoKind::Face).error(),
              "Select a face on this body in the viewport.");
    // The viewport names a face by the feature that last wrote its body; d made a body of its own.
    state().active_session().selection = {SelectionItem::face(a.bytes(), a_top), SelectionItem::face(c.bytes(), c_top)};
    const auto pick = pm_pick_validation(state().active_session(), {}, TopoKind::Face);
    ASSERT_TRUE(pick) << pick.error();
    EXPECT_EQ(pick->owning_feature, c);
}

TEST_F(BuriedFace, RowsOfTheBuriedFaceAskForAnotherPick) {
    std::vector<GeometryRef> list{stored(a, a_top)};
    std::optional<FeatureId> editing;
    TestUi ui;
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 600));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
        face_reference_list(ctx, state().active_session(), editing, "Face", list);
        ImGui::End();
    };
    const std::string resolves = fmt::format("1 Face — resolves @ {}", a_top);
    struct Case {
        const char* name;
        std::optional<FeatureId> editing;
        std::string row;
    };
    const Case cases[] = {
        // A new feature comes after c, which buried the face.
        {"new feature", std::nullopt, "1 Face — MISSING"},
        {"editing a feature after c", d, "1 Face — Missing, reselect"},
        // c itself receives a's body before the union.
        {"editing c", c, resolves},
    };
    for (const Case& k : cases) {
        editing = k.editing;
        ui.frame(body);
        EXPECT_TRUE(ui.access().find_by_label(k.row)) << k.name;
        EXPECT_EQ(ui.access().find_by_label("Reselect") != nullptr, k.row != resolves) << k.name;
    }
}

}  // namespace
}  // namespace cad::ui
