/*
 * Resets the cached clips along with the flip, since they were cut for the old side.
 */
#include "support/section_side.h"

#include "ui/state/requests.h"

namespace cad::ui {

void toggle_section_option(DocumentSession& state) {
    reset_section_clip_cache(state);
    state.section_flip = !state.section_flip;
    state.section_status_text.reset();
}

}  // namespace cad::ui
