/*
 * Stops the program through fatal when WingSlot::checked finds another type's table.
 */
#include "ui/state/wing_slot.h"

#include "cad_core/fatal.h"

namespace cad::ui {

void wing_slot_kind_mismatch() { fatal("a wing read its kept state as a type it does not keep there"); }

}  // namespace cad::ui
