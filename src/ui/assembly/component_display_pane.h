#pragma once
// The display pane of the selected components of an assembly: one grid row per component with
// its visibility, display style, colour and transparency, and the style and colour controls the
// row is made of. While a display state is active every change goes to that state rather than
// to the component (the setters of component_look.h decide, and record the undo step).
// UI thread, inside a toolkit window.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "ui/kit/widget_id.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
class UiContext;

// The name of a component display mode as the pane shows it: "Follow global" for none,
// "Shaded", "Shaded + Edges", "Wireframe".
std::string_view component_display_mode_name(const std::optional<ComponentDisplayMode>& mode);

// The four style choices in the order they are offered: none first, then the three modes.
inline constexpr std::array<std::optional<ComponentDisplayMode>, 4> kComponentDisplayModeChoices{
    std::nullopt, ComponentDisplayMode::Shaded, ComponentDisplayMode::ShadedWithEdges, ComponentDisplayMode::Wireframe};

// What one row of the pane shows, read through the display state when one is active.
struct DisplayPaneRow {
    ComponentId id;
    std::string label;  // the instance label
    bool visible = true;
    std::optional<Vec3f> color;
    std::optional<ComponentDisplayMode> mode;
    bool transparent = false;
    friend bool operator==(const DisplayPaneRow&, const DisplayPaneRow&) = default;
};
// The rows of the given components in that order; an id the assembly no longer has gives none.
std::vector<DisplayPaneRow> display_pane_rows(const DocumentSession& session, std::span<const ComponentId> components);

// The hover text of the colour row's "Clear": the state's override or the component's colour.
std::string_view display_colour_clear_hover(bool display_state_active);

// The style choices as four selectable entries; a click sets that mode through the setter.
void component_display_style_row(UiContext& ctx, DocumentSession& session, const ComponentId& id,
                                 const std::optional<ComponentDisplayMode>& mode);
// The colour button (its picker sets the colour in every frame the colour changes) and "Clear";
// the button is named by `row_label`, the node that starts the component's row.
void component_colour_row(UiContext& ctx, DocumentSession& session, const ComponentId& id,
                          const std::optional<Vec3f>& color, WidgetId row_label);

// The pane: a grid of one row per component of `components`, in that order.
void component_display_pane(UiContext& ctx, DocumentSession& session, std::span<const ComponentId> components);

}  // namespace cad::ui
