#pragma once
// Why Undo or Redo must wait: the part's history would change under a command still waiting for
// a pick or under an open feature page whose working copy was taken from the part.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cad {

// What may hold the part's history back: a plane or face pick of the command with that index
// (0 Extruded Boss/Base, 1 Extruded Cut, 2 Hole Wizard, 3 Base Flange, 4 Revolve, 5 Revolved Cut,
// 6 Sketch), a pending feature edit, an open property-manager page.
struct CommandBlockFacts {
    std::optional<std::uint8_t> waiting_pick{};
    bool feature_edit_pending = false;
    bool page_open = false;
};

// The refusal of Undo or Redo (`verb`) for these facts; none when nothing blocks.
std::optional<std::string> command_block_text(std::string_view verb, const CommandBlockFacts& facts);

}  // namespace cad
