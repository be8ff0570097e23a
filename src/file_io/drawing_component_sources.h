#pragma once
// The drawing sources of an assembly's components as a cache of loaded component models knows
// them (an open assembly tab's models, loaded for its components), and of a sub-assembly read
// from its file with the files below it. Making the drawing source of the active assembly
// (make_assembly_drawing_source) goes through this lookup when the drawing is opened, created or
// refreshed from its saved source. Any one thread; the cache is borrowed for the lookup's
// lifetime and only read.

#include <expected>
#include <filesystem>

#include "assembly/component_models.h"
#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "drawing/drawing_ir.h"
#include "file_io/drawing_sources.h"

namespace cad {

// Finds the first cached model, in cache order, whose file is the component path (any
// configuration); nothing for a file the tab has not loaded. A part's source is made from the
// loaded document at the component path; a sub-assembly's by sub_assembly_drawing_source over the
// sub-assembly as it was read, with the same cache.
ComponentSourceLookup loaded_component_source_lookup(const ComponentModelCache& cache);

// The Assembly source of a sub-assembly document read from `path`. The source of each file below
// it, at any depth, is made from the model `loaded` holds for that file, else from the file as it
// is on disk. A file that cannot be read, or that would reopen a sub-assembly being gone through
// or nest deeper than 8 levels, is not found, which leaves the record incomplete.
std::expected<DrawingSource, CadError> sub_assembly_drawing_source(const AssemblyDoc& assembly,
                                                                   const std::filesystem::path& path,
                                                                   const ComponentModelCache* loaded = nullptr);

}  // namespace cad
