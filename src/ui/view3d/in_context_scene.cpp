/*
 * Refuses a click on a neighbouring component while a part is edited inside its assembly, and
 * explains why in the status line. The surrounding assembly's instances are picked separately, the
 * hit is traced to its component, and the message is built from both components' labels. A false
 * return leaves the status text untouched and the click free for other handling.
 */
#include "ui/view3d/in_context_scene.h"

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "ui/state/app_state.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/hover.h"
#include "viewport/camera.h"
#include "viewport/pick.h"

namespace cad::ui {

std::optional<std::string> other_component_reference_message(const DocumentSession& session,
                                                             const ComponentId& picked) {
    const std::optional<InContextPart> edited = in_context_part(session);
    if (!edited) return std::nullopt;
    const std::string name = component_instance_label(session.assembly(), picked).value_or("That component");
    return fmt::format(
        "{} is another component: in-context references are not supported. Use a face, edge or plane of {} (Exit "
        "Edit Part to work on {})",
        name, edited->component_label, name);
}

bool in_context_component_click(ViewContext context, Pos2 at, Pos2 view_size) {
    if (!editing_in_context(context.session)) return false;
    const InContextScene scene = assembly_scene_instances(context.session);
    if (scene.instances.empty()) return false;
    // Uses the face reach of the part's own picking for every element kind here, converted from
    // pixels to world units at the camera target.
    const double tolerance = kFacePickPixels * camera_world_pixel(context.session.camera, view_size.y);
    const std::optional<PickHit> hit = pick_filtered(scene.instances, context.session.camera, at.x, at.y, view_size.x,
                                                     view_size.y, tolerance, cad::PickFilter::All);
    if (!hit) return false;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        if (scene.instances[i].key != hit->key) continue;
        // Owners run parallel to instances, so the index of the instance whose key matches the hit
        // also finds its component. Both lists must keep the same order and length, or the message
        // would name the wrong one.
        const std::optional<std::string> message = other_component_reference_message(context.session, scene.owners[i]);
        if (!message) return false;
        context.status_text = *message;
        return true;
    }
    return false;
}

}  // namespace cad::ui
