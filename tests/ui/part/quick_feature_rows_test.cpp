// The one-click rows of an edge or face selection, on a block rebuilt by the real kernel and
// drawn in a real interface frame:
// - Fillet R3 / Chamfer 1 open their page on the edges that still resolve (3 mm, 1 mm), tangent
//   propagation growing the list; edges of deleted geometry report "No valid edges selected";
// - the six split line buttons and the definition each opens;
// - the new sketch row: on the picked planar face unless another plane is chosen, the face choice
//   and "Create Sketch" disabled for a face that is not planar;
// - Offset Surface and Move Face are added at once (one undo step "add feature"); Shell and Draft
//   only open a page;
// - previews: an unchanged Offset Surface is asked for once, Preview Shell asks afresh, and after
//   Cancel the same definition is not previewed again until it changes.
#include "ui/part/quick_feature_rows.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "document/history.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Each test gets its own fixture object, so SetUp gives it a freshly rebuilt block and nothing
// carries over from another test. A test puts a row in a callback, frame() draws it and may click
// it, and the checks then read the draft page, status text, undo entries or preview fields out of
// `state`. Within one test an open draft stays open until it is closed or replaced.
class QuickRows : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        // The part is moved into the session here, so `block` is the only handle left for finding
        // the feature in the rebuild result. If the rebuild fails, the ASSERT leaves SetUp before
        // `*rebuilt` is read, and gtest then skips the test body.
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        const auto& topo = *state->active_session().rebuild_result().feature_results.at(block).topology;
        // Built by hand from what the kernel reported for face 0, with its index as the last hint
        // value. Tests compare whole definitions with ==, so every hint field has to equal what a
        // row derives from a pick of face 0.
        top = GeometryRef{block, TopoKind::Face, {}};
        top.hint = {topo.faces[0].centroid, topo.faces[0].normal, topo.faces[0].area, 0};
    }
    // The index is a position in the block's edge list and is not checked here, so edge(9999) is a
    // well-formed item that resolves to nothing.
    SelectionItem edge(std::uint32_t i) const { return SelectionItem::edge(block.bytes(), i); }
    // Null both when no page is open and when the open page holds another kind of feature, so
    // assert that a draft exists before dereferencing. The pointer leads into the live draft and
    // must not be kept past close_draft().
    const std::vector<GeometryRef>* draft_edges() const {
        if (!part_live_tab(state->active_session().wings).draft()) return nullptr;
        if (const auto* f = std::get_if<Fillet>(&part_live_tab(state->active_session().wings).draft()->definition))
            return &f->edges;
        if (const auto* c = std::get_if<Chamfer>(&part_live_tab(state->active_session().wings).draft()->definition))
            return &c->edges;
        return nullptr;
    }
    // One frame drawing `rows`, clicking the button labelled `press` when given.
    void frame(const std::function<void(UiContext&)>& rows, std::string_view press = {}) {
        // The button has to exist before it can be clicked: one frame draws it, request_click()
        // queues the click by label, and the frame below carries it out. Without `press` a single
        // frame is drawn.
        if (!press.empty()) {
            ui.frame([&](UiContext& ctx) { window(ctx, rows); });
            ASSERT_TRUE(ui.request_click(press)) << press;
        }
        ui.frame([&](UiContext& ctx) { window(ctx, rows); });
    }
    static void window(UiContext& ctx, const std::function<void(UiContext&)>& rows) {
        // Applies to the next window begun, so it has to come before Begin. End is called whatever
        // Begin returns, as ImGui requires.
        ImGui::SetNextWindowSize(ImVec2(420, 300));
        ImGui::Begin("Properties");
        rows(ctx);
        ImGui::End();
    }
    // Tests compare this with an earlier reading instead of a fixed number, so entries already
    // there do not matter.
    std::size_t undo_steps() const { return state->active_session().part_history().undo_entries.size(); }

    // Declared before `state` so that it is destroyed after it: the directory outlives the session
    // whose data lies in it.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId block;
    GeometryRef top;
    TestUi ui;
};

TEST_F(QuickRows, FilletAndChamferOpenOnTheEdgesThatResolve) {
    // The returned callback holds its own copy of the edge list, so it does not depend on how long
    // the argument lives.
    const auto row = [&](const std::vector<SelectionItem>& edges) {
        return [&, edges](UiContext& ctx) { fillet_chamfer_row(ctx, PartContext{*state}, edges); };
    };
    frame(row({edge(0), edge(1)}), "Fillet R3");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Fillet1");
    EXPECT_EQ(std::get<Fillet>(part_live_tab(state->active_session().wings).draft()->definition).radius, 3.0);
    // Two edges picked and two in the list: on this block, tangent propagation adds none.
    EXPECT_EQ(draft_edges()->size(), 2u);

    // The top loop of a box is no tangent chain, but a repeated edge is not taken out again.
    part_live_tab(state->active_session().wings).close_draft();
    frame(row({edge(2), edge(2)}), "Chamfer 1");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Chamfer1");
    EXPECT_EQ(std::get<Chamfer>(part_live_tab(state->active_session().wings).draft()->definition).distance, 1.0);
    // edge(2) picked twice gives one entry. Treating the second pick as a toggle would give 0, and
    // plain appending would give 2.
    EXPECT_EQ(draft_edges()->size(), 1u);

    // Edges of geometry that is gone.
    part_live_tab(state->active_session().wings).close_draft();
    // Two ways of not resolving: a feature id the rebuild has never seen, and a known feature with
    // an index beyond its edges. The draft was closed just before, so a page found open afterwards
    // could only come from this click.
    const std::vector<SelectionItem> gone{SelectionItem::edge(FeatureId::new_id().bytes(), 0), edge(9999)};
    frame(row(gone), "Chamfer 1");
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(state->status_text, "No valid edges selected");
}

TEST_F(QuickRows, SplitLineButtons) {
    // The block is the only feature, so the first body is the one that `top` belongs to.
    const BodyId body = state->active_session().rebuild_result().bodies.front().body;
    struct Case {
        std::string_view button;
        SplitLineMode mode;
    };
    // The plane buttons cut with a reference plane, while the axis buttons take a silhouette along
    // a unit vector; "X", for instance, must give {1, 0, 0}.
    const std::vector<Case> cases{
        {"XY", split_line_mode::Intersection{PlaneRef(plane_ref::Reference{RefPlane::XY})}},
        {"YZ", split_line_mode::Intersection{PlaneRef(plane_ref::Reference{RefPlane::YZ})}},
        {"XZ", split_line_mode::Intersection{PlaneRef(plane_ref::Reference{RefPlane::XZ})}},
        {"X", split_line_mode::Silhouette{{1, 0, 0}}},
        {"Y", split_line_mode::Silhouette{{0, 1, 0}}},
        {"Z", split_line_mode::Silhouette{{0, 0, 1}}},
    };
    for (const Case& c : cases) {
        // Closing the previous page ties each draft to its own button. Nothing is added to the
        // part in between, so the name stays "Split Line1" in all six rounds.
        part_live_tab(state->active_session().wings).close_draft();
        frame([&](UiContext& ctx) { split_line_rows(ctx, PartContext{*state}, body, {top}); }, c.button);
        ASSERT_TRUE(part_live_tab(state->active_session().wings).draft()) << c.button;
        EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Split Line1");
        EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->definition,
                  FeatureDef(SplitLine{body, {top}, c.mode}))
            << c.button;
    }
}

TEST_F(QuickRows, NewSketchOnTheFaceOrAChosenPlane) {
    const auto row = [&](UiContext& ctx) { new_sketch_row(ctx, *state, SelectionItem::face(block.bytes(), 0)); };
    // Reads and resets in one go: it returns the plane of the sketch just opened, then puts the
    // session back into part mode so that the row can be used again. If no sketch was opened it
    // returns nullopt, which fails the comparison with a plane.
    const auto sketch_plane = [&]() -> std::optional<PlaneRef> {
        if (state->active_session().editor_mode != EditorMode::Sketch || !state->active_session().active_sketch)
            return std::nullopt;
        // Copied out before active_sketch is reset, because that id is the key used for the
        // lookup.
        PlaneRef plane = state->active_session().part.sketches.at(*state->active_session().active_sketch).plane;
        state->active_session().editor_mode = EditorMode::Part;
        state->active_session().active_sketch.reset();
        return plane;
    };
    frame(row, "Create Sketch");
    EXPECT_EQ(sketch_plane(), PlaneRef(plane_ref::Face{top}));
    // The plane is chosen in one frame and used in a later one, so the row has to remember the
    // choice between frames.
    frame(row, "XZ");
    frame(row, "Create Sketch");
    EXPECT_EQ(sketch_plane(), PlaneRef(plane_ref::Reference{RefPlane::XZ}));
}

TEST(QuickRowsOnACylinder, NoSketchOnACurvedFace) {
    cad::test::TempDir dir;
    Document part;
    // A circle of radius 20 extruded by 30 has a curved side as well as flat ends, which the
    // fixture's block cannot offer.
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Circle{{0, 0}, 20}});
    const SketchId id = SketchId::new_id();
    part.sketches.emplace(
        id,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = id;
    boss.distance = 30;
    const FeatureId cylinder = insert_feature_node(part, "Boss-Extrude1", std::move(boss));
    auto state = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    ASSERT_TRUE(state);
    const auto& faces = state->active_session().rebuild_result().feature_results.at(cylinder).topology->faces;
    // Found by surface kind, so the test does not depend on the order in which the kernel lists
    // the faces. The position found then serves as the selection index.
    const auto side = std::ranges::find_if(faces, [](const FaceInfo& f) { return f.surface == SurfaceKind::Cylinder; });
    ASSERT_NE(side, faces.end());
    const SelectionItem item = SelectionItem::face(cylinder.bytes(), static_cast<std::uint32_t>(side - faces.begin()));
    TestUi ui;
    const auto body = [&](UiContext& ctx) {
        ImGui::Begin("Properties");
        new_sketch_row(ctx, *state, item);
        ImGui::End();
    };
    ui.frame(body);
    ASSERT_TRUE(ui.access().find_by_label("Create Sketch"));
    EXPECT_TRUE(ui.access().find_by_label("Create Sketch")->disabled);
    EXPECT_EQ(ui.access().find_by_label("Create Sketch")->description, "Select a planar face first");
    EXPECT_TRUE(ui.access().find_by_label("Selected planar face")->disabled);
    // Only the choice of the face is blocked; a reference plane can still be picked.
    EXPECT_FALSE(ui.access().find_by_label("XY")->disabled);
}

TEST_F(QuickRows, CreateAddsOrOpens) {
    const std::size_t steps = undo_steps();
    frame(
        [&](UiContext& ctx) {
            offset_surface_row(ctx, PartContext{*state}, OffsetSurface{top, 2.0});
        },
        "Create Offset Surface");
    frame([&](UiContext& ctx) { move_face_row(ctx, PartContext{*state}, MoveFace{top, -1.5}); }, "Create Move Face");
    // The block at index 0, then the two new features in the order they were clicked.
    ASSERT_EQ(state->active_session().part.features.size(), 3u);
    EXPECT_EQ(state->active_session().part.features[1].name, "OffsetSurface1");
    EXPECT_EQ(state->active_session().part.features[2].name, "MoveFace1");
    EXPECT_EQ(state->active_session().part.features[2].def, FeatureDef(MoveFace{top, -1.5}));
    EXPECT_EQ(undo_steps(), steps + 2);
    EXPECT_EQ(state->active_session().part_history().undo_entries.back().label, "add feature");
    EXPECT_FALSE(part_live_tab(state->active_session().wings).draft());

    const Shell shell{{top}, 1.0, false};
    frame([&](UiContext& ctx) { shell_row(ctx, PartContext{*state}, shell); }, "Create Shell");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->definition, FeatureDef(shell));
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Shell1");
    const Draft draft{{top}, {0, 0, 1}, 0.1, {0, 0, 0}, {0, 0, 1}, std::nullopt};
    // The Shell page is still open here, so this also shows that Create Draft replaces the open
    // page's definition.
    frame([&](UiContext& ctx) { draft_row(ctx, PartContext{*state}, draft); }, "Create Draft");
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->definition, FeatureDef(draft));
    EXPECT_FALSE(ui.access().find_by_label("Cancel")) << "the draft row previews nothing to cancel";
    EXPECT_EQ(state->active_session().part.features.size(), 3u) << "pages only";
    EXPECT_EQ(undo_steps(), steps + 2);
}

TEST_F(QuickRows, PreviewsAndCancel) {
    OffsetSurface offset{top, 2.0};
    // `offset` is captured by reference, so the distance changed further down reaches the row at
    // its next frame.
    const auto offset_row = [&](UiContext& ctx) { offset_surface_row(ctx, PartContext{*state}, offset); };
    frame(offset_row, "Preview Offset Surface");
    ASSERT_TRUE(state->active_session().preview_source);
    // The counter rises when a preview is requested, so comparing two readings tells whether a
    // click asked for one.
    const std::uint64_t first = state->active_session().preview_generations.requested;
    frame(offset_row, "Preview Offset Surface");
    EXPECT_EQ(state->active_session().preview_generations.requested, first) << "the same definition is asked for once";

    // Cancel: the same values are not previewed again; changed ones are.
    frame(offset_row, "Cancel");
    EXPECT_FALSE(state->active_session().preview_source);
    frame(offset_row, "Preview Offset Surface");
    // The click is made, but the definition still equals the cancelled one (distance 2.0), so
    // nothing is shown. At 3.0 it differs and the preview returns.
    EXPECT_FALSE(state->active_session().preview_source);
    offset.distance = 3.0;
    frame(offset_row, "Preview Offset Surface");
    ASSERT_TRUE(state->active_session().preview_source);
    EXPECT_EQ(std::get<OffsetSurface>(state->active_session().preview_source->definition).distance, 3.0);

    // Preview Shell asks afresh each time.
    ASSERT_TRUE(cad::test::settle(*state));
    const Shell shell{{top}, 1.0, false};
    const auto shell_row_of = [&](UiContext& ctx) { shell_row(ctx, PartContext{*state}, shell); };
    frame(shell_row_of, "Preview Shell");
    ASSERT_TRUE(cad::test::settle(*state));
    const std::uint64_t shell_first = state->active_session().preview_generations.requested;
    frame(shell_row_of, "Preview Shell");
    // The shell is the same as before, yet the count rises, unlike the repeated Offset Surface
    // request above.
    EXPECT_GT(state->active_session().preview_generations.requested, shell_first);
}

}  // namespace
}  // namespace cad::ui
