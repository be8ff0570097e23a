#pragma once
// The texts the interface names mates by: a kind with its parameters, a mate's kind with its
// limits and current value, a component's name, one side of a mate, a mate's name with its state
// and the refusal of a mate the solver would not accept. The mate editor, the mates list, the
// component tree and the apply command all use them, so they live apart from any one panel.
// UI thread; nothing here changes the state.

#include <optional>
#include <string>
#include <string_view>

#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad::ui {

struct AppState;

// "Coincident", "Distance (10 mm)", "Angle (30°)", "Gear (2:1)", "Rack and Pinion (r=5)",
// "Screw (pitch=1.5 mm)", the plain kind name for the rest. Numbers are the shortest text that
// reads back as the same double.
std::string mate_display_label(const MateKind& kind);

// Two decimals with trailing zeros and a trailing point removed; "-0" reads "0".
std::string format_mate_number(double value);

// A distance or angle mate with a limit: "Distance 12.5 mm (limits 5–20 mm)", without the current
// value when a side or pose does not resolve. Every other mate: its kind's display label.
std::string mate_kind_limits_text(const AppState& state, const MateDef& mate);

// The component's instance label; "Assembly Origin" for the origin's id, "(missing)" for an id
// the assembly does not have.
std::string component_display_name(const AssemblyDoc& assembly, const ComponentId& id);
std::string component_display_name(const AppState& state, const ComponentId& id);

// One side of a mate: "{component} · {entity}", the component alone for a lock mate, and
// "{component} (suppressed)" when the component is suppressed.
std::string mate_side_text(const AppState& state, const MateKind& kind, const MateSide& side);

// The name with the mate's state: "(suppressed with {component})" when a component it uses is
// suppressed, "(entity unavailable)" when the last solve skipped it; a suppressed mate's name
// is shown unchanged.
std::string mate_name_text(const AppState& state, const MateId& id, std::string_view name, bool suppressed);

// The first component among side A, side B and the mirror plane's that is suppressed; none when
// the mate does not exist or none of them is.
std::optional<ComponentId> mate_suppressing_component(const AssemblyDoc& assembly, const MateId& id);

// Why the solver refused the mate named `refused_name`: the component it would throw away, else
// the other mates it conflicts with ("{name} ({A} ↔ {B})"), else that nothing satisfies it.
std::string mate_rejection_message(const AssemblyDoc& assembly, const AssemblySolveReport& report,
                                   std::string_view refused_name);

}  // namespace cad::ui
