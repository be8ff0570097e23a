#include "ui/view3d/core/plane_visibility.h"

#include <algorithm>
#include <array>

#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The assembly's flags are kept in the order the tree lists the planes: Front, Top, Right.
std::size_t assembly_slot(std::uint8_t plane) {
    static constexpr std::array<std::size_t, 3> kSlotOfPlane{1, 2, 0};  // XY Top, YZ Right, XZ Front
    return kSlotOfPlane[std::min<std::uint8_t>(plane, 2)];
}

// A drawing does not know its source model yet, so it follows the part like every other mode.
bool uses_assembly_flags(const DocumentSession& session) { return session.editor_mode == EditorMode::Assembly; }

}  // namespace

bool standard_plane_shown(ConstViewContext context, std::uint8_t plane) {
    if (uses_assembly_flags(context.session))
        return (context.assembly_plane_visibility[assembly_slot(plane)] & 1u) != 0;
    const StandardPlaneVisibility& v = context.session.part.standard_plane_visibility;
    return plane == 0 ? v.xy : plane == 1 ? v.yz : v.xz;
}

bool any_standard_plane_shown(ConstViewContext context) {
    return standard_plane_shown(context, 0) || standard_plane_shown(context, 1) || standard_plane_shown(context, 2);
}

void cmd_toggle_reference_planes(ViewContext context) {
    const std::array<bool, 3> was_shown{standard_plane_shown(context, 0), standard_plane_shown(context, 1),
                                        standard_plane_shown(context, 2)};
    const bool show = !(was_shown[0] || was_shown[1] || was_shown[2]);
    if (uses_assembly_flags(context.session)) {
        context.assembly_plane_visibility.fill(show ? 1 : 0);
    } else {
        undo_hide_reference_planes(context.session.part_history(), context.session.part,
                                   StandardPlaneVisibility{show, show, show});
    }
    if (show) return;
    std::erase_if(context.session.selection, [&](const SelectionItem& item) {
        return item.kind == SelectionKind::ReferencePlane && item.plane <= 2 && was_shown[item.plane];
    });
}

void set_assembly_plane_shown(ViewContext context, std::uint8_t plane, bool shown) {
    context.assembly_plane_visibility[assembly_slot(plane)] = shown ? 1 : 0;
}

}  // namespace cad::ui
