// Assembly drawings brought up to date, on assemblies and parts saved to disk:
// - Update views on the live assembly's drawing after a component moved: the views follow it,
//   their edges keep their components, every placed copy is given back;
// - the proof that an assembly rebuilds cleanly from its files: a clean assembly with the same
//   sub-assembly used twice passes and proves that file once; a component whose part fails to
//   rebuild, and placements that moved since the file was saved, are refused;
// - the refusals before anything is rebuilt (no drawing, no assembly source, a relative source
//   without a drawing file, an imported component), and with the imported component suppressed
//   the assembly's standard drawing appended as a new sheet with the old sheet's title block,
//   no kernel shape left behind by the private states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "support/assembly_on_disk.h"
#include "support/counting_kernel.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/drawing/drawing_files.h"
#include "ui/drawing/drawing_source_refresh.h"
#include "ui/drawing/drawing_working_copy.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/drawing_tab_files.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class AssemblyDrawingRefresh : public test::AssemblyOnDisk {
protected:
    void SetUp() override {
        write_part("block.cadpart", block_part(5));
        AssemblyDoc sub = new_assembly_document("Sub");
        add(sub, "Inner", "block.cadpart");
        ASSERT_TRUE(save_assembly_file(sub, dir / "sub.cadasm"));
        AssemblyDoc top = new_assembly_document("Top");
        add(top, "Left", "sub.cadasm");
        add(top, "Right", "sub.cadasm", {30, 0, 0});
        add(top, "Block", "block.cadpart", {0, 40, 0});
        ASSERT_TRUE(save_assembly_file(top, dir / "top.cadasm"));
    }

    // The saved top assembly shown in the tab, rebuilt, and its saved document as a value tree.
    json::JsonValue show_saved_top() {
        auto loaded = load_assembly_file(dir / "top.cadasm");
        EXPECT_TRUE(loaded);
        auto expected = assembly_to_value(*loaded);
        EXPECT_TRUE(expected);
        show(std::move(*loaded));
        cmd_rebuild_now(state);
        return *expected;
    }

    // A snapshot drawing of the assembly file in drawing mode, saved beside it.
    void show_assembly_drawing(std::optional<DrawingSource> source) {
        auto mode = drawing_mode_from_document(new_drawing_document());
        ASSERT_TRUE(mode);
        mode->working.source = std::move(source);
        enter_drawing_state(state, std::move(*mode), dir / "top.caddraw");
    }

    drawing_source::Assembly top_source(fs::path path) { return {std::move(path), "x", {}, true}; }
};

TEST_F(AssemblyDrawingRefresh, CleanAssemblyIsProvedWithEachSubAssemblyOnce) {
    const json::JsonValue expected = show_saved_top();
    ASSERT_TRUE(state.assembly_mode->component_errors.empty());
    ProvedSources visited;
    const auto proved = refresh_nested_drawing_source(state, expected, visited, 0);
    ASSERT_TRUE(proved) << proved.error();
    EXPECT_EQ(visited, ProvedSources{(dir / "sub.cadasm").string()});
}

TEST_F(AssemblyDrawingRefresh, MovedPlacementsAndBrokenPartsAreRefused) {
    {
        const json::JsonValue expected = show_saved_top();
        state.assembly.components.at(2).transform.translation = {5, 5, 5};
        ProvedSources visited;
        const auto proved = refresh_nested_drawing_source(state, expected, visited, 0);
        ASSERT_FALSE(proved);
        EXPECT_EQ(proved.error(),
                  "Source mates need updated placements. Open, rebuild and save the assembly before refreshing");
    }
    {
        Document broken = block_part(5);
        std::get<ExtrudeBoss>(broken.features.at(0).def).distance = 0;
        write_part("block.cadpart", broken);
        const json::JsonValue expected = show_saved_top();
        ASSERT_FALSE(state.assembly_mode->component_errors.empty());
        ProvedSources visited;
        const auto proved = refresh_nested_drawing_source(state, expected, visited, 0);
        ASSERT_FALSE(proved);
        EXPECT_TRUE(proved.error().starts_with("Rebuild and repair the source assembly before refreshing: "))
            << proved.error();
    }
}

TEST_F(AssemblyDrawingRefresh, RefusalsComeFirstThenTheDrawingLandsOnANewSheet) {
    const auto counting = std::make_shared<test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;

    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(state).error(), "Open an assembly drawing first");
    show_assembly_drawing(drawing_source::Part{dir / "block.cadpart", "x"});
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(state).error(), "This sheet has no saved assembly source");
    show_assembly_drawing(top_source("top.cadasm"));
    state.drawing_mode->drawing_file_path.reset();
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(state).error(),
              "Save the drawing before resolving its source path");

    AssemblyDoc imported = new_assembly_document("Imported");
    const ComponentId step = add(imported, "Bracket", "bracket.step");
    add(imported, "Block", "block.cadpart");
    ASSERT_TRUE(save_assembly_file(imported, dir / "imported.cadasm"));
    show_assembly_drawing(top_source(dir / "imported.cadasm"));
    EXPECT_EQ(refresh_assembly_drawing_to_new_sheet(state).error(),
              "Refresh requires native part or assembly components; imported components are not supported");
    EXPECT_EQ(counting->calls("extrude"), 0u);

    // Suppressed, the imported component no longer stands in the way: the assembly is rebuilt on
    // the side and its standard drawing appended with this sheet's title block; every shape the
    // private states made goes back.
    find_component(imported, step)->suppressed = true;
    ASSERT_TRUE(save_assembly_file(imported, dir / "imported.cadasm"));
    state.drawing_mode->working.title_block.project = "Fixtures";
    const DrawingSheetPage original = state.drawing_mode->working;
    const auto refreshed = refresh_assembly_drawing_to_new_sheet(state);
    ASSERT_TRUE(refreshed) << refreshed.error();
    const DrawingDocument after = collect_drawing_sheets(*state.drawing_mode);
    ASSERT_EQ(after.sheets.size(), 2u);
    EXPECT_EQ(after.active_sheet, 1u);
    EXPECT_TRUE(same_page_content(after.sheets[0], original));
    const DrawingSheetPage& page = after.sheets[1];
    EXPECT_EQ(page.name, "Refreshed sheet 2");
    EXPECT_FALSE(page.views.empty());
    EXPECT_EQ(page.title_block.project, "Fixtures");
    ASSERT_TRUE(page.source);
    const auto* record = std::get_if<drawing_source::Assembly>(&*page.source);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->complete);
    EXPECT_FALSE(state.drawing_mode->source_mode);
    EXPECT_GT(counting->calls("extrude"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
}

double width_of(const DrawingView& view) {
    double lo = INFINITY, hi = -INFINITY;
    for (const ViewEdge& edge : view.edges)
        for (const Point2& p : edge.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return hi - lo;
}

// Update views on the live assembly's drawing after a component moved: the views follow the
// placed components, their edges still know their components, and every placed copy goes back.
TEST_F(AssemblyDrawingRefresh, UpdateViewsFollowsAMovedComponent) {
    const std::vector<ComponentId> ids = show_blocks({0, 30});
    open_model_drawing(state);
    ASSERT_EQ(state.editor_mode, EditorMode::Drawing) << state.status_text;
    ASSERT_EQ(state.drawing_mode->source_mode, std::optional<std::uint8_t>(3));
    const DrawingSheetPage before = state.drawing_mode->working;
    const ViewId front = before.standard_views.value().views.at(StandardViewOrientation::Front);
    const auto view_in = [&](const DrawingSheetPage& page) -> const DrawingView& {
        return *std::ranges::find_if(page.views, [&](const DrawingView& v) { return v.id == front; });
    };
    const double scale = view_in(before).scale;
    EXPECT_NEAR(width_of(view_in(before)), 40 * scale, 1e-6);

    record_undo(state.assembly_history, "move component", state.assembly);
    find_component(state.assembly, ids[1])->transform.translation = {60, 0, 0};
    const auto counting = std::make_shared<test::CountingKernel>(state.services.kernel);
    state.services.kernel = counting;
    const auto refreshed = refresh_drawing_from_saved_source(state);
    ASSERT_TRUE(refreshed) << refreshed.error();
    EXPECT_EQ(*refreshed, "Views updated to match the model");
    const DrawingView& after = view_in(state.drawing_mode->working);
    EXPECT_NEAR(width_of(after), 70 * scale, 1e-6);
    EXPECT_TRUE(std::ranges::all_of(after.edges, [](const ViewEdge& e) { return e.component.has_value(); }));
    EXPECT_GT(counting->calls("transform_shape"), 0u);
    EXPECT_EQ(counting->live_shapes(), 0u);
    ASSERT_TRUE(state.drawing_mode->live_source_link);
    EXPECT_EQ(state.drawing_mode->live_source_link->edit_revision, state.assembly_history.current_revision);
}

}  // namespace
}  // namespace cad::ui
