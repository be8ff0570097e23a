#pragma once
// The assembly panel's display states and assembly configurations: the "Display state:" drop-down
// with its Rename and Delete menu, the "New state" row and the rename row, the per-component
// display rows, the "Configuration:" row and the "New configuration" row. The entry points are
// declared in assembly_panel_sections.h; this header adds the lists they show. Every change goes
// through the operations of component_look.h, one undo step each. UI thread only.

#include <vector>

#include "document/assembly_doc.h"
#include "ui/part/configuration_dropdown.h"

namespace cad::ui {

// "Default" first, chosen while no display state is active (its `name` is none), then one entry
// per display state in name order.
std::vector<ConfigurationEntry> display_state_entries(const AssemblyDoc& assembly);
// The same for the assembly configurations.
std::vector<ConfigurationEntry> assembly_configuration_entries(const AssemblyDoc& assembly);

}  // namespace cad::ui
