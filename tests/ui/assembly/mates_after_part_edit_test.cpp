// Mates across an edit of a part, with the part and assembly files on disk and the kernel: a
// bracket on a base plate held by a Coincident of the plate's top face, a Concentric and a Screw
// of the plate's hole axis, and the plate edited in context and saved.
// - made thicker, 10 to 15: the hole's axis did not move, so Concentric1 and Screw1 still
//   resolve and read as before; the top face rose, so Coincident1 is unavailable and the bracket
//   stays where it stood; the face picked again, the bracket screws up onto the new top;
// - a hole moved or deleted: the mates of its axis are unavailable, the top face's mate holds;
// - saved and opened again, the assembly reads the same.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "support/assembly_on_disk.h"
#include "support/mate_faces.h"
#include "support/mated_bracket.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/mate_texts.h"
#include "ui/shell/core/app_files.h"

namespace cad::ui {
namespace {

namespace m = cad::test::mated;

class MatesAfterPartEdit : public cad::test::AssemblyOnDisk {
protected:
    cad::test::MatedBracket bench;

    void SetUp() override {
        bench = cad::test::saved_mated_bracket(dir.path());
        open(state);
    }

    void open(AppState& app) {
        open_document_file(app, bench.assembly, false);
        refresh_assembly(app);
        cmd_refresh_assembly(AssemblyContext{app});
    }

    // Edit Part on the plate, the change applied as one step, saved on the way back.
    void edit_plate(const std::function<void(Document&)>& change) {
        const ComponentId selected[] = {bench.plate_id};
        open_part_in_context(state, selected);
        ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
        record_undo_and_apply(state.active_session().part_history(), "edit", state.active_session().part, change);
        request_exit_edit_part(state);
        resolve_save_part_changes(state, 0);  // Save
        ASSERT_EQ(state.active_session().editor_mode, EditorMode::Assembly) << state.status_text;
        refresh_assembly(state);
    }

    static const MateDef& mate(const AppState& app, const std::string& name) {
        for (const MateDef& def : app.active_session().assembly().mates)
            if (def.name == name) return def;
        throw std::runtime_error("no mate " + name);
    }
    // The mate's row as the panel reads it: its name with its state, then its two sides.
    static std::string row(const AppState& app, const std::string& name) {
        const MateTextIndex index(app.active_session());
        const MateDef& def = mate(app, name);
        return mate_name_text(index, def.id, def.name, def.suppressed) + ": " + mate_side_text(index, def.kind, def.a) +
               " | " + mate_side_text(index, def.kind, def.b);
    }
    static std::vector<std::string> unresolved(const AppState& app) {
        const auto& report = assembly_tab_state(app.active_session()).mate_solve_report;
        return report ? report->unresolved_names : std::vector<std::string>{"(no solve)"};
    }
    static Transform bracket_pose(const AppState& app, const ComponentId& id) {
        return find_component(app.active_session().assembly(), id)->transform;
    }
    // The faces of the component the view tints for the open mate editor, each as its kind and
    // where its centroid stands across the plate.
    std::vector<std::string> tinted_faces(const ComponentId& id) {
        std::vector<std::string> out;
        const ComponentInstance* component = find_component(state.active_session().assembly(), id);
        const auto bodies = component_body_topologies(ConstAssemblyContext{state}, *component);
        for (const ComponentMesh& mesh : assembly_tab_state(state.active_session()).component_meshes[id]) {
            for (const ComponentBodyTopology& body : bodies) {
                if (body.body != mesh.body || !body.topology) continue;
                for (std::uint32_t f : mate_highlight_faces(state.active_session(), mesh.pick_id)) {
                    const FaceInfo& face = body.topology->faces.at(f);
                    out.push_back(fmt::format("{} at {}, {}",
                                              face.surface == SurfaceKind::Cylinder ? "cylinder" : "face",
                                              std::round(face.centroid[0]), std::round(face.centroid[1])));
                }
            }
        }
        return out;
    }
    // Edit Mate on the named mate, a side replaced when asked, then Apply; the status it leaves.
    std::string edit_mate(const std::string& name, std::optional<EntityRef> a = std::nullopt) {
        if (!edit_existing_mate(AssemblyContext{state}, mate(state, name).id))
            return state.active_session().viewport_hint;
        if (a) assembly_tab_state(state.active_session()).mate_editor.entity_a = *a;
        refresh_assembly(state);
        add_or_edit_mate(AssemblyContext{state});
        refresh_assembly(state);
        return state.status_text;
    }
};

constexpr double kQuarter = std::numbers::sqrt2 / 2;

TEST_F(MatesAfterPartEdit, AThickerPlateKeepsTheHoleMatesAndLosesTheRaisedTop) {
    ASSERT_EQ(unresolved(state), std::vector<std::string>{}) << state.status_text;
    const std::string concentric = row(state, "Concentric1");
    const std::string screw = row(state, "Screw1");

    edit_plate([](Document& plate) { cad::test::set_plate_thickness(plate, 15); });
    EXPECT_EQ(unresolved(state), std::vector<std::string>{"Coincident1"});
    EXPECT_EQ(state.status_text,
              "Assembly refreshed; positions preserved \u2014 0 component errors; unresolved mates: Coincident1; "
              "conflicting mates: none");
    EXPECT_EQ(row(state, "Concentric1"), concentric);
    EXPECT_EQ(row(state, "Screw1"), screw);
    EXPECT_TRUE(row(state, "Coincident1").starts_with("Coincident1 (entity unavailable): plate \u00b7 (unresolved)"))
        << row(state, "Coincident1");
    // Where it stood, 5 mm into the thicker plate, until the mate is mended.
    const Transform kept = bracket_pose(state, bench.bracket_id);
    EXPECT_EQ(kept.translation, (Vec3{m::kHoleX, m::kHoleY, m::kThickness}));
    EXPECT_EQ(kept.rotation, kIdentityRotation);

    // The new top picked for the lost side: the bracket rises 5 mm onto it and, on a 20 mm screw,
    // turns a quarter turn with it. The plate's hole axis runs down from its upper circle, the
    // way the screw measures travel: 5 up is -5 along it, so the bracket turns -90 degrees about
    // its bore's axis, which runs up: a quarter turn clockwise seen from above.
    const EntityRef top{MateEntityKind::Plane, cad::test::face_key(bench.plate, {0, 0, 1})};
    EXPECT_EQ(edit_mate("Coincident1", top), "Edited mate");
    EXPECT_EQ(unresolved(state), std::vector<std::string>{});
    const Transform risen = bracket_pose(state, bench.bracket_id);
    EXPECT_NEAR(risen.translation[0], m::kHoleX, 1e-4);
    EXPECT_NEAR(risen.translation[1], m::kHoleY, 1e-4);
    EXPECT_NEAR(risen.translation[2], 15, 1e-4);
    const double sign = risen.rotation[3] < 0 ? -1 : 1;    // q and -q are one turn
    const double quarter[] = {0, 0, -kQuarter, kQuarter};  // x, y, z, w
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(sign * risen.rotation[i], quarter[i], 1e-4) << i;
    EXPECT_EQ(row(state, "Coincident1").substr(0, 13), "Coincident1: ");

    // A mate that kept its old key shows the element it stands for while it is edited (the
    // hole's face, tinted by the view), and is applied like any other.
    ASSERT_TRUE(edit_existing_mate(AssemblyContext{state}, mate(state, "Concentric1").id));
    refresh_assembly(state);
    EXPECT_EQ(tinted_faces(bench.plate_id), (std::vector<std::string>{"cylinder at 30, 30"}));
    reset_mate_editor(AssemblyContext{state});
    EXPECT_EQ(edit_mate("Concentric1"), "Edited mate");
    EXPECT_EQ(row(state, "Concentric1"), concentric);
}

// The plate given a moved first hole, or no holes at all.
class HoleEdits : public MatesAfterPartEdit, public ::testing::WithParamInterface<bool> {};

TEST_P(HoleEdits, LoseTheMatesOfTheHoleAxisAndKeepTheTopFaces) {
    const bool moved = GetParam();
    edit_plate([&](Document& plate) { plate = cad::test::base_plate(m::kThickness, {25, 30}, moved); });
    EXPECT_EQ(unresolved(state), (std::vector<std::string>{"Concentric1", "Screw1"}));
    EXPECT_TRUE(row(state, "Concentric1").starts_with("Concentric1 (entity unavailable): plate \u00b7 (unresolved)"))
        << row(state, "Concentric1");
    // The top face took another shape, but stayed: its mate holds.
    EXPECT_TRUE(row(state, "Coincident1").starts_with("Coincident1: plate \u00b7 Plane ")) << row(state, "Coincident1");
    EXPECT_EQ(bracket_pose(state, bench.bracket_id).translation, (Vec3{m::kHoleX, m::kHoleY, m::kThickness}));
}

INSTANTIATE_TEST_SUITE_P(MatesAfterPartEdit, HoleEdits, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Moved" : "Deleted"; });

TEST_F(MatesAfterPartEdit, SavedAndOpenedAgainTheAssemblyReadsTheSame) {
    edit_plate([](Document& plate) { cad::test::set_plate_thickness(plate, 15); });
    const std::vector<std::string> rows = {row(state, "Coincident1"), row(state, "Concentric1"), row(state, "Screw1")};
    ASSERT_TRUE(save_assembly_file(state.active_session().assembly(), bench.assembly));

    AppState again = make_state();
    open(again);
    EXPECT_EQ(unresolved(again), std::vector<std::string>{"Coincident1"});
    EXPECT_EQ((std::vector<std::string>{row(again, "Coincident1"), row(again, "Concentric1"), row(again, "Screw1")}),
              rows);
    EXPECT_EQ(bracket_pose(again, bench.bracket_id), bracket_pose(state, bench.bracket_id));
}

}  // namespace
}  // namespace cad::ui
