// Pages and panels a user met with texts and controls cut off at a panel's edge, each checked in the
// real window at its usual size and at 1280 x 720 after its mend:
// - the Plane page's row of constraint types, beside a standard plane;
// - the Loft heading of the Properties panel's "Create feature" section, beside a sketch;
// - the Circular Pattern page's Number of Instances field and the Instances field of a circular
//   pattern's edit page, which must lie in the panel and stay wide enough to show their number;
// - the Extrude page's contour check boxes, whose texts are longer than the left panel is wide;
// - in a drawing, the rows of the Section, Detail, Projected View, Model View and Break tools above
//   the canvas, which must end short of the canvas's right edge, where the task pane's rail floats
//   over them, at 1024 and 1600 wide;
// - the same of the annotation and BOM rows at 1280 x 720 and 1024 x 768: a selected note's Apply
//   and Delete, the GD&T tools' fields with a selected symbol's Apply and Delete (the weld
//   symbol's the longest), the Angular tool's long prompt, the centre-marks row with a centre mark
//   chosen, whose Delete button lay past the window's edge at 1280, and an assembly BOM's row
//   with its item chooser and "Remove last balloon".
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sketch/sketch.h"
#include "ui/commands/cancel_command.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/part/feature_edit.h"
#include "ui/part/pm_reference.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

// Last: X11's macros (None, ...) would reach the headers after it.
#include "document/undo.h"
#include "main_window_fixture.h"
#include "support/annotated_drawing.h"
#include "support/drawing_tool_names.h"
#include "ui/drawing/core/drawing_symbol_edit.h"

namespace cad {
namespace {

class ClipWorkflowWindow : public test::AccessibleMainWindow {
protected:
    // Everything of the last frame cut by its clip, and any field too narrow for its number.
    std::vector<std::string> cuts() {
        std::vector<std::string> found = cut_descriptions();
        // A drag field is no recorded widget: one squeezed beside a long label shows a sliver of
        // its number, or none.
        const float least = 2 * ImGui::GetFontSize();
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == ui::AccessRole::Slider && n.bounds && n.bounds->right - n.bounds->left < least)
                found.push_back(fmt::format("the field of '{}' is {} wide", what_is_at(n.bounds->left, n.bounds->top),
                                            n.bounds->right - n.bounds->left));
        return found;
    }

    // Into drawing mode on a new drawing of the block.
    void open_block_drawing() {
        add_block_and_rebuild();
        ui::AppState& state = app->state;
        ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::NewDrawing));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (state.active_session().editor_mode != ui::EditorMode::Drawing && std::chrono::steady_clock::now() < end)
            frames(1);
        ASSERT_EQ(state.active_session().editor_mode, ui::EditorMode::Drawing) << state.status_text;
    }

    // Everything of the rows above the canvas ends within the canvas's width (a section header
    // spans the rows' width, its title at the left) and nothing of the last frame is cut.
    void expect_rows_short_of_the_rail(const std::string& where) {
        const ui::AccessNode* canvas = node("Drawing canvas");
        ASSERT_TRUE(canvas && canvas->bounds) << where;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.window == canvas->window && n.role != ui::AccessRole::TreeItem && n.bounds &&
                n.bounds->bottom <= canvas->bounds->top + 0.5f && n.bounds->right > canvas->bounds->right + 0.5f)
                ADD_FAILURE() << where << ": '" << n.label << "' reaches x " << n.bounds->right
                              << ", past the canvas's edge at " << canvas->bounds->right;
        for (const Cut& c : cut_widgets())
            ADD_FAILURE() << where << ": " << c.where << " at x " << c.left << ".." << c.right << " ("
                          << what_is_at((c.left + c.right) / 2, c.top + 2) << ")";
    }

    void open_section(std::string_view title) {
        const auto section = [&]() -> const ui::AccessNode* {
            for (const ui::AccessNode& n : shell->ui().access().nodes())
                if (n.label == title && n.role == ui::AccessRole::TreeItem) return &n;
            return nullptr;
        };
        ASSERT_TRUE(section()) << title;
        if (section()->toggled != true) shell->ui().access().push_request({section()->id, ui::AccessAction::Click, {}});
        frames(3);
        ASSERT_TRUE(section() && section()->toggled == true) << title << " did not open";
    }
};

TEST_F(ClipWorkflowWindow, PagesAndPanelsKeepTheirTextsAndControlsWhole) {
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    const FeatureId block = state.active_session().part.features.front().id;
    // A second sketch of two rectangles: two contours for the Extrude page, and a second profile
    // for the Loft section.
    SketchId contours;
    FeatureId pattern_id;
    record_undo_and_apply(
        state.active_session().part_history(), "add sketch", state.active_session().part, [&](Document& part) {
            sketch::Sketch s = sketch::new_sketch();
            sketch::add_corner_rectangle(s, {0.25, 0.5}, {59.5, 39.25});
            sketch::add_corner_rectangle(s, {80, 0}, {130, 40});
            contours = add_sketch(part, SketchNode{"Sketch2", std::move(s), plane_ref::Reference{RefPlane::XZ}, false});
            CircularPattern pattern;
            pattern.feature = block;
            pattern.axis_dir = {0, 0, 1};
            pattern.count = 4;
            pattern.total_angle = 2 * std::numbers::pi;
            pattern_id = insert_feature_node(part, "CircularPattern1", pattern);
        });
    ui::request_rebuild(state.active_session());
    settle();

    struct Scene {
        std::string name;
        std::function<void()> open;
        std::string shown;  // a label the scene must show
    };
    const std::vector<Scene> scenes{
        {"the Plane page on Top",
         [&] {
             state.active_session().selection = {ui::SelectionItem::reference_plane(0)};
             ASSERT_TRUE(ui::begin_reference_plane(ui::PartContext{state})) << state.status_text;
         },
         "Mid Plane"},
        {"the Circular Pattern page",
         [&] {
             state.active_session().selection = {ui::SelectionItem::feature(block)};
             ui::dispatch_app_command(state, ui::CommandKind::BeginCircularPattern);
         },
         "Number of Instances"},
        {"the edit page of a circular pattern",
         [&] { ASSERT_TRUE(ui::edit_feature_from_tree(ui::PartContext{state}, pattern_id)) << state.status_text; },
         "Instances "},
        {"the Extrude page of two contours",
         [&] {
             state.active_session().selection = {ui::SelectionItem::sketch(contours)};
             ui::dispatch_app_command(state, ui::CommandKind::BeginExtrude);
         },
         "Extrusion contours:"},
        {"the Create feature section of a sketch",
         [&] {
             state.active_session().selection = {ui::SelectionItem::sketch(contours)};
             frames(3);
             open_section("Create feature");
         },
         "Loft profiles (selection order)"},
    };
    for (const auto& [w, h] : {std::pair{0.0f, 0.0f}, std::pair{1280.0f, 720.0f}}) {
        if (w > 0) {
            shell->ui().request_inner_size(w, h);
            frames(6);
        }
        for (const Scene& scene : scenes) {
            const std::string where =
                fmt::format("{} at {}", scene.name, w > 0 ? fmt::format("{}x{}", w, h) : "the usual size");
            scene.open();
            settle();
            EXPECT_TRUE(node(scene.shown)) << where << " shows no '" << scene.shown << "'";
            for (const std::string& cut : cuts()) ADD_FAILURE() << where << ": " << cut;
            ui::cancel_active_command(state);
            ui::cancel_feature_edit(cad::ui::PartContext{state}, pattern_id);
            state.active_session().selection.clear();
            frames(3);
        }
    }

    // The contour boxes keep their texts as names and still toggle: one unticked leaves the other
    // as the one contour extruded.
    state.active_session().selection = {ui::SelectionItem::sketch(contours)};
    ui::dispatch_app_command(state, ui::CommandKind::BeginExtrude);
    settle();
    const auto first_box = [&]() -> const ui::AccessNode* {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == ui::AccessRole::CheckBox && n.label.starts_with("centroid (29.875, 19.875), area "))
                return &n;
        return nullptr;
    };
    ASSERT_TRUE(first_box()) << "the first contour's box";
    ASSERT_EQ(first_box()->toggled, std::optional(true));
    shell->ui().access().push_request({first_box()->id, ui::AccessAction::Click, {}});
    frames(3);
    ASSERT_TRUE(first_box());
    EXPECT_EQ(first_box()->toggled, std::optional(false));
    ui::cancel_active_command(state);
    frames(3);
}

TEST_F(ClipWorkflowWindow, DrawingToolRowsEndShortOfTheTaskPaneRail) {
    open_block_drawing();
    ASSERT_FALSE(HasFatalFailure());
    ui::AppState& state = app->state;

    for (const auto& [tool, shown] : {std::pair{DrawingToolKind::Section, "Place section to right"},
                                      std::pair{DrawingToolKind::Detail, "Cancel detail"},
                                      std::pair{DrawingToolKind::Projected, "Place to the right"},
                                      std::pair{DrawingToolKind::ModelView, "Cancel model view"},
                                      std::pair{DrawingToolKind::Break, "Cancel break"}}) {
        set_drawing_tool(drawing_mode_state(state.active_session()), tool);
        for (const auto& [w, h] : {std::pair{1024.0f, 768.0f}, std::pair{1600.0f, 900.0f}}) {
            shell->ui().request_inner_size(w, h);
            frames(6);
            const std::string where = fmt::format("{} at {}x{}", drawing_tool_name(tool), w, h);
            ASSERT_TRUE(node(shown)) << where << " shows no " << shown;
            expect_rows_short_of_the_rail(where);
        }
    }
    set_drawing_tool(drawing_mode_state(state.active_session()), DrawingToolKind::Select);
    frames(3);
}

TEST_F(ClipWorkflowWindow, DrawingAnnotationAndBomRowsEndShortOfTheTaskPaneRail) {
    open_block_drawing();
    ASSERT_FALSE(HasFatalFailure());
    ui::DrawingModeState& mode = drawing_mode_state(app->state.active_session());
    mode.working.annotations.annotations = {test::note("NOTE"), test::datum("A"), test::center_mark(3),
                                            test::centerline()};
    using K = DrawingToolKind;
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<const char*> shown;  // the row's last controls, which a narrow window lost first
    };
    // Each case from no selection, so that it shows its own row only.
    const auto tool = [&](K kind, std::function<void()> more = {}) {
        return [&mode, kind, more] {
            mode.selected_note.reset();
            mode.selected_gdt_symbol.reset();
            select_center_annotation(mode, std::nullopt);
            set_drawing_tool(mode, kind);
            if (more) more();
        };
    };
    // An assembly's BOM of one row whose component the block's views do not know, so that its
    // item chooser shows, and a balloon on the sheet for "Remove last balloon".
    const auto assembly_bom = [&] {
        BomRow row;
        row.index = 1;
        row.component_name = "Bracket";
        row.part_file_stem = "bracket";
        row.quantity = 2;
        DrawingBom bom;
        bom.rows = {row};
        bom.component_items = {{ComponentId{}, 1}};
        bom.origin = Point2{10, 10};
        mode.working.bom = bom;
        mode.working.annotations.annotations.push_back(drawing_annotation::Balloon{});
    };
    const auto gdt_selected = [&] { mode.selected_gdt_symbol = 1; };
    const Case cases[] = {
        {"a selected note", tool(K::Note, [&] { mode.selected_note = 0; }), {"Note text", "Apply", "Delete note"}},
        {"a selected feature control frame",
         tool(K::FeatureControlFrame, gdt_selected),
         {"Frame cells (use | between cells)", "Apply GD&T edit", "Delete GD&T annotation"}},
        {"a selected surface finish", tool(K::SurfaceFinish, gdt_selected), {"Lay", "Delete GD&T annotation"}},
        {"a selected weld symbol",
         tool(K::WeldSymbol, gdt_selected),
         {"Field", "Tail", "Apply GD&T edit", "Delete GD&T annotation", "GD&T: click an edge to anchor the leader."}},
        {"the Angular tool after one edge",
         tool(K::Angular, [&] { mode.angular_first_edge = EdgePoint{}; }),
         {"Angular dimension: click a second, non-parallel edge in the same view."}},
        {"a chosen centre mark",
         tool(K::Select, [&] { select_center_annotation(mode, 2); }),
         {"Size (mm)", "Suppress from preview and export", "Apply center annotation edit", "Delete center annotation"}},
        {"an assembly BOM under the Balloon tool",
         tool(K::Balloon, assembly_bom),
         {"BOM item", "Remove last balloon",
          "Top-level BOM snapshot: includes hidden components and pattern copies; excludes suppressed components."}},
    };
    for (const Case& c : cases) {
        c.set();
        for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{1024.0f, 768.0f}}) {
            shell->ui().request_inner_size(w, h);
            frames(6);
            const std::string where = fmt::format("{} at {}x{}", c.what, w, h);
            for (const char* label : c.shown) ASSERT_TRUE(node(label)) << where << " shows no " << label;
            expect_rows_short_of_the_rail(where);
        }
    }
    set_drawing_tool(mode, K::Select);
    frames(3);
}

}  // namespace
}  // namespace cad
