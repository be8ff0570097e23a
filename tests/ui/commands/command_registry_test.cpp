// The command registry and the command value: lookups by command and by title (payloads tell
// rows of one kind apart, titles match byte for byte), the equality that compares a payload
// only where the kind carries one, the debug text, and the command manager placement of rows.
#include "ui/commands/command_registry.h"

#include <gtest/gtest.h>

#include <set>

namespace cad::ui {
namespace {

using K = CommandKind;

// Each titled case is checked in both directions, command to title and title back to command.
// Cases without a title take part only in the first.
TEST(CommandRegistry, TitlesAndCommandsLookEachOtherUp) {
    struct Case {
        AppCommand command;
        // Empty where the command must have no title; the loop then skips the lookup back, as
        // there is no text to look up.
        std::optional<std::string_view> title;
    };
    // The title hangs on the payload and not just on the kind: of the drawing tools here ModelView
    // has one, while Select and Section have none. The sketch tool Rectangle is titled "Rect", so
    // an enumerator's name cannot stand in for its title.
    const Case cases[] = {
        {command::standard_view(StandardView::Top), "Top"},
        {command::display_mode(DisplayMode::Wireframe), "Wireframe"},
        {command::sketch_tool(SketchTool::Rectangle), "Rect"},
        {command::sketch_tool(SketchTool::Select), "Select"},
        {command::drawing_tool(DrawingTool::ModelView), "Model View"},
        {K::ZoomToFit, "Zoom to Fit"},
        {K::SwitchToBaseConfiguration, "Switch to Default Configuration"},
        {command::open_recent(0), std::nullopt},
        {command::new_from_template(0), std::nullopt},
        {command::switch_configuration(0), std::nullopt},
        {command::sketch_on_plane(RefPlane::XY), std::nullopt},
        {command::open_component_part(ComponentId{}), std::nullopt},
        {command::drawing_tool(DrawingTool::Select), std::nullopt},
        {command::drawing_tool(DrawingTool::Section), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(command_title(c.command), c.title) << command_debug_text(c.command);
        if (c.title) {
            EXPECT_EQ(command_for_title(*c.title), c.command) << *c.title;
        }
    }
    // The misses lie close to real titles: "rect" differs from "Rect" only in case, and " Rect"
    // and "Rect " only by a space. An empty text must give no command either, not the first row.
    for (std::string_view miss : {"rect", "Rectangle", " Rect", "Rect ", "", "Command"}) {
        EXPECT_EQ(command_for_title(miss), std::nullopt) << '"' << miss << '"';
    }
}

// The row found is compared by address, so the lookup must return the registry's own element and
// not an equal copy. This also rules out two rows with one command: a lookup gives one address,
// and the other row would fail.
TEST(CommandRegistry, EveryRowIsFoundByItsCommandAndItsTitle) {
    const auto rows = command_registry();
    // The exact count is fixed here, so adding or removing a row means changing this number too.
    // It also stops the test before front() and back() could be called on an empty registry.
    ASSERT_EQ(rows.size(), 162u);
    std::set<std::string_view> titles;
    for (const CommandSpec& row : rows) {
        EXPECT_EQ(find_registry_row(row.command), &row) << row.title;
        EXPECT_EQ(command_for_title(row.title), row.command) << row.title;
        // insert() reports false for a title already in the set, so a second row with the same
        // title fails here under its own name.
        EXPECT_TRUE(titles.insert(row.title).second) << row.title;
        EXPECT_FALSE(row.keywords.list().empty()) << row.title;
        EXPECT_FALSE(row.category.empty()) << row.title;
    }
    EXPECT_EQ(rows.front().title, "New Document");
    EXPECT_EQ(rows.back().title, "Hole Table");
}

// Category, flyout and tab are set independently. "Revolved Cut" and "Hole Wizard" share the
// category "Cut", but only the first is in a flyout; "Exit Sketch" and "New Sketch on Selected
// Face" share "Sketch", but only the first has a tab.
TEST(CommandRegistry, RowsCarryTheirPlaceInTheCommandManager) {
    struct Case {
        std::string_view title;
        std::string_view category;
        std::optional<std::string_view> flyout;
        std::optional<CommandTab> tab;
    };
    const Case cases[] = {
        {"New Document", "File", std::nullopt, std::nullopt},
        {"Next Document", "Window", std::nullopt, std::nullopt},
        {"Customize", "Tools", std::nullopt, std::nullopt},
        {"Extrude", "Boss/Base", "boss", CommandTab::Features},
        {"Loft", "Boss/Base", "boss", CommandTab::Features},
        {"Revolved Cut", "Cut", "cut", CommandTab::Features},
        {"Hole Wizard", "Cut", std::nullopt, CommandTab::Features},
        {"Section View", "Section View", std::nullopt, CommandTab::Evaluate},
        {"Flat Pattern", "Sheet Metal", std::nullopt, CommandTab::SheetMetal},
        {"Sheet Metal Tables", "Tables", std::nullopt, CommandTab::SheetMetal},
        {"Place BOM", "Tables", std::nullopt, CommandTab::Drawing},
        {"Exit Sketch", "Sketch", std::nullopt, CommandTab::Sketch},
        {"New Sketch on Selected Face", "Sketch", std::nullopt, std::nullopt},
        {"3 Point Rectangle", "Draw", std::nullopt, CommandTab::Sketch},
        {"Scale Entities", "Tools", std::nullopt, CommandTab::Sketch},
        {"Normal To", "View", std::nullopt, CommandTab::Sketch},
        {"Center Mark", "Centers", std::nullopt, CommandTab::Annotate},
        {"New Configuration", "Configurations", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto command = command_for_title(c.title);
        // Must stop the test on a miss, since the next line dereferences the optional.
        ASSERT_TRUE(command) << c.title;
        const CommandSpec* row = find_registry_row(*command);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->category, c.category) << c.title;
        EXPECT_EQ(row->flyout, c.flyout) << c.title;
        EXPECT_EQ(row->tab, c.tab) << c.title;
    }
    const auto model_view = find_registry_row(command::drawing_tool(DrawingTool::ModelView));
    ASSERT_NE(model_view, nullptr);
    // The count and the last word pin both length and end of the list, so a keyword appended after
    // "current" fails both checks.
    EXPECT_EQ(model_view->keywords.list().size(), 12u);
    EXPECT_EQ(model_view->keywords.list().back(), "current");
}

TEST(AppCommandValue, EqualityComparesThePayloadOnlyWhereTheKindCarriesOne) {
    const ComponentId a(UuidBytes{1}), b(UuidBytes{2});
    // Undo carries no payload, so the 7 and the 3 written into its fields must not count: the
    // table expects this value to equal a plain K::Undo.
    AppCommand undo_with_noise(K::Undo);
    undo_with_noise.index = 7;
    undo_with_noise.code = 3;
    struct Case {
        AppCommand x, y;
        bool equal;
    };
    // Equal payload numbers do not make commands equal when the kinds differ: recent file 1 is not
    // template 1, and the Note drawing tool is not the sketch tool made from the number 2,
    // whatever number Note has.
    const Case cases[] = {
        {command::switch_configuration(1), command::switch_configuration(2), false},
        {command::switch_configuration(1), command::switch_configuration(1), true},
        {command::open_recent(1), command::new_from_template(1), false},
        {command::drawing_tool(DrawingTool::Note), command::drawing_tool(DrawingTool::Note), true},
        {command::drawing_tool(DrawingTool::Note), command::sketch_tool(static_cast<SketchTool>(2)), false},
        {command::standard_view(StandardView::Top), command::standard_view(StandardView::Front), false},
        {command::sketch_on_plane(RefPlane::XY), command::sketch_on_plane(RefPlane::XZ), false},
        {command::open_component_part(a), command::open_component_part(b), false},
        {command::open_component_part(a), command::open_component_part(a), true},
        {undo_with_noise, K::Undo, true},
        {K::Undo, K::Redo, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.equal) << command_debug_text(c.x) << " vs " << command_debug_text(c.y);
    }
}

// A kind without a payload prints its bare name; one with a payload adds it in parentheses, as an
// enumerator's name or as an index. An index of 0 is still printed, and sketch_on_plane prints
// under its kind's name, NewSketchOnRefPlane.
TEST(AppCommandValue, DebugTextNamesTheVariantAndItsPayload) {
    const std::pair<AppCommand, std::string_view> cases[] = {
        {K::ZoomToFit, "ZoomToFit"},
        {K::NewDocument, "NewDocument"},
        {K::SwitchToBaseConfiguration, "SwitchToBaseConfiguration"},
        {command::drawing_tool(DrawingTool::ModelView), "DrawingTool(ModelView)"},
        {command::open_recent(2), "OpenRecent(2)"},
        {command::standard_view(StandardView::Isometric), "StandardView(Isometric)"},
        {command::display_mode(DisplayMode::ShadedWithEdges), "DisplayMode(ShadedWithEdges)"},
        {command::sketch_tool(SketchTool::Conic), "SketchTool(Conic)"},
        {command::sketch_on_plane(RefPlane::YZ), "NewSketchOnRefPlane(YZ)"},
        {command::switch_configuration(0), "SwitchConfiguration(0)"},
    };
    for (const auto& [command, text] : cases) EXPECT_EQ(command_debug_text(command), text);
}

}  // namespace
}  // namespace cad::ui
