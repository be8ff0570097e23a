#pragma once
// The `assembly` member of the test mode's state report while the editor shows an assembly: its
// components and mates, the last solve's lines, the mate form's draft, which components are
// selected, the refresh's component errors, what the assembly panel lists, the last
// interference check and the label of the last assembly edit. Read from the application state
// on the UI thread; nothing is changed.

#include "json/value.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;

// {components [{fixed, id, local_bounds_mm, name, rotation_xyz_deg, rotation_xyzw, suppressed,
// translation, visible}], diagnostics, errors, interference {complete, hits [{a, b, volume_mm3}],
// status}, mate_draft {a, b, kind, kind_explicit, pick_filter} or null, mate_form_open, mates
// [{alignment, id, kind, name, suppressed, value}], panel {heading, tree, patterns, mates_title,
// mates [{title, sides, suppressed}], solve}, selected, undo_label}; null outside assembly mode.
json::JsonValue qa_assembly_json(ConstAssemblyContext context);

}  // namespace cad::ui
