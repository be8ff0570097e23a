/*
 * Tells whether a modify session is open and drops what the tools hold in passing. Ending them
 * leaves `hover_cache` in place, so its findings can be reused.
 */
#include "ui/sketch/core/sketch_modify_state.h"

namespace cad::ui {

bool modify_tool_in_progress(const ModifyToolState& modify) {
    return modify.offset_session.has_value() || modify.transform_session.has_value();
}

void end_modify_transients(ModifyToolState& modify) {
    modify.offset_session.reset();
    modify.transform_session.reset();
    modify.trim_hover.reset();
    modify.extend_hover.reset();
}

}  // namespace cad::ui
