// The Properties panel's face, edge and helix sections, on parts rebuilt by the real kernel and
// drawn in a real interface frame:
// - two faces: Shell and Draft take both, Offset Surface the first with its single-face hint, no
//   Move Face; faces of geometry that is gone leave only "No valid faces selected";
// - the cylinder axis button is offered for one cylindrical face only, above "Wall thickness",
//   and adds "Axis1" in one undo step;
// - a Shell preview on show follows "Wall thickness", another kind of preview does not;
// - Move Face: an offset of 1e-10 counts as zero ("Offset must be non-zero.", no pane), and
//   editing the offset of its own preview to zero drops that preview;
// - edges: the count, the edge axis only for one edge that is not a seam, the flange edge the
//   first one on a sheet body;
// - the Helix/Spiral command empties the selection, a pointer click on "Left-handed" turns the
//   helix left-handed, the section previews a changed helix only,
//   Create Helix adds "Helix1" in one step and Cancel adds nothing; both end the command, and the
//   helix dismissed with Cancel is not previewed again until a value changes.
#include "ui/part/quick_sections.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>

#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_command.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// A cylinder of radius 20 and height 30 standing on the top plane; its feature id.
FeatureId add_cylinder(Document& part) {
    // Unlike a block, this shape has a cylindrical side face, flat caps, a seam edge and rim
    // edges, which the axis tests need.
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, sketch::Entity{sketch::Circle{{0, 0}, 20}});
    const SketchId id = SketchId::new_id();
    // The boss refers to its sketch by id only, so `id` is kept for it while the sketch itself is
    // moved into the part.
    part.sketches.emplace(
        id,
        SketchNode{
            .name = "Sketch1", .sketch = std::move(s), .plane = plane_ref::Reference{RefPlane::XY}, .visible = false});
    ExtrudeBoss boss;
    boss.sketch = id;
    boss.distance = 30;
    return insert_feature_node(part, "Boss-Extrude1", std::move(boss));
}

// There is no SetUp: a test calls rebuild() first to choose its shape, and until then `state` is
// empty and the other helpers must not be used. A test then sets the session's selection, draws a
// section through frame() or set_value(), and checks the labels of the last frame or the session
// itself.
class QuickSections : public ::testing::Test {
protected:
    // `cylinder`: the part is a cylinder instead of a 10 x 10 x 5 block.
    void rebuild(bool cylinder = false) {
        Document part;
        // Recorded before the part is moved away; every face and edge item made by the helpers
        // below is built on this id.
        owner = cylinder ? add_cylinder(part) : cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
    }
    // Looked up in the session's current rebuild result on each call. The reference points into
    // that result and is not a copy.
    const TopologyDescription& topology() const {
        return *state->active_session().rebuild_result().feature_results.at(owner).topology;
    }
    // The index is a position in the owner's face list and is not checked, so a test can pass 9999
    // to get a face that does not resolve.
    SelectionItem face(std::uint32_t i) const { return SelectionItem::face(owner.bytes(), i); }
    SelectionItem edge(std::uint32_t i) const { return SelectionItem::edge(owner.bytes(), i); }
    // The first face of that kind. On the cylinder, Plane matches more than one cap and the first
    // is taken. When none matches, the failure is recorded and the index returned lies one past
    // the last face.
    std::uint32_t face_of(SurfaceKind kind) const {
        const auto& faces = topology().faces;
        const auto it = std::ranges::find_if(faces, [&](const FaceInfo& f) { return f.surface == kind; });
        EXPECT_NE(it, faces.end());
        return static_cast<std::uint32_t>(it - faces.begin());
    }
    // Fills in all four hint values, the index included, because the tests compare whole
    // definitions with ==.
    GeometryRef face_ref(std::uint32_t i) const {
        const FaceInfo& f = topology().faces[i];
        return GeometryRef{owner, TopoKind::Face, {f.centroid, f.normal, f.area, i}};
    }

    // One frame of `section` in a panel window; with `press`, a frame before it that clicks it.
    // The section in a window of the side panel's width.
    std::function<void(UiContext&)> in_window(const std::function<void(UiContext&, AppState&)>& section) {
        // `section` is copied into the callback, so the result can be kept and drawn for several
        // frames.
        return [this, section](UiContext& ctx) {
            // A fixed position and size keep the layout the same from frame to frame. The pointer
            // click on "Left-handed" relies on this, since it uses bounds read from an earlier
            // frame.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 760));
            ImGui::Begin("Properties", nullptr, ImGuiWindowFlags_NoSavedSettings);
            section(ctx, *state);
            ImGui::End();
        };
    }
    void frame(const std::function<void(UiContext&, AppState&)>& section, std::string_view press = {}) {
        const auto body = in_window(section);
        // The first frame puts the button on screen so that the click can be requested by label;
        // the frame after it carries the click out.
        if (!press.empty()) {
            ui.frame(body);
            ASSERT_TRUE(ui.request_click(press)) << press;
        }
        ui.frame(body);
    }
    // The field must have been drawn before a value can be requested for it, and the second frame
    // applies the text. Whatever the section does in answer to the edit can be read once this
    // returns.
    void set_value(const std::function<void(UiContext&, AppState&)>& section, std::string_view field,
                   std::string text) {
        frame(section);
        ASSERT_TRUE(ui.request_set_value(field, std::move(text))) << field;
        frame(section);
    }
    // Answers for the last frame drawn, so a test calls frame() or set_value() after changing the
    // selection and before asking.
    bool shown(std::string_view text) { return ui.access().find_by_label(text) != nullptr; }
    // Where a node stands among the frame's nodes; the end when it is not there.
    std::size_t position(std::string_view text) {
        const auto& nodes = ui.access().nodes();
        // A smaller number means earlier in the frame's list of nodes. A label that is not there
        // gets the list's size, so it never comes before one that is.
        return static_cast<std::size_t>(
            std::ranges::find_if(nodes, [&](const AccessNode& n) { return n.label == text; }) - nodes.begin());
    }
    std::size_t undo_steps() const { return state->active_session().part_history().undo_entries.size(); }

    // Declared before `state`, so the directory is removed only after the session has been
    // destroyed.
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId owner;
    TestUi ui;
};

TEST_F(QuickSections, TwoFacesGoToShellAndDraftTheFirstToOffsetSurface) {
    rebuild();
    // The section reads its values from the tool memory: 1.5 has to come back as the shell
    // thickness and 3 as the draft angle in degrees.
    state->active_session().tool_memory.shell_thickness_mm = 1.5;
    state->active_session().tool_memory.draft_angle_deg = 3;
    state->active_session().selection = {face(0), face(1)};
    frame(face_section);
    EXPECT_TRUE(shown("Face 1 of Boss-Extrude1"));
    EXPECT_TRUE(shown("2 face(s) selected"));
    EXPECT_TRUE(shown("Only the first selected face is used by this single-face feature."));
    EXPECT_FALSE(shown("Create Reference Axis")) << "planar faces";
    EXPECT_FALSE(shown("Move Face (translate along its normal):"));
    EXPECT_FALSE(shown("Create Move Face"));

    frame(face_section, "Create Shell");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    // Both faces are expected, in the order they were picked.
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->definition,
              FeatureDef(Shell{{face_ref(0), face_ref(1)}, 1.5, false}));
    part_live_tab(state->active_session().wings).close_draft();

    frame(face_section, "Create Draft");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    // A reference into the open page, so it is used only before the close_draft() below.
    const Draft& draft = std::get<Draft>(part_live_tab(state->active_session().wings).draft()->definition);
    EXPECT_EQ(draft.faces, (std::vector{face_ref(0), face_ref(1)}));
    // The angle is entered in degrees and stored in radians: 3 * pi / 180 is about 0.05236. The
    // comparison allows for rounding in the last digits.
    EXPECT_DOUBLE_EQ(draft.angle, 3 * 0.017453292519943295);
    EXPECT_EQ(draft.pull_direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(draft.neutral_plane_normal, (Vec3{0, 0, 1}));
    part_live_tab(state->active_session().wings).close_draft();

    // Read after the Shell and Draft pages, so the one step counted below belongs to Offset
    // Surface alone.
    const std::size_t steps = undo_steps();
    frame(face_section, "Create Offset Surface");
    // Both faces are still selected, but the definition holds the first one only.
    EXPECT_EQ(state->active_session().part.features.back().def, FeatureDef(OffsetSurface{face_ref(0), 1.0}));
    EXPECT_EQ(undo_steps(), steps + 1);
}

TEST_F(QuickSections, FacesOfGeometryThatIsGoneOfferNothing) {
    rebuild();
    // One face of an unknown feature and one index out of range on a known feature, so both ways
    // of failing to resolve are covered.
    state->active_session().selection = {SelectionItem::face(FeatureId::new_id().bytes(), 0), face(9999)};
    frame(face_section);
    // The count is of picks, not of faces that resolve: it says 2 although neither is found.
    EXPECT_TRUE(shown("2 face(s) selected"));
    EXPECT_TRUE(shown("Wall thickness"));
    EXPECT_TRUE(shown("No valid faces selected"));
    for (std::string_view gone :
         {"Create Shell", "Create Offset Surface", "Create Draft", "Create Projected Split Line"})
        EXPECT_FALSE(shown(gone)) << gone;
}

TEST_F(QuickSections, OneCylindricalFaceOffersItsAxis) {
    rebuild(true);
    const std::uint32_t side = face_of(SurfaceKind::Cylinder);
    const std::uint32_t cap = face_of(SurfaceKind::Plane);

    state->active_session().selection = {face(side)};
    frame(face_section);
    ASSERT_TRUE(shown("Create Reference Axis"));
    // Position in the node list stands for the order on the panel: the axis button must come
    // before the thickness field.
    EXPECT_LT(position("Create Reference Axis"), position("Wall thickness"));
    EXPECT_EQ(ui.access().find_by_label("Create Reference Axis")->description,
              "Datum axis along this cylindrical face's center");

    const std::size_t steps = undo_steps();
    frame(face_section, "Create Reference Axis");
    ASSERT_EQ(state->active_session().part.features.back().name, "Axis1");
    EXPECT_EQ(state->active_session().part.features.back().def,
              FeatureDef(ReferenceAxis{axis_source::CylindricalFace{face_ref(side)}}));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(state->active_session().part_history().undo_entries.back().label, "add feature");

    // The first selection fails on kind, a flat cap alone. The second fails on number, because the
    // cylindrical face is no longer the only pick.
    for (const std::vector<SelectionItem>& picked : {std::vector{face(cap)}, std::vector{face(side), face(cap)}}) {
        state->active_session().selection = picked;
        frame(face_section);
        // Shows that the section was drawn at all, so the missing button is not just an empty
        // panel.
        EXPECT_TRUE(shown("Wall thickness"));
        EXPECT_FALSE(shown("Create Reference Axis")) << picked.size() << " face(s)";
    }
}

TEST_F(QuickSections, AShellPreviewFollowsTheWallThickness) {
    rebuild();
    state->active_session().selection = {face(1)};
    frame(face_section, "Preview Shell");
    ASSERT_TRUE(state->active_session().preview_source);
    // Preview Shell is not clicked again: the edit alone has to bring the shown preview up to 2.0.
    set_value(face_section, "Wall thickness", "2");
    ASSERT_TRUE(state->active_session().preview_source);
    EXPECT_EQ(state->active_session().preview_source->definition, FeatureDef(Shell{{face_ref(1)}, 2.0, false}));

    // An Offset Surface preview is left alone by the thickness.
    ASSERT_TRUE(cad::test::settle(*state));
    frame(face_section, "Preview Offset Surface");
    ASSERT_TRUE(state->active_session().preview_source);
    set_value(face_section, "Wall thickness", "3");
    // The thickness is still stored for later use; only the preview of the other kind stays as it
    // was.
    EXPECT_EQ(state->active_session().tool_memory.shell_thickness_mm, 3.0);
    EXPECT_TRUE(std::holds_alternative<OffsetSurface>(state->active_session().preview_source->definition));
}

TEST_F(QuickSections, AMoveFaceOffsetOfNothingOffersNoPane) {
    rebuild();
    state->active_session().selection = {face(1)};
    frame(face_section, "Preview Move Face");
    ASSERT_TRUE(state->active_session().preview_source);
    // Editing the offset is enough to update a Move Face preview that is already on show.
    set_value(face_section, "Offset", "2");
    ASSERT_TRUE(state->active_session().preview_source) << "its own preview follows the offset";
    EXPECT_EQ(state->active_session().preview_source->definition, FeatureDef(MoveFace{face_ref(1), 2.0}));

    set_value(face_section, "Offset", "0.0000000001");
    // The value is kept exactly as typed and not rounded to 0, so the check for zero must work
    // with a tolerance.
    EXPECT_EQ(part_tab_state(state->active_session()).move_face_offset_mm, 1e-10);
    EXPECT_TRUE(shown("Offset must be non-zero."));
    EXPECT_FALSE(shown("Create Move Face"));
    EXPECT_FALSE(state->active_session().preview_source) << "the preview of the offset edited to zero is dropped";

    // A negative offset is valid and brings the pane back. The preview dropped at zero does not
    // return with it: an edit updates a preview that is on show but never starts one.
    set_value(face_section, "Offset", "-1");
    EXPECT_FALSE(shown("Offset must be non-zero."));
    EXPECT_TRUE(shown("Create Move Face"));
    EXPECT_FALSE(state->active_session().preview_source) << "no preview was on show to follow";
}

TEST_F(QuickSections, EdgesAndTheirAxis) {
    rebuild(true);
    const auto& edges = topology().edges;
    // The seam is the edge along which the curved face closes on itself; it bounds no second face
    // and is offered no axis. Both edges are found by class, so the kernel's ordering does not
    // matter.
    const auto seam_at = std::ranges::find_if(edges, [](const EdgeInfo& e) { return e.edge_class == EdgeClass::Seam; });
    const auto rim_at = std::ranges::find_if(edges, [](const EdgeInfo& e) { return e.edge_class != EdgeClass::Seam; });
    ASSERT_NE(seam_at, edges.end());
    ASSERT_NE(rim_at, edges.end());
    const auto seam = static_cast<std::uint32_t>(seam_at - edges.begin());
    const auto rim = static_cast<std::uint32_t>(rim_at - edges.begin());

    struct Case {
        std::vector<SelectionItem> picked;
        std::string count;
        bool axis;
    };
    // The count includes repeated and unresolved picks: rim, seam, rim gives 3, and edge 9999
    // alone gives 1. The axis needs exactly one pick that resolves and is not a seam.
    const std::vector<Case> cases{
        {{edge(rim)}, "1 edge(s) selected", true},
        {{edge(seam)}, "1 edge(s) selected", false},
        {{edge(rim), edge(seam), edge(rim)}, "3 edge(s) selected", false},
        {{edge(9999)}, "1 edge(s) selected", false},
    };
    for (const Case& c : cases) {
        state->active_session().selection = c.picked;
        // edge_section takes a PartContext, so a small lambda adapts it to the signature frame()
        // expects.
        frame([](UiContext& ctx, AppState& s) { edge_section(ctx, PartContext{s}); });
        EXPECT_TRUE(shown(c.count)) << c.count;
        EXPECT_TRUE(shown("Tangent propagation"));
        EXPECT_TRUE(shown("Fillet R3"));
        EXPECT_TRUE(shown("Sheet Metal"));
        EXPECT_EQ(shown("Create Reference Axis"), c.axis) << c.count << " " << c.picked.front().index;
    }

    state->active_session().selection = {edge(rim)};
    const std::size_t steps = undo_steps();
    frame([](UiContext& ctx, AppState& s) { edge_section(ctx, PartContext{s}); }, "Create Reference Axis");
    const EdgeInfo& e = edges[rim];
    EXPECT_EQ(state->active_session().part.features.back().name, "Axis1");
    // An edge hint has no normal, hence nullopt, and carries the edge's length where a face hint
    // carries its area.
    EXPECT_EQ(state->active_session().part.features.back().def,
              FeatureDef(ReferenceAxis{
                  axis_source::Edge{{owner, TopoKind::Edge, {e.midpoint, std::nullopt, e.length, rim}}}}));
    EXPECT_EQ(undo_steps(), steps + 1);
}

TEST_F(QuickSections, TheFlangeEdgeIsTheFirstOnASheetBody) {
    rebuild();
    // The order matters: 9999 does not resolve and must be passed over, and 4 stands before 2, so
    // a result of 4 shows that pick order decides and not the lowest index.
    const std::vector<SelectionItem> picked{edge(9999), edge(4), edge(2)};
    EXPECT_FALSE(first_flange_edge(state->active_session(), picked)) << "not a sheet body";
    // Marks the block's body as a sheet body directly in the part. No frame or rebuild follows, so
    // first_flange_edge must read this set at the time of the call.
    state->active_session().part.sheet_bodies.insert(
        *state->active_session().rebuild_result().feature_results.at(owner).body_id);
    const std::optional<SelectionItem> flange = first_flange_edge(state->active_session(), picked);
    ASSERT_TRUE(flange);
    EXPECT_EQ(flange->index, 4u);
}

TEST_F(QuickSections, HelixCommandPreviewsCreatesOrCancels) {
    rebuild();
    // Something is selected beforehand, so that the command can be seen to empty the selection.
    state->active_session().selection = {face(0)};
    execute_app_command(*state, AppCommand(CommandKind::CreateHelix));
    EXPECT_TRUE(part_tab_state(state->active_session()).helix_mode);
    EXPECT_TRUE(state->active_session().selection.empty());
    EXPECT_EQ(state->status_text, "Create Helix/Spiral: set parameters, then Create Helix");

    // The handedness labels each take their own pointer clicks.
    frame(helix_section);
    const AccessNode* left = ui.access().find_by_label("Left-handed");
    // Checked before use, because the click position below is the centre of these bounds.
    ASSERT_TRUE(left && left->bounds);
    const Pos2 at{static_cast<float>((left->bounds->left + left->bounds->right) / 2),
                  static_cast<float>((left->bounds->top + left->bounds->bottom) / 2)};
    // Clicks at a position instead of by label, so the label's own hit area is what is tested. The
    // window is the same one the bounds were read from.
    ui.click(at, in_window(helix_section));
    EXPECT_TRUE(part_tab_state(state->active_session()).helix_left_handed) << "a click on Left-handed";
    frame(helix_section);
    ASSERT_TRUE(state->active_session().preview_source);
    const Helix helix = std::get<Helix>(state->active_session().preview_source->definition);
    // The preview must equal the definition built from the panel's current values; the next checks
    // then pin down single fields of it.
    EXPECT_EQ(helix, helix_section_definition(ConstPartContext{*state}));
    EXPECT_EQ(helix.handedness, Handedness::Left);
    EXPECT_EQ(helix.radius, state->active_session().tool_memory.helix_radius_mm);
    ASSERT_TRUE(cad::test::settle(*state));
    const std::uint64_t asked = state->active_session().preview_generations.requested;
    // The section previews without a button, so each frame could send a request. Five idle frames
    // must leave the counter where it was.
    for (int i = 0; i < 5; ++i) frame(helix_section);
    EXPECT_EQ(state->active_session().preview_generations.requested, asked) << "an unchanged helix asks for nothing";
    set_value(helix_section, "Pitch", "2.5");
    EXPECT_EQ(std::get<Helix>(state->active_session().preview_source->definition).pitch, 2.5);
    EXPECT_GT(state->active_session().preview_generations.requested, asked);

    ASSERT_TRUE(cad::test::settle(*state));
    const std::size_t steps = undo_steps();
    // Creating adds the feature with the edited pitch of 2.5, ends the command and removes the
    // preview.
    frame(helix_section, "Create Helix");
    EXPECT_FALSE(part_tab_state(state->active_session()).helix_mode);
    EXPECT_FALSE(state->active_session().preview_source);
    EXPECT_EQ(state->active_session().part.features.back().name, "Helix1");
    EXPECT_EQ(std::get<Helix>(state->active_session().part.features.back().def).pitch, 2.5);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(state->active_session().part_history().undo_entries.back().label, "add feature");

    state->active_session().selection.clear();
    // Opened directly this time instead of through the command executor; the same prompt must
    // appear in the status text.
    open_helix_section(PartContext{*state});
    EXPECT_EQ(state->status_text, "Create Helix/Spiral: set parameters, then Create Helix");
    frame(helix_section, "Cancel");
    EXPECT_EQ(state->status_text, "Ready") << "the prompt goes with the section";
    EXPECT_FALSE(part_tab_state(state->active_session()).helix_mode);
    EXPECT_FALSE(state->active_session().preview_source);
    // The count still includes only the helix created earlier, so Cancel left no undo entry.
    EXPECT_EQ(undo_steps(), steps + 1);
    frame(helix_section);
    EXPECT_FALSE(shown("Create Helix/Spiral:")) << "the command has ended";

    // Opened again, the helix dismissed with Cancel stays hidden until a value changes.
    open_helix_section(PartContext{*state});
    frame(helix_section);
    EXPECT_TRUE(shown("Create Helix/Spiral:"));
    // The pitch is still 2.5, so the definition equals the one dismissed and stays hidden.
    // Changing it to 3 makes a different definition, and the preview comes back.
    EXPECT_FALSE(state->active_session().preview_source);
    set_value(helix_section, "Pitch", "3");
    ASSERT_TRUE(state->active_session().preview_source);
    EXPECT_EQ(std::get<Helix>(state->active_session().preview_source->definition).pitch, 3.0);
}

}  // namespace
}  // namespace cad::ui
