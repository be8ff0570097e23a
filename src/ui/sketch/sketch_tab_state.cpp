/*
 * Finds the sketch wing's state inside a document session. The mode accessors all go through
 * sketch_tab_state, so the wing's slot is looked up there alone. They return references, so writes
 * change the tab's own state.
 */
#include "ui/sketch/sketch_tab_state.h"

#include "ui/state/document_session.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

SketchTabState& sketch_tab_state(DocumentSession& session) { return session.wings[Wing::Sketch].get<SketchTabState>(); }
const SketchTabState& sketch_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Sketch].get<SketchTabState>();
}

SketchModeState& sketch_mode(DocumentSession& session) { return sketch_tab_state(session).mode; }
const SketchModeState& sketch_mode(const DocumentSession& session) { return sketch_tab_state(session).mode; }
SketchModeState& sketch_mode(SketchContext context) { return sketch_tab_state(context.session).mode; }
const SketchModeState& sketch_mode(ConstSketchContext context) { return sketch_tab_state(context.session).mode; }

}  // namespace cad::ui
