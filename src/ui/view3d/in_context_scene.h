#pragma once
// The click on another component while a part is edited in its assembly's tab: the view draws the
// assembly around the part (tab_in_context.h) but takes no pick from it, since a part takes no
// reference from another component; the click is refused with the reason.
//
// UI thread, while a part is edited in context (nothing happens otherwise).

#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "ui/kit/geometry.h"
#include "ui/state/view_context.h"

namespace cad::ui {

struct DocumentSession;

// "{picked} is another component: in-context references are not supported. Use a face, edge or
// plane of {component} (Exit Edit Part to work on {picked})", {picked} the picked component's
// instance label ("That component" when it has none), {component} the edited one's; none outside
// an edit.
std::optional<std::string> other_component_reference_message(const DocumentSession& session, const ComponentId& picked);

// A click on the view (relative to its top-left corner) that met nothing of the part: when it
// lands on another component, the status line says why that cannot be used; true then, and the
// click is spent.
bool in_context_component_click(ViewContext context, Pos2 at, Pos2 view_size);

}  // namespace cad::ui
