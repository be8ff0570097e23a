/*
 * Turns the facts about what holds the part's history back into the sentence shown when `verb` is
 * refused. The pending pick is tested first, then the feature edit, then the open page, and the
 * first that holds decides the text.
 */
#include "document/undo_refusal.h"

#include <array>

#include <fmt/format.h>

namespace cad {

std::optional<std::string> command_block_text(std::string_view verb, const CommandBlockFacts& facts) {
    static constexpr std::array<std::string_view, 7> kPickCommands = {
        "Extruded Boss/Base", "Extruded Cut", "Hole Wizard", "Base Flange", "Revolve", "Revolved Cut", "Sketch"};
    if (facts.waiting_pick) {
        const std::size_t i = *facts.waiting_pick;
        // An index past the table, such as 7, falls back to the last name, Sketch, instead of
        // reading out of bounds.
        const std::string_view name = i < kPickCommands.size() ? kPickCommands[i] : kPickCommands.back();
        return fmt::format(
            "{} unavailable while {} is waiting for a plane or face; press Escape to cancel the command first", verb,
            name);
    }
    if (facts.feature_edit_pending)
        return fmt::format("{} unavailable during {}; accept or cancel the feature page first", verb, "feature edit");
    if (facts.page_open)
        return fmt::format("{} unavailable during {}; accept or cancel the feature page first", verb,
                           "feature creation");
    return std::nullopt;
}

}  // namespace cad
