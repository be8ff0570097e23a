// The STL export of an assembly and the drawing readiness of the model:
// - components of one part file are tessellated once per body, written once per placement and
//   named after their components; suppressed, hidden and non-isolated components are absent;
// - a visible body without its mesh stops the export with the component's name, nothing written;
// - assembly_has_visible_parts: hidden and suppressed components, a shown component still
//   loading, isolation, a drag under way; the drawing gates in each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "support/assembly_session.h"
#include "support/counting_kernel.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_stl_export.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/commands/exchange_commands.h"
#include "ui/drawing/drawing_readiness.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class AssemblyExportTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        block = write_block("parts/Block.cadpart");
        titled("top.cadasm");
        for (int i = 0; i < 3; ++i) {
            ids.push_back(insert_component_file(AssemblyContext{state}, block, Vec3{20.0 * i, 0, 0}));
            component(i).name = "Block" + std::to_string(i + 1);
        }
        refresh_assembly(state);
        ASSERT_FALSE(assembly_tab_state(state.active_session()).assembly_changed);
        ASSERT_EQ(assembly_tab_state(state.active_session()).component_model_cache.size(), 1u)
            << "one model for the three components";
    }
    ComponentInstance& component(std::size_t i) {
        for (ComponentInstance& c : state.active_session().assembly().components)
            if (c.id == ids[i]) return c;
        throw std::logic_error("no such component");
    }

    fs::path block;
    std::vector<ComponentId> ids;
};

TEST_F(AssemblyExportTest, OneTessellationPerBodyAndOneCopyPerComponent) {
    auto counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;
    auto entries = assembly_stl_entries(ConstAssemblyContext{state}, ExportQuality::Normal);
    ASSERT_TRUE(entries) << entries.error();
    EXPECT_EQ(counting->calls("tessellate"), 1u);
    ASSERT_EQ(entries->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*entries)[i].name, "Block" + std::to_string(i + 1));
        EXPECT_EQ((*entries)[i].placement, Transform{});
    }
    // Placed where the components are: the third starts 40 mm along x.
    float min_x = 1e9f;
    for (const Vec3f& p : (*entries)[2].mesh.positions) min_x = std::min(min_x, p[0]);
    EXPECT_NEAR(min_x, 40.0f, 1e-4);

    const fs::path path = dir / "assembly.stl";
    write_stl_export(state, path);
    EXPECT_EQ(state.status_text, "Exported " + path.string() + " (36 triangles, binary, Normal)");
    EXPECT_EQ(fs::file_size(path), 84u + 50u * 36u);
}

TEST_F(AssemblyExportTest, LeftOutComponentsAreAbsent) {
    component(0).suppressed = true;
    component(1).visible = false;
    auto entries = assembly_stl_entries(ConstAssemblyContext{state}, ExportQuality::Coarse);
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().name, "Block3");

    component(0).suppressed = false;
    component(1).visible = true;
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[1]};
    entries = assembly_stl_entries(ConstAssemblyContext{state}, ExportQuality::Coarse);
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().name, "Block2");
}

TEST_F(AssemblyExportTest, AVisibleBodyWithoutItsMeshStopsTheExport) {
    assembly_tab_state(state.active_session()).component_model_cache.begin()->second.body_meshes.clear();
    const fs::path path = dir / "missing.stl";
    write_stl_export(state, path);
    EXPECT_EQ(state.status_text, "STL export failed: Rebuild the missing body mesh in Block1 before exporting");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AssemblyExportTest, VisiblePartsDecideTheDrawingGates) {
    EXPECT_TRUE(assembly_has_visible_parts(state.active_session()));
    EXPECT_TRUE(cmd_prepare_drawing(ConstDrawingContext{state}));
    EXPECT_TRUE(check_drawing_export(ConstDrawingContext{state}));
    EXPECT_TRUE(has_exportable_bodies(state.active_session()));

    // Everything hidden or suppressed: nothing to draw.
    component(0).suppressed = true;
    component(1).visible = false;
    component(2).visible = false;
    EXPECT_FALSE(assembly_has_visible_parts(state.active_session()));
    // Isolating a hidden component's neighbour: only the isolated set counts.
    component(1).visible = true;
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[1]};
    EXPECT_TRUE(assembly_has_visible_parts(state.active_session()));
    assembly_tab_state(state.active_session()).isolated_components.reset();
    component(0).suppressed = false;
    component(2).visible = true;

    // A drag under way blocks the assembly's drawings and exports.
    assembly_tab_state(state.active_session()).component_drag.pending_component_move = PendingComponentMove{ids[0], {}};
    EXPECT_FALSE(assembly_has_visible_parts(state.active_session()));
    EXPECT_FALSE(check_drawing_export(ConstDrawingContext{state}));
    assembly_tab_state(state.active_session()).component_drag.pending_component_move.reset();

    // A shown component whose model is still loading makes the whole assembly wait.
    const fs::path other = write_block("parts/Other.cadpart");
    insert_component_file(AssemblyContext{state}, other, Vec3{0, 40, 0});
    EXPECT_FALSE(assembly_has_visible_parts(state.active_session())) << "waiting for the refresh";
    assembly_tab_state(state.active_session()).assembly_changed = false;
    EXPECT_FALSE(assembly_has_visible_parts(state.active_session())) << "its model is not in the cache";
    mark_assembly_changed(state.active_session());
    refresh_assembly(state);
    EXPECT_TRUE(assembly_has_visible_parts(state.active_session()));

    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_FALSE(check_drawing_export(ConstDrawingContext{state})) << "no sheet with a view";
    EXPECT_FALSE(cmd_prepare_drawing(ConstDrawingContext{state}));
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_FALSE(check_drawing_export(ConstDrawingContext{state}));
}

}  // namespace
}  // namespace cad::ui
