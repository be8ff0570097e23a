// Every command kind has exactly one handler: the table the wings register into stops the program
// naming the kind when a kind has none or gets a second one, and the start-up's table has them all.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "ui/state/command_handler_table.h"

namespace cad::ui {
namespace {

void does_nothing(AppState&, const AppCommand&) {}

// A table with every kind handled except `left_out`.
CommandHandlerTable table_without(CommandKind left_out) {
    CommandHandlerTable table;
    for (std::size_t i = 0; i < kCommandKindCount; ++i) {
        const auto kind = static_cast<CommandKind>(i);
        if (kind != left_out) table.add(kind, does_nothing);
    }
    return table;
}

TEST(CommandHandlerTable, AKindWithoutAHandlerStopsTheInstallNamingIt) {
    for (const CommandKind kind : {CommandKind::NewDocument, CommandKind::DrawingTool, CommandKind::MeasureClearance}) {
        const CommandHandlerTable table = table_without(kind);
        ASSERT_EQ(table.first_unhandled(), kind);
        EXPECT_DEATH(install_command_handlers(table),
                     "the command " + std::string(command_kind_name(kind)) + " has no handler");
    }
    EXPECT_EQ(CommandHandlerTable{}.first_unhandled(), CommandKind::NewDocument);
}

TEST(CommandHandlerTable, ASecondHandlerForAKindStopsNamingIt) {
    CommandHandlerTable table = table_without(CommandKind::ExportStl);
    EXPECT_DEATH(table.add(CommandKind::Undo, does_nothing), "the command Undo has two handlers");
    table.add(CommandKind::ExportStl, does_nothing);
    EXPECT_EQ(table.first_unhandled(), std::nullopt);
    EXPECT_EQ(table.find(CommandKind::ExportStl), &does_nothing);
}

TEST(CommandHandlerTable, TheStartUpInstalledAHandlerForEveryKind) {
    for (std::size_t i = 0; i < kCommandKindCount; ++i) {
        const auto kind = static_cast<CommandKind>(i);
        EXPECT_NE(command_handler(kind), nullptr) << command_kind_name(kind);
    }
}

}  // namespace
}  // namespace cad::ui
