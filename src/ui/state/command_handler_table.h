#pragma once
// The handlers of the commands, one for every CommandKind. Each wing that owns commands registers
// their handlers into one table at start-up (its register_*_command_handlers), the shell installs
// the table (ui/shell/wing_services.h), and the executor (ui/commands/command_executor.h) runs a
// command by looking its kind up here, so that no wing calls up to run a command and a new command
// touches only its own wing. User-interface thread.

#include <array>
#include <optional>

#include "ui/state/app_command.h"

namespace cad::ui {

struct AppState;

using CommandHandler = void (*)(AppState& state, const AppCommand& command);

class CommandHandlerTable {
public:
    // Registers the handler of `kind`; a second handler for the same kind stops the program naming
    // the kind (cad::fatal), so that two wings never both claim a command.
    void add(CommandKind kind, CommandHandler handler);
    // The handler of `kind`; null while none was registered.
    [[nodiscard]] CommandHandler find(CommandKind kind) const;
    // The first kind in the enumeration's order without a handler; none when every kind has one.
    [[nodiscard]] std::optional<CommandKind> first_unhandled() const;

private:
    std::array<CommandHandler, kCommandKindCount> handlers_{};
};

// Installs the table the executor runs commands from, in place of any earlier one. A kind without a
// handler stops the program naming the kind (cad::fatal): every command has its handler from the
// first frame on.
void install_command_handlers(const CommandHandlerTable& table);
// The installed handler of `kind`. Reached before any table was installed it is a missing service
// (missing_service.h), and the answer is null.
[[nodiscard]] CommandHandler command_handler(CommandKind kind);

}  // namespace cad::ui
