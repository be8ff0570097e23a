#pragma once
// The records of the part wing's commands: the feature commands that open their pages, sheet
// metal, reference geometry, configurations and the part's sketches and meshes shown, each with
// its name, icon, availability rule and handler. Added once at start-up
// (ui/shell/wing_services.h). User-interface thread.

#include <optional>
#include <string_view>

namespace cad::ui {

class CommandTable;
struct ConstPartContext;

void register_part_commands(CommandTable& table);

// Why the part cannot show its flat pattern now; none: Flat Pattern and the flat-pattern exports
// act. Offered exactly when they act: never an enabled button that does nothing.
std::optional<std::string_view> flat_pattern_unavailable(ConstPartContext context);

}  // namespace cad::ui
