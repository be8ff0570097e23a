// Every command kind has exactly one record: the table the wings add to stops the program naming
// the command when a kind has none, gets a second one or comes without a name or handler, and the
// start-up's table has them all, each under its own kind's name.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "ui/state/command_table.h"

namespace cad::ui {
namespace {

void does_nothing(AppState&, const AppCommand&) {}

CommandRecord record_of(CommandKind kind, std::string_view name = "Some") { return {kind, name, {}, does_nothing}; }

// A table with a record for every kind except `left_out`.
CommandTable table_without(CommandKind left_out) {
    CommandTable table;
    for (std::size_t i = 0; i < kCommandKindCount; ++i) {
        const auto kind = static_cast<CommandKind>(i);
        if (kind != left_out) table.add(record_of(kind));
    }
    return table;
}

TEST(CommandTable, AKindWithoutARecordStopsTheInstallNamingIt) {
    for (const CommandKind kind : {CommandKind::NewDocument, CommandKind::DrawingTool, CommandKind::MeasureClearance}) {
        const CommandTable table = table_without(kind);
        ASSERT_EQ(table.first_missing(), kind);
        EXPECT_DEATH(install_command_table(table),
                     "the command kind " + std::to_string(static_cast<int>(kind)) + " has no record");
    }
    EXPECT_EQ(CommandTable{}.first_missing(), CommandKind::NewDocument);
}

TEST(CommandTable, ASecondOrIncompleteRecordStopsNamingIt) {
    CommandTable table = table_without(CommandKind::ExportStl);
    EXPECT_DEATH(table.add(record_of(CommandKind::Undo, "Undo")), "the command Undo has two records");
    EXPECT_DEATH(table.add({CommandKind::ExportStl, "ExportStl", {}, nullptr}), "the command ExportStl has no handler");
    EXPECT_DEATH(table.add(record_of(CommandKind::ExportStl, "")), "the command kind 15 has a record without a name");
    table.add(record_of(CommandKind::ExportStl, "ExportStl"));
    EXPECT_EQ(table.first_missing(), std::nullopt);
    ASSERT_NE(table.find(CommandKind::ExportStl), nullptr);
    EXPECT_EQ(table.find(CommandKind::ExportStl)->run, &does_nothing);
}

// The wings' records: one per kind with a handler, every name distinct (the test mode and the logs
// tell commands apart by it).
TEST(CommandTable, TheStartUpInstalledARecordForEveryKind) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kCommandKindCount; ++i) {
        const auto kind = static_cast<CommandKind>(i);
        const CommandRecord* record = command_record(kind);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->kind, kind) << record->name;
        EXPECT_NE(command_handler(kind), nullptr) << record->name;
        EXPECT_TRUE(names.insert(record->name).second) << record->name;
    }
}

}  // namespace
}  // namespace cad::ui
