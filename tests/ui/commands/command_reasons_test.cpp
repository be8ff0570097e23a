// Command availability's reasons and hover texts by mode and state, the flat pattern's reason,
// titles of list commands and of commands nothing offers, and New Sketch on Selected Face over a
// rebuilt block.
#include "ui/commands/command_availability.h"

#include <gtest/gtest.h>

#include <functional>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "availability_fixture.h"
#include "document/undo.h"
#include "support/box_view.h"
#include "support/command_titles.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/component_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/feature_commit.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using K = CommandKind;
using test::Availability;

// The reason of each command in each mode; a nullopt reason means the command is available there.
struct ReasonCase {
    // AppCommand converts implicitly from a bare CommandKind, so rows can mix kinds such as
    // K::BeginRip with commands that also carry a tool, such as
    // command::sketch_tool(SketchTool::Line).
    AppCommand command;
    EditorMode mode;
    // Applied whatever the mode is, so a row can pair a sheet-metal part with assembly or drawing
    // mode: BeginHem in assembly mode with this flag set is still refused.
    bool sheet_metal;
    // Compared as the exact sentence, so rewording a reason in the availability code means editing
    // its row here as well.
    std::optional<std::string_view> reason;
};

// Walks one table over a single shared AppState, changing just the editor mode and the sheet-metal
// parameters between rows. A case that needs a selection, an open page or rebuild results does not
// fit a row and belongs after the loop or in a test of its own, as the Base Flange checks below
// do.
TEST_F(Availability, ReasonsByModeAndPart) {
    constexpr auto P = EditorMode::Part, S = EditorMode::Sketch, S3 = EditorMode::Sketch3d, A = EditorMode::Assembly,
                   D = EditorMode::Drawing;
    // The same command is listed under several modes because the mode and the part together choose
    // the sentence. BeginRip alone has five: one each for 3D sketch, assembly and drawing, and two
    // in part mode, where a sheet-metal part gives "already sheet metal" and a plain one "Build a
    // solid body first".
    const ReasonCase cases[] = {
        {command::sketch_tool(SketchTool::Line), S, false, std::nullopt},
        {command::sketch_tool(SketchTool::Line), S3, false, "Enter a sketch to use this tool"},
        {K::ExitSketch, S3, false, "Enter a sketch to use this tool"},
        {K::ExitSketch, P, false, "Enter a sketch to use this tool"},
        {K::BeginEdgeFlange, S3, true, "Exit the 3D sketch first"},
        {K::BeginRip, S3, false, "Exit the sketch first"},
        {K::BeginRip, A, false, "Available in part documents only"},
        {K::BeginRip, D, false, "Return to the part first"},
        {K::BeginRip, P, true, "The part is already sheet metal"},
        {K::BeginRip, P, false, "Build a solid body first"},
        {K::BeginJog, S, true, std::nullopt},
        {K::BeginEdgeFlange, S, true, "Exit the sketch to pick an edge on the sheet body"},
        {K::BeginEdgeFlange, P, true, std::nullopt},
        {K::BeginJog, S, false, "Exit the sketch and create a Base Flange first"},
        {K::BeginHem, P, false, "Create a Base Flange first"},
        {K::BeginHem, A, true, "Available for sheet-metal parts only"},
        {K::BeginSketchedBend, D, true, "Return to the sheet-metal part first"},
        {K::ToggleFlatPattern, S3, true, "Exit the 3D sketch first"},
        {K::ToggleFlatPattern, P, false, "Available for sheet-metal parts only"},
        {K::ToggleFlatPattern, S, false, "Available for sheet-metal parts only"},
        {K::ToggleFlatPattern, S, true, "Exit the sketch first"},
        {K::ToggleFlatPattern, D, false, "Return to the sheet-metal part first"},
        {K::ToggleFlatPattern, P, true, "Finish the feature edit and rebuild the sheet body first"},
        {K::OpenSheetMetalTables, P, true, std::nullopt},
        {K::CreateHelix, P, false, std::nullopt},
        {K::CreateHelix, S, false, "Return to part editing to create a helix"},
        {K::BeginMate, A, false, "Insert at least two components to mate"},
        {K::BeginMate, P, false, "Available in Assembly mode only"},
        {K::AsmMoveComponent, A, false, "Insert a component first"},
        {K::ExitIsolate, A, false, "No isolate active"},
        {K::MateToOrigin, S, false, "Available in Assembly mode only"},
        {K::InsertAssemblyComponent, A, false, std::nullopt},
        {K::InsertAssemblyComponent, D, false, "Available in Assembly mode only"},
        {K::EditPart, P, false, "Available in Assembly mode only"},
        {K::EditPart, A, false, "Select one part in the assembly to edit it in context"},
        {K::Delete, P, false, "Select a feature or sketch in the feature tree to delete it"},
        {K::Delete, S3, false, "Exit the 3D sketch to delete feature tree items"},
        {K::MoveEntities, S, false, "Select transformable sketch entities first"},
        {K::MoveEntities, P, false, "Enter a sketch to use this tool"},
        {K::ImportSketchDxf, A, false, "Available in part documents only"},
        {K::ImportSketchDxf, D, false, std::nullopt},
        {K::SaveAsTemplate, S, false, std::nullopt},
        {K::SaveAsTemplate, D, false, "Not available in the current context"},
        {K::ExportSketchDxf, S, false, "Enter a sketch to export it as DXF"},
        {K::ExportStl, P, false, "Rebuild a body to have a mesh to export"},
        {K::NewDrawing, P, false, "Rebuild a body and open a drawing sheet first"},
        {K::OpenDrawingSheet, D, false, "A drawing sheet is already open; return to the model to create another"},
        {K::OpenDrawingSheet, P, false, "Rebuild a body so a drawing sheet can be created"},
        {K::DrawingAddSheet, D, false, std::nullopt},
        {K::DrawingAddSheet, P, false, "Open a drawing sheet first"},
        {K::DrawingStandardThreeView, D, false, "Standard 3 View fills an empty sheet: use Add Sheet first"},
        {K::DrawingFitSheetScale, D, false, "Switch the sheet presentation to Engineering to fit its scale"},
        {K::DrawingLoadSourceModel, D, false,
         "This sheet has no recorded source model. Create a new drawing from the saved part or assembly to add cuts."},
        {command::drawing_tool(DrawingTool::Bom), P, false, "Open a drawing sheet to place a bill of materials"},
        {command::drawing_tool(DrawingTool::Bom), D, false, "Add a view to this sheet first"},
        {command::drawing_tool(DrawingTool::Detail), D, false, "Add a view to this sheet first"},
        {command::drawing_tool(DrawingTool::Break), P, false, "Open a drawing sheet to use this tool"},
        {command::drawing_tool(DrawingTool::Balloon), D, false,
         "Only an assembly drawing with BOM rows can place balloons"},
        {command::drawing_tool(DrawingTool::Balloon), A, false, "Open an assembly drawing sheet to use this tool"},
        {K::DrawingAutoBalloon, D, false, "Auto Balloon needs an assembly drawing with BOM rows"},
        {command::drawing_tool(DrawingTool::ModelView), D, false,
         "Model View needs this drawing's live, rebuilt model"},
        {command::drawing_tool(DrawingTool::Note), D, false, "Open a drawing sheet to use this tool"},
        {command::sketch_tool(SketchTool::Select), D, false, "Enter a sketch to use this tool"},
        {K::ToggleSectionView, P, false, std::nullopt},
        {K::ToggleSectionView, D, false, "Not available in the current context"},
        {K::ReturnToAssembly, P, false, "Available after opening a part from an assembly"},
        {K::Customize, P, false, std::nullopt},
        {K::NewDocument, D, false, std::nullopt},
    };
    for (const ReasonCase& c : cases) {
        state.active_session().editor_mode = c.mode;
        // Cleared on each pass so that a sheet-metal row does not leak into the next. BeginRip in
        // part mode runs with the flag and then without it; with the parameters left in place the
        // second row would still see a sheet-metal part.
        state.active_session().part.sheet_params.reset();
        if (c.sheet_metal) make_sheet_metal();
        // The mode is printed as its integer value, which together with the command and the
        // sheet-metal suffix picks out the failing row among many that share a command.
        const std::string label = command_debug_text(c.command) + " in mode " + std::to_string(int(c.mode)) +
                                  (c.sheet_metal ? " on sheet metal" : "");
        // An empty optional makes the right side true, so rows without a reason assert that the
        // command is available and the rest assert that it is not.
        EXPECT_EQ(available(c.command), !c.reason) << label;
        if (c.reason) {
            EXPECT_EQ(reason(c.command), *c.reason) << label;
        }
    }
    // Even a command that is always available has a sentence.
    EXPECT_EQ(reason(K::ZoomToFit), "Not available in the current context");

    // A Base Flange still open on its page is what the flange commands wait for.
    state.active_session().editor_mode = P;
    state.active_session().part.sheet_params.reset();
    // The part still has no sheet-metal parameters here, so the changed sentence can come only
    // from the open page. In the table, BeginJog and BeginHem without a Base Flange are told to
    // create one; with the page open the advice becomes to finish it.
    open_property_manager(PartContext{state}, BaseFlange{}, "BaseFlange1");
    EXPECT_EQ(reason(K::BeginEdgeFlange), "Accept or cancel the open Base Flange first");
    EXPECT_EQ(reason(K::BeginJog), "Accept or cancel the open Base Flange first");
    // The flange page is closed first so that the Fillet page is the one being judged in the last
    // check.
    close_property_manager(PartContext{state});
    open_property_manager(PartContext{state}, Fillet{}, "Fillet1");
    EXPECT_EQ(reason(K::BeginHem), "Create a Base Flange first") << "another page is no Base Flange";
}

// Moves one state through the stages of a rebuild, so the order of the steps matters: a running
// rebuild, a sheet body known only by its id, the same body present in the result, and last a
// pending rebuild over that result. Three flat-pattern commands take turns in the checks, which
// therefore expect them to follow the same conditions.
TEST_F(Availability, FlatPatternReasonFollowsTheRebuildAndSheetBodiesMakeItAvailable) {
    make_sheet_metal();
    // An advanced generation counts as a rebuild under way. Without it a sheet-metal part in part
    // mode gets the table's other sentence, "Finish the feature edit and rebuild the sheet body
    // first".
    state.active_session().rebuild_generations.advance();
    EXPECT_EQ(reason(K::ExportFlatPatternDxf), "Wait for the current rebuild to finish");
    // Ends the wait, so that the checks below turn on the bodies and not on a running rebuild.
    state.active_session().rebuild_generations.give_up();
    const BodyId sheet = BodyId::new_id();
    // This set holds the ids the part regards as sheet bodies, while the rebuild result lists the
    // bodies that were made. The command needs the same id in both, which is why the next check
    // fails until the result gains its entry.
    state.active_session().part.sheet_bodies.insert(sheet);
    EXPECT_FALSE(available(K::ToggleFlatPattern)) << "a sheet body the rebuild has not made yet cannot unfold";
    // Key and shape stay empty and the command still becomes available, so the check needs a
    // matching body id but no geometry.
    state.active_session().rebuild_result().bodies.push_back(BodyEntry{.key = {}, .body = sheet, .shape = {}});
    EXPECT_TRUE(available(K::ExportFlatPatternSheet));
    // The body stays in both places, so this flag alone takes the command away again.
    state.active_session().rebuild_pending = true;
    EXPECT_FALSE(available(K::ToggleFlatPattern)) << "a pending rebuild holds the sheet body back";
}

// The flange commands are held back when three facts meet: the feature list has an unsuppressed
// conversion, the rebuild recorded a body for that feature, and the part counts that body as a
// sheet body. The test starts with the conversion alone, adds the two body facts, then suppresses
// the feature.
TEST_F(Availability, ConvertedSheetBodiesHoldFlangesBack) {
    make_sheet_metal();
    FeatureNode convert;
    convert.id = FeatureId::new_id();
    convert.def = ConvertToSheetMetal{};
    // Copied before the node is moved into the feature list, because the moved-from node should
    // not be read afterwards and the id is needed as the key into feature_results.
    const FeatureId converted = convert.id;
    state.active_session().part.features.push_back(std::move(convert));
    EXPECT_TRUE(available(K::BeginEdgeFlange)) << "the conversion has made no sheet body yet";
    const BodyId sheet = BodyId::new_id();
    state.active_session().part.sheet_bodies.insert(sheet);
    // Ties the sheet body to the conversion through the feature's own result. No entry is added to
    // the result's body list, so this rule does not depend on one, unlike the flat-pattern rule
    // above.
    state.active_session().rebuild_result().feature_results[converted].body_id = sheet;
    EXPECT_FALSE(available(K::BeginEdgeFlange));
    EXPECT_EQ(reason(K::BeginEdgeFlange), "Not available yet on a part made by Convert to Sheet Metal or Insert Bends");
    EXPECT_FALSE(available(K::BeginJog));
    // The conversion was the last feature added, so back() is that node. Its sheet body and its
    // result remain, which leaves suppression as the only difference from the refused case.
    state.active_session().part.features.back().suppressed = true;
    EXPECT_TRUE(available(K::BeginEdgeFlange)) << "a suppressed conversion does not count";
}

// The hover text is not always the reason. In drawing mode ModelView, DrawingStandardThreeView and
// ToggleSectionView each have their own reason in the table above, yet their hover text here is
// the missing-source sentence; Bom without a view shows the same sentence in both.
TEST_F(Availability, HoverTextsOfTheDrawingCommands) {
    struct Case {
        AppCommand command;
        EditorMode mode;
        std::string_view hover;
    };
    // Begins with "This drawing", whereas the reason of DrawingLoadSourceModel in the table begins
    // with "This sheet"; the two are separate strings and must not be merged by accident.
    const std::string_view no_source =
        "This drawing has no recorded source model. Create a new drawing from the saved part or assembly to add cuts.";
    const Case cases[] = {
        {command::drawing_tool(DrawingTool::Projected), EditorMode::Part, "Open a drawing first."},
        {command::drawing_tool(DrawingTool::Auxiliary), EditorMode::Drawing, no_source},
        {command::drawing_tool(DrawingTool::ModelView), EditorMode::Drawing, no_source},
        {K::ToggleSectionView, EditorMode::Drawing, no_source},
        {K::DrawingStandardThreeView, EditorMode::Drawing, no_source},
        {command::drawing_tool(DrawingTool::FlatPattern), EditorMode::Drawing,
         "Flat Pattern needs a live, rebuilt sheet-metal part"},
        {command::drawing_tool(DrawingTool::Bom), EditorMode::Drawing, "Add a view to this sheet first"},
        {K::NextDocument, EditorMode::Part, "Open a second document to switch between them"},
    };
    for (const Case& c : cases) {
        state.active_session().editor_mode = c.mode;
        EXPECT_EQ(unavailable_hover_text(state, c.command), c.hover) << command_debug_text(c.command);
    }
}

// A part drawing can place a BOM without having any rows, while an assembly drawing needs a BOM
// with at least one. The recorded source and the live one are varied separately to show which of
// them decides.
TEST_F(Availability, PlaceBomOnAPartDrawingOrOnAnAssemblyBomWithRows) {
    const AppCommand place_bom = command::drawing_tool(DrawingTool::Bom);
    struct Case {
        const char* label;
        std::optional<DrawingSource> source;
        // Written to source_mode. An empty optional means no live source, which differs from 0,
        // the value of the live part row.
        std::optional<std::uint8_t> live_source;
        // Empty means the drawing has no BOM at all, 0 a BOM with an empty row list. An assembly
        // drawing is refused in both cases.
        std::optional<std::size_t> bom_rows;
        bool available;
    };
    // The last row sets a part record against a live assembly and has no BOM, yet expects success:
    // the recorded source outranks the live one. The live source counts when nothing is recorded,
    // as in the second row.
    const Case cases[] = {
        {"recorded part source", drawing_source::Part{"/p/plate.cadpart", "f"}, std::nullopt, std::nullopt, true},
        {"live part without a record", std::nullopt, 0, std::nullopt, true},
        {"snapshot without any source", std::nullopt, std::nullopt, std::nullopt, false},
        {"assembly without a BOM", drawing_source::Assembly{"/p/a.cadasm", "f", {}, true}, 3, std::nullopt, false},
        {"assembly BOM without rows", drawing_source::Assembly{"/p/a.cadasm", "f", {}, true}, 3, 0, false},
        {"assembly BOM with a row", drawing_source::Assembly{"/p/a.cadasm", "f", {}, true}, 3, 1, true},
        {"recorded part over a live assembly", drawing_source::Part{"/p/plate.cadpart", "f"}, 3, std::nullopt, true},
    };
    state.active_session().editor_mode = EditorMode::Drawing;
    // Every row needs a view on the sheet, or the command would be refused for that alone and the
    // source rules would not be reached.
    drawing_mode_state(state.active_session()).working.views = {cad::test::box_view(1, {60, 60})};
    drawing_mode_state(state.active_session()).working.sheet.layers = {
        Layer{"VISIBLE", {drawing_entity::Line{{50, 50}, {70, 70}}}}};
    for (const Case& c : cases) {
        drawing_mode_state(state.active_session()).working.source = c.source;
        drawing_mode_state(state.active_session()).source_mode = c.live_source;
        // Rows without a BOM must not inherit one. The last row follows the one-row BOM, and with
        // that left behind it would no longer show that a part record is enough by itself.
        drawing_mode_state(state.active_session()).working.bom.reset();
        // The parentheses in std::vector<BomRow>(n) make n default rows, so 1 gives a single blank
        // row. That is enough for the command, which means the number of rows matters here and not
        // their content.
        if (c.bom_rows)
            drawing_mode_state(state.active_session()).working.bom =
                DrawingBom{.rows = std::vector<BomRow>(*c.bom_rows)};
        EXPECT_EQ(available(place_bom), c.available) << c.label;
        if (!c.available) {
            EXPECT_EQ(reason(place_bom), "Only a part drawing, or an assembly drawing with BOM rows, can place a BOM")
                << c.label;
        }
    }
    // Source, live source and BOM now match the last row, which was available, so the missing
    // views are the sole cause of the refusal.
    drawing_mode_state(state.active_session()).working.views.clear();
    drawing_mode_state(state.active_session()).working.source = drawing_source::Part{"/p/plate.cadpart", "f"};
    EXPECT_FALSE(available(place_bom)) << "a sheet without views";
}

// List commands carry an index into a list held by the state, and their titles are looked up
// there. An index with no entry, like a command that nothing offers, falls back to the plain title
// "Command" instead of failing.
TEST_F(Availability, TitlesOfListCommandsAndOfCommandsNothingOffers) {
    state.template_files = {"/t/bracket.cadpart"};
    add_configurations();
    EXPECT_EQ(command_title(state, K::ZoomToFit), "Zoom to Fit");
    // The title keeps just the file's stem: "/t/bracket.cadpart" loses its folder and its
    // extension and becomes "bracket".
    EXPECT_EQ(command_title(state, command::new_from_template(0)), "New From Template: bracket");
    EXPECT_EQ(command_title(state, command::switch_configuration(1)), "Switch to Configuration: Light");
    // Indices start at 0, so 1 above is the second configuration, "Light", and 2 is already past
    // the end of what the fixture added.
    EXPECT_EQ(command_title(state, command::switch_configuration(2)), "Command");
    EXPECT_EQ(command_title(state, command::open_recent(0)), "Command");
    EXPECT_EQ(command_title(state, command::drawing_tool(DrawingTool::Select)), "Command");
}

// New Sketch on Selected Face, which the face's right-click menu runs too, waits for a face of
// the last rebuild that is planar; the first face among the selection decides.
TEST(AvailabilityOnARebuiltBlock, SketchOnSelectedFaceTakesAPlanarFaceOfTheRebuild) {
    // Declared before the state so that it is destroyed after it; the state is built on a path
    // inside this directory.
    cad::test::TempDir dir;
    Document part = new_part_document("Part1");
    // The id is kept because the part is moved into the rebuilt state on the next statement, and
    // the selection items need it afterwards.
    const FeatureId block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
    auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
    // ASSERT_TRUE leaves the test at once on failure, which guards the dereference that follows.
    ASSERT_TRUE(rebuilt);
    AppState& state = *rebuilt;
    const AppCommand sketch_on_face(CommandKind::NewSketchOnSelectedFace);
    // Selection items name a body by the bytes of the feature that made it, plus a face or edge
    // index within that body. A foreign feature id therefore fails even with index 0, which is
    // valid on the block.
    const InstanceKey key = block.bytes();

    struct Case {
        const char* what;
        // Order matters: items are considered from the front and edges are passed over, so an edge
        // followed by a face still counts as having a face.
        std::vector<SelectionItem> selection;
        bool available;
    };
    const Case cases[] = {
        {"nothing selected", {}, false},
        {"an edge only", {SelectionItem::edge(key, 0)}, false},
        {"a face the rebuild does not have", {SelectionItem::face(key, 99)}, false},
        {"a face of another body", {SelectionItem::face(FeatureId::new_id().bytes(), 0)}, false},
        {"a face of the block", {SelectionItem::face(key, 0)}, true},
        {"an edge, then a face", {SelectionItem::edge(key, 0), SelectionItem::face(key, 1)}, true},
    };
    for (const Case& c : cases) {
        // Replaces the whole selection, so no item carries over from one row to the next.
        state.active_session().selection = c.selection;
        EXPECT_EQ(is_command_available(state, sketch_on_face), c.available) << c.what;
        // The refused rows share one sentence, whether nothing is selected, the item is an edge,
        // or the face cannot be found in the rebuild.
        if (!c.available) {
            EXPECT_EQ(command_unavailable_reason(state, sketch_on_face), "Select a planar face to sketch on first")
                << c.what;
        }
    }

    // The loop ended with an edge and face 1 selected; the command is now run on a single face
    // that the table has shown to be accepted.
    state.active_session().selection = {SelectionItem::face(key, 0)};
    dispatch_app_command(state, sketch_on_face);
    // Entering sketch mode proves that the command ran and not merely that it was offered. The
    // status text is printed on failure because it may hold the command's own explanation.
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Sketch) << state.status_text;
}

}  // namespace
}  // namespace cad::ui
