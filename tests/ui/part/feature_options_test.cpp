// The option sections of the Fillet, Chamfer, Draft, Shell and Split Line pages, drawn in a real
// frame over a block rebuilt on the real kernel:
// - the fillet's edge count (a face counts its four edges once with an edge of it, "s" only for
//   more than one, no line once an item stops resolving), per-edge radii following the item list,
//   the variable radius and the length field's clamps;
// - the chamfer type: "Angle Distance" starts at 45 degrees, going back to "Distance Distance"
//   keeps the angle (not symmetric, Distance 2 equal to Distance), a typed Distance 2 sets the
//   angle, and the remembered type belongs to one page only;
// - the draft: the angle refuses 90, a standard-plane button sets the neutral plane and hands the
//   picks to the faces box, the reverse row names and flips the pull;
// - the shell's rows; kinds without a section are not handled;
// - the split line: switching mode starts it afresh (a chosen sketch is cleared), the projection
//   points from the sketch towards its faces and "Reverse direction" turns it round, the closed
//   sketches are offered by name.
#include "ui/part/feature_options.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <functional>
#include <optional>

#include "support/option_sections.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::feature_option_sections;
using cad::test::OptionSectionsAnswer;

constexpr double kRadPerDeg = 0.017453292519943295;

class FeatureOptions : public ::testing::Test {
protected:
    void SetUp() override {
        install_fonts(ui.ctx());
        Document part;
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        sketch = part.sketches.begin()->first;
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        topology = state->active_session().rebuild_result().feature_results.at(block).topology.get();
        ASSERT_TRUE(topology);
    }

    // Runs one frame of the section over `def`.
    void frame(FeatureDef& def, std::optional<FeatureId> edited = std::nullopt) {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(600, 780));
            ImGui::Begin("page");
            answer = feature_option_sections(ctx, *state, def, edited);
            ImGui::End();
        });
    }
    void click(FeatureDef& def, std::string_view label, std::optional<FeatureId> edited = std::nullopt) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame(def, edited);
    }
    void type(FeatureDef& def, std::string_view label, std::string text) {
        ASSERT_TRUE(ui.request_set_value(label, std::move(text))) << label;
        frame(def);
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    // The face whose centroid is highest (the top), and an edge of it.
    std::uint32_t top_face() const {
        std::uint32_t best = 0;
        for (std::uint32_t i = 0; i < topology->faces.size(); ++i)
            if (topology->faces[i].centroid[2] > topology->faces[best].centroid[2]) best = i;
        return best;
    }
    GeometryRef face_ref(std::uint32_t i) const {
        const FaceInfo& f = topology->faces[i];
        return {block, TopoKind::Face, {f.centroid, f.normal, f.area, i}};
    }
    GeometryRef edge_ref(std::uint32_t i) const {
        const EdgeInfo& e = topology->edges[i];
        return {block, TopoKind::Edge, {e.midpoint, std::nullopt, e.length, i}};
    }

    TestUi ui;
    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId block;
    SketchId sketch;
    const TopologyDescription* topology = nullptr;
    OptionSectionsAnswer answer = OptionSectionsAnswer::NotHandled;
};

TEST_F(FeatureOptions, FilletCountsTheDistinctEdgesItsItemsCover) {
    const std::uint32_t top = top_face();
    const std::uint32_t top_edge = topology->faces[top].edges.front();
    // An item of a feature the last rebuild knows nothing of (deleted since) resolves nowhere.
    GeometryRef lost = edge_ref(top_edge);
    lost.owning_feature = FeatureId::new_id();
    struct Case {
        std::vector<GeometryRef> items;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {{face_ref(top), edge_ref(top_edge)}, "Fillets 4 edges"},
        {{edge_ref(top_edge)}, "Fillets 1 edge"},
        {{edge_ref(top_edge), lost}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        FeatureDef def = Fillet{.edges = c.items, .radius = 1, .per_edge_radii = {}, .end_radius = {}};
        frame(def);
        EXPECT_EQ(answer, OptionSectionsAnswer::Unchanged);
        for (std::string_view line : {"Fillets 4 edges", "Fillets 1 edge"})
            EXPECT_EQ(node(line) != nullptr, c.line == line) << line << " with " << c.items.size() << " items";
    }
    state->active_session().rebuild_result().feature_results.clear();
    EXPECT_EQ(fillet_edge_count(state->active_session(), Fillet{.edges = {edge_ref(top_edge)}, .radius = 1}),
              std::nullopt)
        << "no rebuild results, no count";
}

TEST_F(FeatureOptions, PerEdgeRadiiFollowTheItemsAndTheVariableRadiusTakesTheShared) {
    const auto& edges = topology->faces[top_face()].edges;
    FeatureDef def = Fillet{.edges = {edge_ref(edges[0]), edge_ref(edges[1]), edge_ref(edges[2])}, .radius = 2};
    frame(def);
    ASSERT_TRUE(node("Radius"));
    click(def, "Per-edge radii");
    EXPECT_EQ(answer, OptionSectionsAnswer::Changed);
    Fillet& f = std::get<Fillet>(def);
    ASSERT_TRUE(f.per_edge_radii);
    EXPECT_EQ(*f.per_edge_radii, (std::vector<double>{2, 2, 2}));
    frame(def);
    EXPECT_FALSE(node("Radius")) << "one field per item instead";
    std::vector<std::string> labels;
    for (const AccessNode& n : ui.access().nodes())
        if (n.label.ends_with(" radius") && n.label.starts_with("Edge ")) labels.push_back(n.label);
    EXPECT_EQ(labels.size(), 3u) << ::testing::PrintToString(labels);

    // A fourth item brings a field holding the shared radius; fewer items drop the trailing ones.
    (*f.per_edge_radii)[0] = 4;
    f.edges.push_back(edge_ref(edges[3]));
    frame(def);
    EXPECT_EQ(answer, OptionSectionsAnswer::Changed);
    EXPECT_EQ(*f.per_edge_radii, (std::vector<double>{4, 2, 2, 2}));
    f.edges.resize(1);
    frame(def);
    EXPECT_EQ(*f.per_edge_radii, (std::vector<double>{4}));
    click(def, "Per-edge radii");
    EXPECT_FALSE(f.per_edge_radii) << "turning it off removes the list";

    click(def, "Variable radius");
    EXPECT_EQ(f.end_radius, std::optional(2.0));
    frame(def);
    EXPECT_TRUE(node("End radius"));
    click(def, "Variable radius");
    EXPECT_FALSE(f.end_radius);
}

TEST_F(FeatureOptions, LengthFieldsKeepZeroAndRefuseMoreThanAMillionMillimetres) {
    FeatureDef def = Fillet{.edges = {}, .radius = 2};
    frame(def);
    type(def, "Radius", "0");
    EXPECT_EQ(std::get<Fillet>(def).radius, 0.0);
    EXPECT_EQ(answer, OptionSectionsAnswer::Changed);
    type(def, "Radius", "2000000");
    EXPECT_EQ(std::get<Fillet>(def).radius, 0.0);
    EXPECT_TRUE(node("Radius: 2000000 mm is outside 0 mm to 1000000 mm"));
}

TEST_F(FeatureOptions, ChamferTypeSwitchKeepsTheAngleAndTheDistancesAgree) {
    FeatureDef def = Chamfer{.edges = {}, .distance = 2, .angle = std::nullopt};
    frame(def);
    EXPECT_TRUE(node("Symmetric"));
    EXPECT_FALSE(node("Angle"));

    click(def, "Angle Distance");
    Chamfer& c = std::get<Chamfer>(def);
    ASSERT_TRUE(c.angle);
    EXPECT_NEAR(*c.angle, 45 * kRadPerDeg, 1e-15);
    frame(def);
    ASSERT_TRUE(node("Angle"));
    EXPECT_FALSE(node("Symmetric"));

    // Back to "Distance Distance": the angle stays, so the chamfer is not symmetric and its second
    // distance equals the first.
    click(def, "Distance Distance");
    EXPECT_NEAR(*c.angle, 45 * kRadPerDeg, 1e-15);
    frame(def);
    const AccessNode* symmetric = node("Symmetric");
    ASSERT_TRUE(symmetric);
    EXPECT_EQ(symmetric->toggled, std::optional(false));
    ASSERT_TRUE(node("Distance 2"));

    type(def, "Distance 2", "4");
    EXPECT_NEAR(*c.angle, std::atan(2.0), 1e-12);
    type(def, "Distance 2", "2");
    EXPECT_EQ(*c.angle, 45 * kRadPerDeg) << "equal distances are exactly 45 degrees";

    // The remembered type is this page's: the edit page of a feature with an angle shows
    // "Angle Distance" until it chooses "Distance Distance" itself, which the new-feature page
    // then no longer shares.
    const FeatureId edited = FeatureId::new_id();
    frame(def, edited);
    EXPECT_TRUE(node("Angle"));
    EXPECT_FALSE(node("Symmetric"));
    click(def, "Distance Distance", edited);
    EXPECT_EQ(part_tab_state(state->active_session()).remembered_chamfer_type, std::optional(ChamferTypePage{edited}));
    frame(def);
    EXPECT_TRUE(node("Angle")) << "the new-feature page with an angle";
}

TEST_F(FeatureOptions, DraftAngleNeutralPlaneButtonsAndReverseRow) {
    FeatureDef def = Draft{.faces = {},
                           .pull_direction = {0, 0, 1},
                           .angle = 3 * kRadPerDeg,
                           .neutral_plane_origin = {0, 0, 0},
                           .neutral_plane_normal = {0, 0, 1},
                           .neutral_plane = std::nullopt};
    frame(def);
    EXPECT_TRUE(node("Pull direction +Z"));
    type(def, "Angle", "90");
    EXPECT_NEAR(std::get<Draft>(def).angle, 89 * kRadPerDeg, 1e-12);

    // "Front Plane": the XZ plane through the origin, and the faces box takes the next picks.
    part_tab_state(state->active_session()).active_box = SelectionBox::NeutralPlane;
    click(def, "Front Plane");
    Draft& d = std::get<Draft>(def);
    EXPECT_EQ(answer, OptionSectionsAnswer::Changed);
    EXPECT_EQ(d.neutral_plane, std::optional(PlaneRef(plane_ref::Reference{RefPlane::XZ})));
    EXPECT_EQ(d.neutral_plane_normal, (Vec3{0, -1, 0})) << "the Front plane's own normal";
    EXPECT_EQ(part_tab_state(state->active_session()).active_box, SelectionBox::FacesToDraft);

    // The pull follows the plane's normal on the stored pull's side; reversing flips it.
    d.pull_direction = {0, -1, 0};
    frame(def);
    EXPECT_TRUE(node("Pull direction -Y"));
    EXPECT_EQ(node("Reverse direction")->toggled, std::optional(false));
    click(def, "Reverse direction");
    EXPECT_EQ(d.pull_direction, (Vec3{0, 1, 0}));
    frame(def);
    EXPECT_TRUE(node("Pull direction +Y"));
    EXPECT_EQ(node("Reverse direction")->toggled, std::optional(true));
}

TEST_F(FeatureOptions, ShellRowsAndKindsWithoutASection) {
    FeatureDef def = Shell{.faces = {}, .thickness = 1, .outward = false};
    frame(def);
    EXPECT_EQ(answer, OptionSectionsAnswer::Unchanged);
    type(def, "Wall thickness", "2.5");
    EXPECT_EQ(std::get<Shell>(def).thickness, 2.5);
    click(def, "Shell outward");
    EXPECT_TRUE(std::get<Shell>(def).outward);
    EXPECT_EQ(answer, OptionSectionsAnswer::Changed);

    for (FeatureDef other : {FeatureDef(FaceFillet{}), FeatureDef(FullRoundFillet{}), FeatureDef(ExtrudeBoss{})}) {
        frame(other);
        EXPECT_EQ(answer, OptionSectionsAnswer::NotHandled);
    }
}

TEST_F(FeatureOptions, SplitLineModesStartAfreshAndTheProjectionPointsAtItsFaces) {
    // A face below the Top plane (one the last rebuild no longer has, so it counts where it was
    // picked): the projection from Sketch1 points down.
    GeometryRef below = face_ref(top_face());
    below.owning_feature = FeatureId::new_id();
    below.hint.point = {5, 5, -5};
    FeatureDef def =
        SplitLine{.body = {}, .faces = {below}, .mode = split_line_mode::Projection{SketchId{}, {0, 0, 1}}};
    frame(def);
    EXPECT_TRUE(node("Choose a closed sketch below"));
    click(def, "Use Sketch1");
    SplitLine& s = std::get<SplitLine>(def);
    auto projection = [&] { return std::get<split_line_mode::Projection>(s.mode); };
    EXPECT_EQ(projection().sketch, sketch);
    EXPECT_EQ(projection().direction, (Vec3{0, 0, -1}));
    EXPECT_FALSE(split_line_direction_reversed(state->active_session(), s));

    frame(def);
    click(def, "Reverse direction");
    EXPECT_EQ(projection().direction, (Vec3{0, 0, 1}));
    EXPECT_TRUE(split_line_direction_reversed(state->active_session(), s));

    // Silhouette and back: a fresh projection without a sketch.
    click(def, "Silhouette");
    ASSERT_TRUE(std::holds_alternative<split_line_mode::Silhouette>(s.mode));
    EXPECT_EQ(std::get<split_line_mode::Silhouette>(s.mode).direction, (Vec3{0, 0, 1}));
    frame(def);
    click(def, "Projection");
    EXPECT_EQ(projection().sketch, SketchId{});
    EXPECT_EQ(projection().direction, (Vec3{0, 0, 1}));

    // A face the rebuild still has counts where it is now, whatever its pick remembers.
    GeometryRef moved = face_ref(top_face());
    moved.hint.point = {5, 5, -5};
    SplitLine towards_the_top{.body = {}, .faces = {moved}, .mode = split_line_mode::Projection{sketch, {0, 0, -1}}};
    split_line_sketch_plane(state->active_session(), towards_the_top, false);
    EXPECT_EQ(std::get<split_line_mode::Projection>(towards_the_top.mode).direction, (Vec3{0, 0, 1}));

    click(def, "Intersection");
    EXPECT_EQ(std::get<split_line_mode::Intersection>(s.mode).plane, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    frame(def);
    click(def, "Right Plane");
    EXPECT_EQ(std::get<split_line_mode::Intersection>(s.mode).plane, PlaneRef(plane_ref::Reference{RefPlane::YZ}));
}

TEST_F(FeatureOptions, SplitLineWithoutClosedSketchSaysSo) {
    state->active_session().part.sketches.clear();
    FeatureDef def = SplitLine{.body = {}, .faces = {}, .mode = split_line_mode::Projection{SketchId{}, {0, 0, 1}}};
    frame(def);
    EXPECT_TRUE(node("No closed sketch to project. Sketch the split outline first."));
    EXPECT_TRUE(closed_sketch_candidates(state->active_session()).empty());
}

}  // namespace
}  // namespace cad::ui
