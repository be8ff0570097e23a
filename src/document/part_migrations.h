#pragma once
// The load-time changes that bring a part document read from an older file up to the current
// meaning of its features. Every reader of part files applies them, the file loader and the
// evaluator reading a derived body's source alike, so one part means the same wherever it opens.

#include <cstdint>

#include "document/document.h"

namespace cad {

// The changes for a document read from a file of `version`: before 13, a weldment's members all
// carried the weldment's id, so the visibility, appearance and material stored under it are every
// member's; before 4, an edge flange at
// MaterialInside stood where BendOutside stands now; before 3, a jog's offset did not count the
// bend (2 x bend radius + thickness of the sheet parameters).
void migrate_part_document(Document& document, std::uint32_t version);

// What every reader does with the document it read from a file of `version`: the migrations,
// then the stored rollback applied afresh (a position at or past the end of the history means
// none), so that every feature is to be built again.
void ready_loaded_part(Document& document, std::uint32_t version);

}  // namespace cad
