#pragma once
// The body of the "Document Properties" window: "Document details", the active document's length
// unit with its choice, and the document's title-block rows. A different unit is one undo step of
// the document (change_document_units); choosing the same unit changes nothing; a committed row
// is one "edit document property". Drawn by the window chrome on the interface thread.
#include "ui/kit/context.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void document_details_units(UiContext& ctx, DocumentSession& session);

}  // namespace cad::ui
