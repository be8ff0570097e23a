// The descriptions of the drawing's page records, sources and annotations are free of the faults
// no compiler sees; those of the sheet geometry, views and dimensions are checked in
// drawing_ir_view_descriptions_test.cpp (each list is a unit's worth of instantiation).

#include <gtest/gtest.h>

#include "description_problems.h"
#include "drawing/drawing_ir_json.h"

namespace cad {
namespace {

TEST(DrawingWrite, DescriptionsAreSound) {
    EXPECT_TRUE(
        (test::description_problems_of<DrawingDocument, DrawingSheetPage, PdfPageOptions, TitleBlock, DrawingBom,
                                       BomRow, DrawingPartDependency, DrawingSource, StandardViews, DrawingAnnotations,
                                       DrawingAnnotation, SurfaceFinishRequirement, WeldSymbolData, DrawingEnvelope>()
             .empty()));
}

}  // namespace
}  // namespace cad
