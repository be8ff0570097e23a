// Small operations the assembly tab and the viewport lean on:
// - a sketch dimension typed in an assembly is refused with its text and changes nothing;
// - which sketches are drawn: the one being edited always, others by their flag while sketches
//   are shown, none that the part does not have;
// - the section view set in one step drops the previous clips and the drag;
// - the selected component's origin, and none once it is gone.
#include <gtest/gtest.h>

#include "support/assembly_session.h"
#include "support/dimension_input_guard.h"
#include "support/selected_component_origin.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/state/view_context.h"

namespace cad::ui {
namespace {

using AssemblyModeGuardsTest = cad::test::AssemblySessionTest;

TEST_F(AssemblyModeGuardsTest, DimensionInputIsRefusedInAnAssembly) {
    const Document before = state.active_session().part;
    EXPECT_FALSE(guard_dimension_input(SketchContext{state}, SketchId::new_id(), ConstraintId::new_id(), "12"));
    EXPECT_EQ(state.status_text, "Dimension input is unavailable in an assembly");
    EXPECT_EQ(state.active_session().part, before);
}

TEST_F(AssemblyModeGuardsTest, SketchesAreDrawnByModeAndFlag) {
    cad::test::add_block(state.active_session().part, {0, 0}, {10, 10}, 5);  // its sketch is hidden
    const SketchId hidden = state.active_session().part.sketches.begin()->first;
    const SketchId missing = SketchId::new_id();
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_FALSE(sketch_shown(ConstViewContext{state}, hidden));
    state.active_session().part.sketches.at(hidden).visible = true;
    EXPECT_TRUE(sketch_shown(ConstViewContext{state}, hidden));
    state.show_sketches = false;
    EXPECT_FALSE(sketch_shown(ConstViewContext{state}, hidden)) << "all sketches hidden";
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = hidden;
    EXPECT_TRUE(sketch_shown(ConstViewContext{state}, hidden)) << "the sketch being edited is always drawn";
    EXPECT_FALSE(sketch_shown(ConstViewContext{state}, missing));
}

TEST_F(AssemblyModeGuardsTest, SectionPlaneIsSetInOneStep) {
    state.active_session().section_status_text = "Section failed";
    state.active_session().section_drag_active = true;
    set_section_plane(state.active_session(), RefPlane::XZ, 12.5);
    EXPECT_TRUE(state.active_session().section_view_enabled);
    EXPECT_EQ(state.active_session().section_plane, RefPlane::XZ);
    EXPECT_EQ(state.active_session().section_offset, 12.5);
    EXPECT_FALSE(state.active_session().section_status_text);
    EXPECT_FALSE(state.active_session().section_drag_active);
}

TEST_F(AssemblyModeGuardsTest, SelectedComponentOrigin) {
    EXPECT_FALSE(test::selected_component_origin(state.active_session()));
    const std::filesystem::path block = write_block("Block.cadpart");
    (void)insert_component_file(AssemblyContext{state}, block, std::nullopt);
    const ComponentId moved = insert_component_file(AssemblyContext{state}, block, Vec3{5, 6, 7});
    EXPECT_EQ(test::selected_component_origin(state.active_session()), (Vec3{5, 6, 7}));
    delete_components_command(AssemblyContext{state}, {moved});
    EXPECT_FALSE(test::selected_component_origin(state.active_session()));
}

}  // namespace
}  // namespace cad::ui
