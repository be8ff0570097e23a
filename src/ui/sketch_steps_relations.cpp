#include "ui/sketch_input_steps.h"

#include "ui/app_state.h"
#include "ui/sketch_hit.h"

namespace cad::ui::sketch_steps {

// Deleting relations comes with the relation tools.
void delete_selected_relation(AppState&, const SketchId&) {}

}  // namespace cad::ui::sketch_steps
