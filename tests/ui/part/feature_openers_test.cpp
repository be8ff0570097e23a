// The eight feature commands that open a page on the selection, on a block rebuilt by the real
// kernel:
// - the refusals: sketch mode, a drawing or an assembly, another feature activity open, and for
//   the sheet-metal commands a part that is already sheet metal or has no solid body;
// - what each opens for nothing, a fitting and an unfitting selection: the kind, the boxes'
//   contents, the active box, the default name and the status line;
// - Fillet's face paths (two faces: Face Fillet, three: Full Round Fillet, four: edge fillet);
// - default names continue after the highest number used.
#include <gtest/gtest.h>

#include <functional>

#include "document/history.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Each test gets a rebuilt 10 x 10 x 5 block, and the helpers turn indices into its topology into
// selection items. The openers take their input from the session's selection, so a test fills
// that, calls an opener and then reads the draft it left.
class FeatureOpeners : public ::testing::Test {
protected:
    // Tests also call this by hand to start afresh within a loop. Each call replaces the whole
    // AppState and gives `block` a new id, so no reference into the old state, such as one from
    // draft(), may be used after it.
    void SetUp() override {
        Document part;
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        const auto& topo = *state->active_session().rebuild_result().feature_results.at(block).topology;
        // The tests below pick faces up to index 5 and edges up to index 5, so these counts guard
        // their indices as well as the shape of the block.
        ASSERT_EQ(topo.faces.size(), 6u);
        ASSERT_GE(topo.edges.size(), 12u);
    }
    // The index is the face's position in the block's rebuilt topology, and the item carries the
    // block's id as bytes. The two helpers below do the same for edges and vertices.
    SelectionItem face(std::uint32_t i) const { return SelectionItem::face(block.bytes(), i); }
    SelectionItem edge(std::uint32_t i) const { return SelectionItem::edge(block.bytes(), i); }
    SelectionItem vertex(std::uint32_t i) const { return SelectionItem::vertex(block.bytes(), i); }
    // Only valid while a page is open, since it dereferences the draft pointer unchecked; tests
    // assert the draft first. The reference ends with that draft.
    const FeatureDef& draft() const { return part_live_tab(state->active_session().wings).draft()->definition; }

    // Declared before `state`, so it is destroyed after the AppState that was given a folder
    // inside it.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId block;
};

TEST_F(FeatureOpeners, RefusalsWriteOnlyTheStatusLine) {
    // `set_up` brings a fresh session into the state that must be refused, and `opener` is the
    // command then tried in it. Every command reports under its own name, so the expected status
    // also shows which one answered.
    struct Case {
        const char* what;
        std::function<void(AppState&)> set_up;
        void (*opener)(PartContext);
        const char* status;
    };
    const std::vector<Case> cases{
        {"sketch mode", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch; }, begin_shell,
         "Shell: exit the sketch first"},
        {"a page open",
         [](AppState& s) {
             // The page is opened for real and the status reset after it, so the text found later
             // is the refused command's own.
             open_property_manager(PartContext{s}, Fillet{}, "Fillet1");
             s.status_text = "Ready";
         },
         begin_chamfer, "Chamfer: finish or cancel the open command first"},
        {"an edit open",
         [this](AppState& s) {
             // Creates an empty edit and fills in its feature, without going through the normal
             // opening of an edit.
             part_live_tab(s.active_session().wings).set_record_edit();
             part_live_tab(s.active_session().wings).record_edit()->feature = block;
         },
         begin_draft, "Draft: finish or cancel the open command first"},
        {"a flange waiting", [](AppState& s) { s.active_session().part_mode->panel_edit.edge_flange_waiting = true; },
         begin_split_line, "Split Line: finish or cancel the open command first"},
        {"sketch mode, sheet metal", [](AppState& s) { s.active_session().editor_mode = EditorMode::Sketch; },
         begin_rip, "Rip: exit the sketch first"},
        {"a drawing", [](AppState& s) { s.active_session().editor_mode = EditorMode::Drawing; }, begin_shell,
         "Shell: available while editing a part"},
        {"an assembly, sheet metal", [](AppState& s) { s.active_session().editor_mode = EditorMode::Assembly; },
         begin_rip, "Rip: available while editing a part"},
        {"already sheet metal", [](AppState& s) { s.active_session().part.sheet_bodies.insert(BodyId::new_id()); },
         begin_insert_bends, "Insert Bends: The part is already sheet metal"},
        {"already sheet metal, Rip too",
         [](AppState& s) { s.active_session().part.sheet_bodies.insert(BodyId::new_id()); }, begin_rip,
         "Rip: The part is already sheet metal"},
        {"surface bodies only",
         [](AppState& s) {
             // Marking each rebuilt body as a surface leaves bodies in the result but no solid
             // among them, which gets the same answer as having no body at all in the last case.
             for (const BodyEntry& b : s.active_session().rebuild_result().bodies)
                 s.active_session().part.surface_bodies.insert(b.body);
         },
         begin_insert_bends, "Insert Bends: build a solid body first"},
        {"no body", [](AppState& s) { s.active_session().rebuild_result().bodies.clear(); },
         begin_convert_to_sheet_metal, "Convert to Sheet Metal: build a solid body first"},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, because the previous one left its mode, page or marked
        // bodies behind. Called by hand, a failed ASSERT in it only returns from SetUp and does
        // not end this test.
        SetUp();
        c.set_up(*state);
        // The "a page open" case already has a draft before the command runs, so the check
        // compares with the earlier state and does not expect that no draft exists.
        const bool had_draft = part_live_tab(state->active_session().wings).draft();
        c.opener(PartContext{*state});
        EXPECT_EQ(state->status_text, c.status) << c.what;
        EXPECT_EQ(part_live_tab(state->active_session().wings).draft() != nullptr, had_draft)
            << c.what << ": nothing opens or closes";
    }
}

TEST_F(FeatureOpeners, EachOpenerFillsItsBoxesAndSaysWhatIsMissing) {
    // The three vectors hold topology indices to select, `kind` is the index of the expected
    // alternative in FeatureDef, and `active` is the number of the selection box that should be
    // waiting for picks. `check` looks at what the command put into the definition.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> faces, edges, vertices;
        void (*opener)(PartContext);
        std::size_t kind;
        const char* name;
        std::optional<std::uint8_t> active;
        const char* status;
        std::function<void(const FeatureDef&)> check;
    };
    // The fillet rows show how a selection is counted. Edge 3 picked twice is kept once. Four
    // faces give four entries, one for each face and not one for each of their edges. Two faces
    // with an edge give three entries in an ordinary Fillet, because the face fillets open only
    // for a selection of two or three faces alone.
    const std::vector<Case> cases{
        {"fillet, nothing",
         {},
         {},
         {},
         begin_fillet,
         feature_kind_index<Fillet>(),
         "Fillet1",
         2,
         "Fillet: select edges or faces to fillet",
         [](const FeatureDef& d) {
             EXPECT_TRUE(std::get<Fillet>(d).edges.empty());
             EXPECT_EQ(std::get<Fillet>(d).radius, 3.0);
         }},
        {"fillet, one edge",
         {},
         {0},
         {},
         begin_fillet,
         feature_kind_index<Fillet>(),
         "Fillet1",
         2,
         "Fillet: set the radius, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Fillet>(d).edges.size(), 1u); }},
        {"fillet, the same edge twice",
         {},
         {3, 3},
         {},
         begin_fillet,
         feature_kind_index<Fillet>(),
         "Fillet1",
         2,
         "Fillet: set the radius, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Fillet>(d).edges.size(), 1u); }},
        {"fillet, four faces",
         {0, 1, 2, 3},
         {},
         {},
         begin_fillet,
         feature_kind_index<Fillet>(),
         "Fillet1",
         2,
         "Fillet: set the radius, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Fillet>(d).edges.size(), 4u); }},
        {"fillet, two faces and an edge",
         {0, 1},
         {2},
         {},
         begin_fillet,
         feature_kind_index<Fillet>(),
         "Fillet1",
         2,
         "Fillet: set the radius, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Fillet>(d).edges.size(), 3u); }},
        {"chamfer, nothing",
         {},
         {},
         {},
         begin_chamfer,
         feature_kind_index<Chamfer>(),
         "Chamfer1",
         3,
         "Chamfer: select edges or faces to chamfer",
         [](const FeatureDef& d) {
             EXPECT_EQ(std::get<Chamfer>(d).distance, 1.0);
             EXPECT_FALSE(std::get<Chamfer>(d).angle) << "Distance Distance";
         }},
        {"chamfer, an edge and a vertex",
         {},
         {5},
         {0},
         begin_chamfer,
         feature_kind_index<Chamfer>(),
         "Chamfer1",
         3,
         "Chamfer: set the distances, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Chamfer>(d).edges.size(), 1u); }},
        {"shell, nothing",
         {},
         {},
         {},
         begin_shell,
         feature_kind_index<Shell>(),
         "Shell1",
         4,
         "Shell: select the faces to remove",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Shell>(d).thickness, 2.0) << "the remembered wall"; }},
        {"shell, a face and an edge",
         {1},
         {0},
         {},
         begin_shell,
         feature_kind_index<Shell>(),
         "Shell1",
         4,
         "Shell: set the thickness, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Shell>(d).faces.size(), 1u) << "the edge is refused"; }},
        {"draft, nothing",
         {},
         {},
         {},
         begin_draft,
         feature_kind_index<Draft>(),
         "Draft1",
         6,
         "Draft: select the faces to draft",
         [](const FeatureDef& d) {
             const Draft& draft = std::get<Draft>(d);
             // The default angle is 5 degrees, held in radians: 5 x 0.01745 is about 0.0873.
             EXPECT_NEAR(draft.angle, 5.0 * 0.017453292519943295, 1e-15);
             // With no neutral plane picked, the definition starts with the Z direction as its
             // normal and the plane reference stays empty.
             EXPECT_EQ(draft.neutral_plane_normal, (Vec3{0, 0, 1}));
             EXPECT_FALSE(draft.neutral_plane);
         }},
        {"draft, two planar faces",
         {0, 1},
         {},
         {},
         begin_draft,
         feature_kind_index<Draft>(),
         "Draft1",
         6,
         "Draft: select the faces to draft",
         [](const FeatureDef& d) {
             // The first planar face is used up as the neutral plane and does not appear among the
             // faces to draft, which leaves one of the two selected.
             EXPECT_TRUE(std::get<Draft>(d).neutral_plane) << "the first planar face";
             EXPECT_EQ(std::get<Draft>(d).faces.size(), 1u);
         }},
        {"split line, nothing",
         {},
         {},
         {},
         begin_split_line,
         feature_kind_index<SplitLine>(),
         "Split Line1",
         7,
         "Split Line: Select a sketch to project",
         [](const FeatureDef&) {}},
        {"insert bends, two faces and a vertex",
         {2, 3},
         {},
         {1},
         begin_insert_bends,
         feature_kind_index<InsertBends>(),
         "Insert-Bends1",
         12,
         "Insert Bends: check the preview, then OK",
         [](const FeatureDef& d) {
             const InsertBends& b = std::get<InsertBends>(d);
             // Faces 2 and 3 are selected and only one can be the fixed face. The reference keeps
             // the topology index it was made from, which shows that the first was taken. With
             // that box filled, the active box is 12; with nothing selected it stays at 10, the
             // fixed face.
             EXPECT_EQ(b.fixed_face.hint.index_at_creation, 2u) << "the first face the box takes";
             EXPECT_TRUE(b.rip_edges.empty());
             EXPECT_EQ(b.rip_gap_mm, 0.1);
         }},
        {"insert bends, nothing",
         {},
         {},
         {},
         begin_insert_bends,
         feature_kind_index<InsertBends>(),
         "Insert-Bends1",
         10,
         "Insert Bends: Select the fixed face: a planar face of the thin-walled part that stays put",
         [](const FeatureDef&) {}},
        {"convert, nothing",
         {},
         {},
         {},
         begin_convert_to_sheet_metal,
         feature_kind_index<ConvertToSheetMetal>(),
         "Convert-Solid1",
         10,
         "Convert to Sheet Metal: Select the fixed face: a planar face of the solid that stays put",
         [](const FeatureDef&) {}},
        {"convert, a fixed face",
         {0},
         {},
         {},
         begin_convert_to_sheet_metal,
         feature_kind_index<ConvertToSheetMetal>(),
         "Convert-Solid1",
         11,
         "Convert to Sheet Metal: Select the bend edges: edges of the fixed face, or of the faces that bend from it",
         [](const FeatureDef&) {}},
        {"rip, a face and two edges",
         {0},
         {1, 2},
         {},
         begin_rip,
         feature_kind_index<Rip>(),
         "Rip1",
         12,
         "Rip: check the preview, then OK",
         [](const FeatureDef& d) { EXPECT_EQ(std::get<Rip>(d).edges.size(), 2u) << "only the edges"; }},
        {"rip, nothing",
         {},
         {},
         {},
         begin_rip,
         feature_kind_index<Rip>(),
         "Rip1",
         12,
         "Rip: Select at least one edge to rip",
         [](const FeatureDef&) {}},
    };
    for (const Case& c : cases) {
        // Starts each row without the draft of the previous one; an open page would make the next
        // command refuse.
        SetUp();
        state->active_session().selection.clear();
        // Faces go in first, then edges, then vertices, each in the order listed. The order
        // matters to commands that give the first face a role of its own.
        for (auto i : c.faces) state->active_session().selection.push_back(face(i));
        for (auto i : c.edges) state->active_session().selection.push_back(edge(i));
        for (auto i : c.vertices) state->active_session().selection.push_back(vertex(i));
        c.opener(PartContext{*state});
        // Has to stop the test when no page opened, since draft() below would dereference a null
        // pointer.
        ASSERT_TRUE(part_live_tab(state->active_session().wings).draft()) << c.what;
        EXPECT_EQ(draft().index(), c.kind) << c.what;
        EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, c.name) << c.what;
        EXPECT_EQ(part_tab_state(state->active_session()).active_box,
                  c.active ? static_cast<SelectionBox>(*c.active) : SelectionBox::None)
            << c.what;
        EXPECT_EQ(state->status_text, c.status) << c.what;
        c.check(draft());
    }
}

TEST_F(FeatureOpeners, FilletOnTwoOrThreeFacesOpensTheFaceFillets) {
    // A marker text, which the face path must leave untouched. The ordinary fillet page writes its
    // own prompt there.
    state->status_text = "before";
    state->active_session().selection = {face(0), face(1)};
    begin_fillet(PartContext{*state});
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    // std::get throws for any other kind, so this line also checks that two faces opened a
    // FaceFillet.
    const auto& ff = std::get<FaceFillet>(draft());
    EXPECT_EQ(ff.radius, 3.0);
    ASSERT_EQ(ff.face_set1.size(), 1u);
    ASSERT_EQ(ff.face_set2.size(), 1u);
    // The first selected face goes to the first set and the second to the other, one face in each.
    EXPECT_EQ(ff.face_set1[0].hint.index_at_creation, 0u);
    EXPECT_EQ(ff.face_set2[0].hint.index_at_creation, 1u);
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "FaceFillet1");
    EXPECT_EQ(state->status_text, "before") << "the face paths leave the status line alone";
    EXPECT_EQ(part_tab_state(state->active_session()).active_box, SelectionBox::None);

    // Replaces the state and with it the draft that `ff` refers to, so `ff` must not be read from
    // here on.
    SetUp();
    // The indices are deliberately out of numeric order: the roles follow the order of selection,
    // first side, centre, second side, so face 0 picked in the middle becomes the centre.
    state->active_session().selection = {face(4), face(0), face(5)};
    begin_fillet(PartContext{*state});
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    const auto& fr = std::get<FullRoundFillet>(draft());
    EXPECT_EQ(fr.side_face1.hint.index_at_creation, 4u);
    EXPECT_EQ(fr.center_face.hint.index_at_creation, 0u);
    EXPECT_EQ(fr.side_face2.hint.index_at_creation, 5u);
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "FullRoundFillet1");
}

TEST_F(FeatureOpeners, DefaultNamesFollowTheHighestNumberUsed) {
    // Leaves a gap at Fillet2. The next name is the highest number plus one, 3 + 1 = 4, and the
    // gap is not filled.
    insert_feature_node(state->active_session().part, "Fillet1", Fillet{});
    insert_feature_node(state->active_session().part, "Fillet3", Fillet{});
    begin_fillet(PartContext{*state});
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->name, "Fillet4");
}

TEST_F(FeatureOpeners, SheetFromConversionNeedsABuiltSheetBodyOfAConversion) {
    // The four checks add one condition at a time: no sheet body, a sheet body made by another
    // kind of feature, one made by a conversion, and a conversion that is suppressed. Only the
    // third counts.
    EXPECT_FALSE(sheet_from_conversion(state->active_session()));
    // The block's own body counted as sheet metal is no conversion's.
    const auto& result = state->active_session().rebuild_result().feature_results.at(block);
    ASSERT_TRUE(result.body_id);
    // Marks the body the block really built, so that what is still lacking is the kind of the
    // feature that made it.
    state->active_session().part.sheet_bodies.insert(*result.body_id);
    EXPECT_FALSE(sheet_from_conversion(state->active_session()));
    // Swaps the definition in place without a rebuild, so the result and body id of the block stay
    // and now belong to a conversion feature.
    find_feature(state->active_session().part, block)->def = ConvertToSheetMetal{};
    EXPECT_TRUE(sheet_from_conversion(state->active_session()));
    // The body and its result are still there from the earlier rebuild; the suppressed flag alone
    // has to turn the answer to false.
    find_feature(state->active_session().part, block)->suppressed = true;
    EXPECT_FALSE(sheet_from_conversion(state->active_session()));
}

}  // namespace
}  // namespace cad::ui
