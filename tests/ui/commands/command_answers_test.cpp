// Every command in a handful of real states: whether it can run, the sentence that says why not,
// the longer hover text where the bar says more, and every command's name and icon. The expected
// table is tests/fixtures/commands/availability.txt, one line per command and state, so a rule
// that drifts from its sentence, a command that loses its record, or an icon that moves shows as
// the first line that differs. The states: a new part, a rebuilt block, a sketch open on it, its
// drawing, a sheet-metal part with configurations and templates, and an assembly with a selected
// and a hidden component.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "availability_fixture.h"
#include "document/undo.h"
#include "support/fixtures.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/state/command_icon_ids.h"

namespace cad::ui {
namespace {

using K = CommandKind;

// Every command value: each kind without payload, each value of the code payloads, the three
// standard planes, two entries of each list and one component.
std::vector<AppCommand> every_command() {
    std::vector<AppCommand> commands;
    for (std::size_t k = 0; k < kCommandKindCount; ++k) {
        const auto kind = static_cast<K>(k);
        std::size_t codes = 0;
        switch (kind) {
            case K::StandardView: codes = 7; break;
            case K::DisplayMode: codes = 3; break;
            case K::SketchTool: codes = kSketchToolCount; break;
            case K::DrawingTool: codes = kDrawingToolCount; break;
            case K::NewSketchOnRefPlane: codes = 3; break;
            default: break;
        }
        for (std::size_t c = 0; c < codes; ++c) commands.push_back(command::with_code(kind, std::uint8_t(c)));
        switch (payload_kind(kind)) {
            case PayloadKind::None: commands.push_back(kind); break;
            case PayloadKind::Index:
                commands.push_back(command::with_index(kind, 0));
                commands.push_back(command::with_index(kind, 1));
                break;
            case PayloadKind::Component: commands.push_back(command::open_component_part(ComponentId{})); break;
            case PayloadKind::Code: break;
        }
    }
    return commands;
}

// One line per command: available, or the reason and, where it differs, the hover text.
void describe_state(std::ostringstream& out, const std::string& name, const AppState& app) {
    for (const AppCommand& c : every_command()) {
        out << name << " | " << command_debug_text(c) << " | ";
        if (is_command_available(app, c)) {
            out << "yes\n";
            continue;
        }
        const std::string reason(command_unavailable_reason(app, c));
        const std::string hover = unavailable_hover_text(app, c);
        out << "no | " << reason;
        if (hover != reason) out << " | hover: " << hover;
        out << "\n";
    }
}

std::string table_text(const cad::test::TempDir& dir) {
    std::ostringstream out;
    for (const AppCommand& c : every_command())
        out << "record | " << command_debug_text(c) << " | icon " << int(command_icon_id(c)) << "\n";

    describe_state(out, "new part", test::test_app_state(dir));

    Document part = new_part_document("Block");
    cad::test::add_block(part, {0, 0}, {20, 10}, 5);
    std::optional<AppState> block = cad::test::rebuilt_state(dir / "block", std::move(part));
    EXPECT_TRUE(block) << "the rebuild did not settle";
    if (block) {
        block->active_session().file_path = dir / "block.cadpart";
        describe_state(out, "rebuilt block", *block);
        block->active_session().selection = {SelectionItem::reference_plane(0)};
        execute_app_command(*block, AppCommand(K::NewSketchXY));
        EXPECT_EQ(block->active_session().editor_mode, EditorMode::Sketch) << block->status_text;
        describe_state(out, "sketch open", *block);
        execute_app_command(*block, AppCommand(K::ExitSketch));
        EXPECT_TRUE(cad::test::settle(*block));
        execute_app_command(*block, AppCommand(K::NewDrawing));
        EXPECT_EQ(block->active_session().editor_mode, EditorMode::Drawing) << block->status_text;
        describe_state(out, "drawing", *block);
    }

    AppState sheet = test::test_app_state(dir);
    sheet.active_session().part.sheet_params = SheetParams{.thickness_mm = 2, .bend_radius_mm = 1};
    sheet.active_session().part.configurations["Light"] = {};
    sheet.active_session().part.configurations["Heavy"] = {};
    sheet.active_session().part.active_config = "Heavy";
    sheet.template_files = {"/t/bracket.cadpart"};
    describe_state(out, "sheet metal", sheet);

    AppState assembly = test::test_app_state(dir);
    undo_insert_component(assembly.active_session().assembly_history(), assembly.active_session().assembly(),
                          {"bracket.cadpart"}, "Bracket", true, std::nullopt);
    insert_component(assembly.active_session().assembly(), "Plate", {"plate.cadpart"});
    assembly.active_session().assembly().components.back().visible = false;
    assembly.active_session().editor_mode = EditorMode::Assembly;
    assembly_tab_state(assembly.active_session()).selected_component =
        assembly.active_session().assembly().components.front().id;
    describe_state(out, "assembly", assembly);
    return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CommandAnswers, EveryCommandAnswersAsTheTableSaysInEachState) {
    cad::test::TempDir dir;
    const std::vector<std::string> got = lines_of(table_text(dir));
    const std::vector<std::string> want = lines_of(cad::test::read_fixture("commands/availability.txt"));
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of commands/availability.txt";
    }
    EXPECT_EQ(got.size(), want.size());
}

}  // namespace
}  // namespace cad::ui
