#include "ui/sketch/sketch_tab_state.h"

#include "ui/state/document_session.h"

namespace cad::ui {

SketchTabState& sketch_tab_state(DocumentSession& session) { return session.wings[Wing::Sketch].get<SketchTabState>(); }
const SketchTabState& sketch_tab_state(const DocumentSession& session) {
    return session.wings[Wing::Sketch].get<SketchTabState>();
}

}  // namespace cad::ui
