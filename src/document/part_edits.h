#pragma once
// The part edits of the user interface, each one undo step: the one table of what the editors,
// panels and dialogs do to a part outside its sketches. Each edit records the document under its
// label through record_undo_and_apply and then runs the document-model operations with the
// values its caller captured; deciding whether an edit is allowed is the caller's work.
//
// UI thread only, with the document and its history.

#include <string>
#include <string_view>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/undo.h"

namespace cad {

// ---- bodies and datums

inline constexpr std::string_view kToggleBodyVisibilityLabel = "toggle body visibility";
inline constexpr std::string_view kRenameBodyLabel = "rename body";
inline constexpr std::string_view kToggleDatumVisibilityLabel = "toggle datum visibility";

void undo_toggle_body_visibility(PartUndoStack& stack, Document& document, const BodyId& body);
void undo_rename_body(PartUndoStack& stack, Document& document, const BodyId& body, std::string name);
void undo_set_datum_visible(PartUndoStack& stack, Document& document, const FeatureId& datum, bool visible);

}  // namespace cad
