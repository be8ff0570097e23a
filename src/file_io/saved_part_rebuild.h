#pragma once
// A drawing's saved part read from its file and rebuilt on the side, then projected: the active
// sheet's views projected again from it, or a new sheet of its standard views beside the active
// one. Every failure is a text naming the part's own features, sketches and dimensions, never
// their identifiers; a job stopped while the part rebuilds says so. Every shape the rebuild made
// goes back to the kernel before the call returns.
//
// Kernel and file work on the values handed in, for any thread.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "drawing/drawing_ir.h"
#include "geometry/kernel.h"

namespace cad {

class FeatureBuilder;

// `current` with its views projected again from the part at `path` (drawing/saved_part_pages.h),
// the part rebuilt with `builder`.
std::expected<DrawingSheetPage, std::string> saved_part_reprojected_page(const std::shared_ptr<GeometryKernel>& kernel,
                                                                         const FeatureBuilder& builder,
                                                                         const std::filesystem::path& path,
                                                                         const DrawingSheetPage& current);

// A new page of the standard views of the part at `path` beside `current`, with its title block,
// shading and flat-pattern view (drawing/saved_part_pages.h).
std::expected<DrawingSheetPage, std::string> saved_part_new_page(const std::shared_ptr<GeometryKernel>& kernel,
                                                                 const FeatureBuilder& builder,
                                                                 const std::filesystem::path& path,
                                                                 const DrawingSheetPage& current);

}  // namespace cad
