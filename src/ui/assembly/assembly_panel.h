#pragma once
// The task panel of assembly mode (assembly_panel itself is declared with the sections it is made
// of, in assembly_panel_sections.h): the assembly's name, the buttons that place, pattern and
// explode components, the gizmo and configuration rows, the isolate row, the component tree and
// the Display States, Patterns, Mates and interference sections. Its texts are built from the
// application state by assembly_panel_model; the panel draws them and turns clicks into flags of
// the state or application commands. It keeps nothing of its own but the placement pin.
//
// Beside it, two small rows of other hosts: the Create / Apply button of the component pattern
// dialog and one result row of the Measure panel. UI thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/step_pattern_rows.h"
#include "cad_core/ids.h"
#include "ui/view3d/core/measure_state.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct PlacingPart;
class UiContext;

// What the panel shows, top to bottom, as texts.
struct AssemblyPanelModel {
    std::string heading;
    std::optional<std::string> placement;  // while a part waits for placement clicks
    bool has_primary_component = false;    // Pattern Component… and the gizmo row need one
    std::optional<std::string> isolate;    // while the assembly is isolated
    bool empty = false;                    // no components: the hint instead of the tree
    std::string patterns_title;            // "Patterns ({n})"; the section only with patterns
    std::vector<ComponentPatternRow> patterns;
    std::string mates_title;  // "Mates ({n})"
    friend bool operator==(const AssemblyPanelModel&, const AssemblyPanelModel&) = default;
};
AssemblyPanelModel assembly_panel_model(const DocumentSession& session);

// The file stem of the tab's file when it is valid UTF-8 and not blank (kept as it is, blanks
// included), else the document's title.
std::string assembly_panel_heading(const DocumentSession& session);
// "Placing {name} — click in the viewport", then "Placing {name} ({n} placed)".
std::string placement_status_text(const PlacingPart& placing);

inline constexpr std::string_view kEmptyAssemblyHint = "Empty assembly.\nAdd Part… to place a part.";

}  // namespace cad::ui
