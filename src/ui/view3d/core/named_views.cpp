/*
 * Turns the live camera into a stored pose and files it by name in the assembly or the part,
 * whichever the editor mode selects. Saving and renaming follow one path: trim the name, check it
 * against the active map, then change the document through an undo call, so a refused request
 * never reaches the history. The mode test that picks the map for the checks must agree with the
 * one that picks the history for the edit, or a name would be checked against one document and
 * written to another.
 */
#include "ui/view3d/core/named_views.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "assembly/assembly_undo.h"
#include "cad_core/vec_checks.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"

namespace cad::ui {

namespace {

// Blanks inside the name stay. The result is a view into the caller's text, so the callers here
// copy it into a string.
std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

NamedView named_view_from_camera(const Camera& camera) {
    const Vec3& target = camera.target;
    const double cp = std::cos(camera.pitch);
    // Yaw turns about z and pitch lifts from the xy plane: with distance 10 and both angles 0 the
    // eye sits 10 along x from the target.
    const Vec3 eye{target[0] + camera.distance * cp * std::cos(camera.yaw),
                   target[1] + camera.distance * cp * std::sin(camera.yaw),
                   target[2] + camera.distance * std::sin(camera.pitch)};
    const Vec3 forward = normalized(Vec3{target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]});
    // Looking straight up or down the cross product vanishes, and what is left of it is rounding
    // noise in the eye's position: the yaw still says where right is. The test is on the length
    // before normalising, since noise normalises to a unit vector pointing anywhere.
    const Vec3 across = cross(forward, Vec3{0, 0, 1});
    Vec3 right = normalized(across);
    // The limit is on the squared length, so it catches an across shorter than 1e-6. Looking
    // straight down at yaw 0, right becomes (0, 1, 0) and up (-1, 0, 0).
    if (!finite(right) || dot(across, across) < 1e-12) right = Vec3{-std::sin(camera.yaw), std::cos(camera.yaw), 0};
    NamedView view;
    view.target = target;
    view.eye = eye;
    view.up = normalized(cross(right, forward));
    view.projection = camera.projection == Projection::Orthographic ? NamedViewProjection::Orthographic
                                                                    : NamedViewProjection::Perspective;
    view.fov_y = camera.fov_y;
    return view;
}

const std::map<std::string, NamedView>& active_named_views(const DocumentSession& session) {
    return session.editor_mode == EditorMode::Assembly ? session.assembly().named_views : session.part.named_views;
}

bool save_named_view(ViewContext context, std::string_view name) {
    const std::string trimmed(trim_blanks(name));
    if (trimmed.empty()) {
        context.status_text = "Named view name cannot be empty";
        return false;
    }
    if (active_named_views(context.session).contains(trimmed)) {
        context.status_text = fmt::format("Named view '{}' already exists", trimmed);
        return false;
    }
    const NamedView view = named_view_from_camera(context.session.camera);
    if (context.session.editor_mode == EditorMode::Assembly)
        undo_save_assembly_named_view(context.session.assembly_history(), context.session.assembly(), trimmed, view);
    else undo_save_named_view(context.session.part_history(), context.session.part, trimmed, view);
    context.status_text = fmt::format("Saved named view '{}'", trimmed);
    return true;
}

bool rename_named_view(ViewContext context, std::string_view old_name, std::string_view new_name) {
    const std::string trimmed(trim_blanks(new_name));
    if (trimmed.empty()) {
        context.status_text = "Named view name cannot be empty";
        return false;
    }
    const auto& views = active_named_views(context.session);
    const std::string old_key(old_name);
    // Comes before the duplicate check, which would otherwise find the view's own name and refuse.
    // Renaming 'Top' to ' Top ' thus succeeds with no undo step and no status text.
    if (trimmed == old_name) return views.contains(old_key);
    if (!views.contains(old_key)) return false;
    if (views.contains(trimmed)) {
        context.status_text = fmt::format("Named view '{}' already exists", trimmed);
        return false;
    }
    if (context.session.editor_mode == EditorMode::Assembly)
        undo_rename_assembly_named_view(context.session.assembly_history(), context.session.assembly(), old_name,
                                        trimmed);
    else undo_rename_named_view(context.session.part_history(), context.session.part, old_name, trimmed);
    context.status_text = fmt::format("Renamed named view '{}' to '{}'", old_name, trimmed);
    return true;
}

}  // namespace cad::ui
