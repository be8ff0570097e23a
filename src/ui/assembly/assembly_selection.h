#pragma once
// Which components of the active assembly are selected and which one lies under the pointer:
// the click and Ctrl-click rules of the view and the tree, the hover of the view, and the small
// read-outs other assembly commands take their targets from.
//
// The selection is a primary component (`selected_component`, the one the move tools act on)
// and an ordered set of further ones (`selected_components`). It changes only through these
// operations and the component drags. UI thread only.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "ui/assembly/assembly_scene.h"
#include "ui/assembly/component_commands.h"
#include "ui/kit/geometry.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// A click that picked `picked` (none: empty space). Not additive: the picked component becomes
// the only selection. Additive (Ctrl or Command held) toggles it: the primary one gives its
// place to the smallest further one; a further one leaves the set; an unselected one joins the
// set, or becomes the primary one when there is none. An additive click on nothing changes
// nothing.
void select_picked_component(AssemblyContext context, const std::optional<ComponentId>& picked, bool additive);

// Keeps what a component click hit for the next Mate command and the quick mate popup
// (`mate_entity_picks`): a plain click's pick replaces the list and a click on nothing empties
// it; an additive pick goes to the end, replacing a pick of the same component, and only the
// last two stay (an additive click on nothing keeps the list).
void record_component_pick(DocumentSession& session, const std::optional<MateSide>& picked, bool additive);

// Forgets selected and hovered components that the assembly no longer has.
void drop_missing_component_selection(DocumentSession& session);

// The view's hover in assembly mode: the component under the pointer (relative to the view's
// top-left corner), or none when the pointer is elsewhere or something holds it.
void update_component_hover(DocumentSession& session, const AssemblyScene& scene, std::optional<Pos2> pointer,
                            Pos2 view_size, bool pointer_held);

// A primary click in the view of an assembly that no other tool takes: selects the component
// under the click, a pattern instance selecting its seed.
void component_selection_click(AssemblyContext context, const AssemblyScene& scene, Pos2 click, Pos2 view_size,
                               bool additive);

// One frame of the pointer over an assembly: the hover, then a click, over the scene built for
// this frame. Positions are relative to the view's top-left corner. The scene comes back built
// again when the hover, the selection or the faces kept for the next Mate changed what it tints.
struct AssemblyPointerInput {
    std::optional<Pos2> hover;  // none: the pointer is not over the model
    std::optional<Pos2> click;  // a primary click this frame
    Pos2 view_size{};
    bool additive = false;       // Ctrl or Command held
    bool blocked = false;        // the toolbar, the view cube or the explorer holds the pointer
    bool holds_pointer = false;  // navigation is under way
};
AssemblyScene assembly_pointer_step(AssemblyContext context, AssemblyScene scene, const AssemblyPointerInput& input);

}  // namespace cad::ui
