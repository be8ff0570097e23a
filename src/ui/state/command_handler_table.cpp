/*
 * Keeps one function pointer per command kind, in an array indexed by the kind's number, and one
 * installed copy for the whole process. A table is filled with add, checked for gaps and copied on
 * install, then read through command_handler.
 */
#include "ui/state/command_handler_table.h"

#include <string>

#include "cad_core/fatal.h"
#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::size_t slot(CommandKind kind) { return static_cast<std::size_t>(kind); }

// Empty until the first install, which is how command_handler tells "not installed" from a table.
std::optional<CommandHandlerTable>& installed_table() {
    static std::optional<CommandHandlerTable> table;
    return table;
}

}  // namespace

void CommandHandlerTable::add(CommandKind kind, CommandHandler handler) {
    if (handler == nullptr)
        fatal("a null handler was registered for the command " + std::string(command_kind_name(kind)));
    // A null slot means free, which is why a null handler is refused first.
    if (handlers_.at(slot(kind)) != nullptr)
        fatal("the command " + std::string(command_kind_name(kind)) + " has two handlers");
    handlers_.at(slot(kind)) = handler;
}

CommandHandler CommandHandlerTable::find(CommandKind kind) const { return handlers_.at(slot(kind)); }

std::optional<CommandKind> CommandHandlerTable::first_unhandled() const {
    for (std::size_t i = 0; i < kCommandKindCount; ++i)
        if (handlers_[i] == nullptr) return static_cast<CommandKind>(i);
    return std::nullopt;
}

void install_command_handlers(const CommandHandlerTable& table) {
    if (const std::optional<CommandKind> kind = table.first_unhandled())
        fatal("the command " + std::string(command_kind_name(*kind)) + " has no handler");
    // The table is copied, so a later add to the caller's table does not reach the installed one.
    installed_table() = table;
}

CommandHandler command_handler(CommandKind kind) {
    if (!installed_table()) {
        missing_service("the command handlers (install_command_handlers)");
        return nullptr;
    }
    return installed_table()->find(kind);
}

}  // namespace cad::ui
