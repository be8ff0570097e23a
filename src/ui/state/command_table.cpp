/*
 * Keeps one optional record per command kind and answers the lookups of handler, flags, name and
 * icon from the installed copy. Records are added first, then the table is installed, then read;
 * every lookup goes through command_record, so a missing table is reported in one place and each
 * caller turns null into its own default.
 */
#include "ui/state/command_table.h"

#include <algorithm>
#include <string>

#include "cad_core/fatal.h"
#include "ui/state/command_icon_ids.h"
#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::size_t slot(CommandKind kind) { return static_cast<std::size_t>(kind); }

std::optional<CommandTable>& installed_table() {
    static std::optional<CommandTable> table;
    return table;
}

}  // namespace

void CommandTable::add(const CommandRecord& record) {
    const std::string name(record.name);
    // The kind's number stands in for the name, which is the very thing missing.
    if (name.empty()) fatal("the command kind " + std::to_string(slot(record.kind)) + " has a record without a name");
    if (record.run == nullptr) fatal("the command " + name + " has no handler");
    if (records_.at(slot(record.kind))) fatal("the command " + name + " has two records");
    // Lists the offers' kinds against the record's own, since a row of another kind would offer
    // one command under another's record.
    for (const CommandSpec& row : record.offers)
        if (row.command.kind != record.kind) fatal("the command " + name + " offers a row of another kind");
    // Stored after all checks. The copy is shallow: the name, offers and icon codes are views, so
    // what they point to must outlive the table.
    records_.at(slot(record.kind)) = record;
}

const CommandRecord* CommandTable::find(CommandKind kind) const {
    const std::optional<CommandRecord>& record = records_.at(slot(kind));
    // The pointer leads into the table itself, so it must not outlive the table.
    return record ? &*record : nullptr;
}

std::optional<CommandKind> CommandTable::first_missing() const {
    for (std::size_t i = 0; i < kCommandKindCount; ++i)
        if (!records_[i]) return static_cast<CommandKind>(i);
    return std::nullopt;
}

void install_command_table(const CommandTable& table) {
    if (const std::optional<CommandKind> kind = table.first_missing())
        fatal("the command kind " + std::to_string(slot(*kind)) + " has no record");
    installed_table() = table;
}

const CommandRecord* command_record(CommandKind kind) {
    if (!installed_table()) {
        missing_service("the command records (install_command_table)");
        return nullptr;
    }
    // A kind outside the enumeration answers null here, because the at() in find would throw.
    if (slot(kind) >= kCommandKindCount) return nullptr;
    return installed_table()->find(kind);
}

CommandHandler command_handler(CommandKind kind) {
    const CommandRecord* record = command_record(kind);
    return record ? record->run : nullptr;
}

CommandFlags command_flags(CommandKind kind) {
    const CommandRecord* record = command_record(kind);
    return record ? record->flags : CommandFlags{};
}

std::string_view command_kind_name(CommandKind kind) {
    const CommandRecord* record = command_record(kind);
    // A placeholder keeps log and message text printable without a record.
    return record ? record->name : std::string_view("?");
}

CommandIconId command_icon_id(const AppCommand& command) {
    const CommandRecord* record = command_record(command.kind);
    if (!record) return kNoVectorCommandIcon;
    const CommandIcon& icon = record->icon;
    // With three entries in by_code, code 2 picks the last and code 3 falls back to icon.id; an
    // empty span gives icon.id for every code.
    return command.code < icon.by_code.size() ? icon.by_code[command.code] : icon.id;
}

}  // namespace cad::ui
