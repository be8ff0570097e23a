// New Drawing on an assembly of real block parts saved in a temporary folder:
// - the standard drawing of the placed components: four views at the largest scale that fits,
//   the BOM rows of its parts, the title properties (the file's stem as its Title), the source
//   record, the edges assigned to their components, and every component copy given back;
// - Standard 3 View on an empty sheet of the assembly's drawing: the copies given back, the edges
//   assigned to their components;
// - a failed copy of a component ends New Drawing with its text and the tab as it was, every copy
//   made before it given back too;
// - with a window to wake, New Drawing makes the assembly's drawing off the frame, installs it in a
//   later frame, and drops it when the assembly was edited meanwhile.
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/model_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "document/undo.h"
#include "support/assembly_on_disk.h"
#include "support/counting_kernel.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/model_drawing_state.h"
#include "ui/worker_test_support.h"

namespace cad::ui {
namespace {

class ModelDrawingAssembly : public cad::test::AssemblyOnDisk {
protected:
    std::shared_ptr<cad::test::CountingKernel> counting;

    void SetUp() override { write_part("block.cadpart", block_part(5)); }

    void count_kernel() {
        counting = std::make_shared<cad::test::CountingKernel>(state.services.kernel);
        state.services.kernel = counting;
    }
};

TEST_F(ModelDrawingAssembly, NewDrawingDrawsThePlacedComponents) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    count_kernel();
    open_model_drawing(state);

    EXPECT_EQ(state.status_text, "Drawing sheet ready at 1:1");
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    const DrawingModeState& mode = drawing_mode_state(state.active_session());
    const DrawingSheetPage& page = mode.working;
    EXPECT_EQ(mode.source_mode, std::optional<std::uint8_t>(3));
    EXPECT_TRUE(mode.new_standard_drawing);
    EXPECT_FALSE(mode.snapshot_drawing);
    ASSERT_TRUE(mode.live_source_link);
    EXPECT_EQ(mode.live_source_link->edit_revision, state.active_session().assembly_history().current_revision);
    EXPECT_EQ(page.views.size(), 4u);
    ASSERT_TRUE(page.source);
    EXPECT_TRUE(std::holds_alternative<drawing_source::Assembly>(*page.source));

    ASSERT_TRUE(page.bom);
    ASSERT_EQ(page.bom->rows.size(), 1u);
    EXPECT_EQ(page.bom->rows[0].quantity, 2u);
    ASSERT_TRUE(page.source_properties);
    EXPECT_EQ(page.source_properties->at("Title"), "top");
    EXPECT_EQ(page.title_block.part, "$PRP:Title");

    // Both blocks show in the front view, each edge carrying the component it came from.
    const DrawingView& front = page.views.front();
    std::set<ComponentId> seen;
    for (const ViewEdge& edge : front.edges)
        if (edge.component) seen.insert(*edge.component);
    EXPECT_EQ(seen, (std::set<ComponentId>{ids[0], ids[1]}));

    EXPECT_EQ(counting->calls("transform_shape"), 2u) << "each block copied into place once, views and edges alike";
    EXPECT_EQ(counting->live_shapes(), 0u);
}

TEST_F(ModelDrawingAssembly, NewDrawingOfAnAssemblyIsMadeOffTheFrame) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    auto repaint = std::make_shared<test::CountingRepaint>();
    state.repaint_context = repaint;
    start_model_drawing(state);
    EXPECT_EQ(state.status_text, "Making the standard drawing");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly)
        << "the frame that ran the command still shows the assembly";
    ASSERT_NE(pending_model_drawing(state.active_session().id), nullptr);
    ASSERT_TRUE(finish_model_drawing(state, true));
    EXPECT_GT(repaint->count.load(), 0) << "the window is woken for it";
    EXPECT_EQ(state.status_text, "Drawing sheet ready at 1:1");
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    const DrawingSheetPage& page = drawing_mode_state(state.active_session()).working;
    EXPECT_EQ(page.views.size(), 4u);
    ASSERT_TRUE(page.bom);
    std::set<ComponentId> seen;
    for (const ViewEdge& edge : page.views.front().edges)
        if (edge.component) seen.insert(*edge.component);
    EXPECT_EQ(seen, (std::set<ComponentId>{ids[0], ids[1]}));

    // Edited while it is made: dropped, the assembly left as it is.
    state.active_session().editor_mode = EditorMode::Assembly;
    drawing_tab_state(state.active_session()).stashed.reset();
    start_model_drawing(state);
    ++state.active_session().assembly_history().current_revision;
    ASSERT_TRUE(finish_model_drawing(state, true));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_EQ(state.status_text, "Standard drawing dropped: the assembly changed while it was made");
}

TEST_F(ModelDrawingAssembly, AFailedComponentCopyLeavesTheTabAsItWas) {
    show_blocks({0, 30});
    count_kernel();
    counting->fail_after("transform_shape", 1, KernelError::operation_failed("no copy"));
    open_model_drawing(state);
    EXPECT_EQ(state.status_text, "Drawing component transform failed: operation failed: no copy");
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Assembly);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).source_mode);
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.views.empty());
    EXPECT_EQ(counting->calls("transform_shape"), 2u);
    EXPECT_EQ(counting->live_shapes(), 0u) << "the first copy is given back";
}

TEST_F(ModelDrawingAssembly, StandardThreeViewOfTheAssembly) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    open_model_drawing(state);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Drawing);
    append_blank_sheet(drawing_mode_state(state.active_session()));
    count_kernel();
    const auto placed = cmd_drawing_standard_three_view(DrawingContext{state});
    ASSERT_TRUE(placed) << placed.error();
    EXPECT_EQ(*placed, "Placed Front, Top and Right at 1:1");
    ASSERT_EQ(drawing_mode_state(state.active_session()).working.views.size(), 3u);
    std::set<ComponentId> seen;
    for (const ViewEdge& edge : drawing_mode_state(state.active_session()).working.views.front().edges)
        if (edge.component) seen.insert(*edge.component);
    EXPECT_EQ(seen, (std::set<ComponentId>{ids[0], ids[1]}));
    EXPECT_EQ(counting->calls("transform_shape"), 2u) << "each block copied into place once, views and edges alike";
    EXPECT_EQ(counting->live_shapes(), 0u);
}

}  // namespace
}  // namespace cad::ui
