#include "document/undo.h"

#include "document/history.h"

namespace cad {

// Every member of the record is a value (maps, vectors, optionals, boxed trees), so the copy
// constructor is already the deep copy; embedded STEP texts are immutable and shared.
Document clone_part_document(const Document& document) { return document; }

void restored_part_document(Document& document) { invalidate_all_features(document); }

Document UndoTraits<Document>::snapshot(const Document& document) { return clone_part_document(document); }

void UndoTraits<Document>::restored(Document& document) { restored_part_document(document); }

}  // namespace cad
