// The descriptions of the sheet geometry, the views, their shading and the dimensions are free of
// the faults no compiler sees.

#include <gtest/gtest.h>

#include "description_problems.h"
#include "drawing/drawing_ir_json.h"

namespace cad {
namespace {

TEST(DrawingWrite, ViewAndDimensionDescriptionsAreSound) {
    EXPECT_TRUE((test::description_problems_of<DrawingSheet, Layer, DrawingEntity, drawing_entity::Polyline,
                                               drawing_entity::Text, DrawingView, ViewEdge, ModelViewSpec,
                                               ModelViewOrientation, SectionViewSpec, ViewShading, FaceFill, Dimension,
                                               DimensionKind, DimensionTolerance>()
                     .empty()));
}

}  // namespace
}  // namespace cad
