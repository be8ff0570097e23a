#pragma once
// Steps of the sketch tests that the program takes through its commands: a new sketch on a
// standard plane by its index, a global variable set in one undo step, and whether a sketch stands
// on a model face.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::test {

// A new sketch on a standard plane (0 XY Top, 1 YZ Right, 2 XZ Front), "new sketch".
inline void new_sketch_on_plane_index(ui::AppState& app, std::uint8_t plane) {
    ui::create_sketch_on_plane(ui::SketchContext{app}, "new sketch",
                               plane_ref::Reference{static_cast<RefPlane>(std::min<std::uint8_t>(plane, 2))});
}

// One undo step "edit global" setting a global variable's expression, then a rebuild.
inline void set_global_value(ui::DocumentSession& session, std::string_view name, std::string value) {
    undo_edit_global(session.part_history(), session.part, name, std::move(value));
    ui::request_rebuild(session);
}

inline bool sketch_plane_is_face(const Document& part, const SketchId& sketch) {
    const auto node = part.sketches.find(sketch);
    return node != part.sketches.end() && std::holds_alternative<plane_ref::Face>(node->second.plane.as_variant());
}

}  // namespace cad::test
