#pragma once
// What the assembly checks leave on a tab that the view and the part wing read: the last clearance
// measurement, and the record of a part edited inside the assembly. Plain values, owned by the
// tab's DocumentSession and touched only on the UI thread; interference_commands.h and
// edit_in_context.h fill them. The last interference check is the assembly wing's own
// (ui/assembly/interference_state.h).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/interference_check.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// A component's part being edited inside the assembly's tab: what the tab set aside for it.
struct InContextEdit {
    Document host_part;
    std::string component_label;
    std::filesystem::path part_path;  // absolute and normalised
    PartUndoStack host_undo;
    std::vector<ComponentId> sibling_instances;
    std::optional<std::string> component_configuration;
    std::optional<std::string> part_configuration;  // active in the file when it was loaded
    std::map<std::pair<ComponentId, UuidBytes>, UuidBytes> sibling_body_ids;
    ComponentId component_id;
    Matrix4 placement;  // the component's transform with its exploded offset added
    std::uint64_t host_saved_revision = 0;
    bool prompt_open = false;
    bool part_saved = false;
};

}  // namespace cad::ui
