// The installed command records walked as a whole: every menu entry is a row of its command's own
// record with that record's label, the registry is exactly the records' rows in the fixed order,
// every icon a record names by name draws, and the menus' boxes and the buttons give the
// records' one on/off answer.
#include <gtest/gtest.h>

#include <set>

#include "app_fixture.h"
#include "ui/commands/command_manager.h"
#include "ui/commands/command_registry.h"
#include "ui/commands/menus.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/kit/vector_icons.h"
#include "ui/state/command_icon_ids.h"
#include "ui/state/command_table.h"

namespace cad::ui {
namespace {

using K = CommandKind;

std::vector<const CommandRecord*> all_records() {
    std::vector<const CommandRecord*> records;
    for (std::size_t k = 0; k < kCommandKindCount; ++k) {
        const CommandRecord* record = command_record(static_cast<CommandKind>(k));
        EXPECT_NE(record, nullptr) << k;
        if (record) records.push_back(record);
    }
    return records;
}

TEST(CommandRecords, EveryMenuEntryIsARowOfItsCommandsRecord) {
    const std::span<const MenuRow> menus[] = {file_menu_rows(),   edit_menu_rows(),   view_menu_rows(),
                                              insert_menu_rows(), tools_menu_rows(),  window_menu_rows(),
                                              help_menu_rows(),   import_menu_rows(), export_menu_rows()};
    std::size_t entries = 0;
    for (std::span<const MenuRow> rows : menus) {
        for (const MenuRow& row : rows) {
            const bool names_command = row.kind == MenuRowKind::Command || row.effect == MenuEffect::CommandOnOff;
            if (!names_command) continue;
            ++entries;
            const CommandRecord* record = command_record(row.command.kind);
            ASSERT_NE(record, nullptr) << row.label;
            const auto own =
                std::ranges::find_if(record->offers, [&](const CommandSpec& s) { return s.command == row.command; });
            ASSERT_NE(own, record->offers.end()) << row.label << " is not a row of " << record->name;
            EXPECT_EQ(row.label, own->label_in_menus()) << record->name;
        }
    }
    EXPECT_GT(entries, 40u);
    // Where a menu shows more than the title, the record says so; elsewhere the menus show it.
    EXPECT_EQ(file_menu_rows()[15].label, "Close");
    EXPECT_EQ(command_title(K::CloseDocument), "Close Document");
    EXPECT_EQ(view_menu_rows()[14].label, "Sketches");
}

TEST(CommandRecords, TheRegistryIsTheRecordsRowsInTheFixedOrder) {
    std::set<const CommandSpec*> record_rows;
    std::size_t offered = 0;
    for (const CommandRecord* record : all_records()) {
        for (const CommandSpec& row : record->offers) {
            EXPECT_EQ(row.command.kind, record->kind) << row.title;
            record_rows.insert(&row);
            ++offered;
        }
    }
    EXPECT_EQ(offered, kCommandRowCount);
    const auto rows = command_registry();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].command, kCommandOrder[i]) << rows[i].title;
        const CommandRecord* record = command_record(rows[i].command.kind);
        ASSERT_NE(record, nullptr);
        const auto own =
            std::ranges::find_if(record->offers, [&](const CommandSpec& s) { return s.command == rows[i].command; });
        ASSERT_NE(own, record->offers.end()) << rows[i].title;
        EXPECT_EQ(own->title, rows[i].title);
        EXPECT_EQ(own->category, rows[i].category);
    }
    // The commands reached only from lists and panels offer no row.
    for (K kind :
         {K::OpenRecent, K::NewFromTemplate, K::SwitchConfiguration, K::NewSketchOnRefPlane, K::OpenComponentPart}) {
        EXPECT_TRUE(command_record(kind)->offers.empty()) << command_kind_name(kind);
    }
}

TEST(CommandRecords, EveryIconARecordNamesDraws) {
    TestUi ui(false);
    const Rect rect = Rect::from_min_size({0, 0}, {24, 24});
    const IconPalette& palette = theme_palette(false);
    for (const CommandRecord* record : all_records()) {
        std::vector<CommandIconId> ids{record->icon.id};
        ids.insert(ids.end(), record->icon.by_code.begin(), record->icon.by_code.end());
        for (CommandIconId id : ids) {
            ASSERT_LE(id, kLastCommandIconId) << record->name;
            const VectorIconId shape = command_icon_vector(id);
            ASSERT_NE(shape, kNoIcon) << record->name << " icon " << int(id);
            RecordingPainter painter;
            paint_command_icon_small(ui.ctx(), painter, rect, id, palette);
            EXPECT_EQ(painter.commands().empty(), vector_icon_is_atlas_only(shape))
                << record->name << " icon " << int(id);
        }
    }
    // The names stand for the shapes the commands always showed.
    EXPECT_EQ(command_icon_id(K::BeginExtrude), command_icon::Extrude);
    EXPECT_EQ(command_icon_id(command::standard_view(StandardView::Top)), command_icon::Top);
    EXPECT_EQ(command_icon_id(command::sketch_tool(SketchTool::Dimension)), command_icon::SmartDimension);
    EXPECT_EQ(command_icon_id(command::drawing_tool(DrawingTool::ModelView)), command_icon::Isometric);
    EXPECT_EQ(command_icon_id(K::BeginRevolvedCut), kRevolvedCutIcon);
}

// A menu's box of a command is ticked by the answer its button shows, its record's: the View
// menu's Section View box follows the view's cut in a part (the sheet's tool in a drawing).
TEST(CommandRecords, MenuBoxesAskTheRecordsOnOff) {
    const cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    const std::span<const MenuRow> view = view_menu_rows();
    const auto section =
        std::ranges::find_if(view, [](const MenuRow& r) { return r.command.kind == K::ToggleSectionView; });
    ASSERT_NE(section, view.end());
    EXPECT_EQ(section->kind, MenuRowKind::CheckBox);
    EXPECT_EQ(section->label, "Section View");
    EXPECT_FALSE(command_is_active(state, section->command));
    state.active_session().section_view_enabled = true;
    EXPECT_TRUE(command_is_active(state, section->command));
    const auto sketches =
        std::ranges::find_if(view, [](const MenuRow& r) { return r.command.kind == K::ToggleSketches; });
    ASSERT_NE(sketches, view.end());
    state.show_sketches = false;
    EXPECT_FALSE(command_is_active(state, sketches->command));
    state.show_sketches = true;
    EXPECT_TRUE(command_is_active(state, sketches->command));
}

}  // namespace
}  // namespace cad::ui
