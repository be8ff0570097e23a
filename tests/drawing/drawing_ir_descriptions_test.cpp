// The descriptions of the drawing records are free of the faults no compiler sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_ir_json.h"
#include "json/description_check.h"

namespace cad {
namespace {

TEST(DrawingWrite, DescriptionsAreSound) {
    auto problems = [](auto... tag) {
        std::vector<std::string> all;
        (
            [&] {
                using T = typename decltype(tag)::type;
                for (auto& p : json::description_problems<T>()) all.push_back(p);
            }(),
            ...);
        return all;
    };
    using json::Tag;
    EXPECT_TRUE(problems(Tag<DrawingDocument>{}, Tag<DrawingSheetPage>{}, Tag<PdfPageOptions>{}, Tag<TitleBlock>{},
                         Tag<DrawingBom>{}, Tag<BomRow>{}, Tag<DrawingPartDependency>{}, Tag<DrawingSource>{},
                         Tag<DrawingSheet>{}, Tag<Layer>{}, Tag<DrawingEntity>{}, Tag<drawing_entity::Polyline>{},
                         Tag<drawing_entity::Text>{}, Tag<DrawingView>{}, Tag<ViewEdge>{}, Tag<ModelViewSpec>{},
                         Tag<ModelViewOrientation>{}, Tag<SectionViewSpec>{}, Tag<StandardViews>{}, Tag<ViewShading>{},
                         Tag<FaceFill>{}, Tag<Dimension>{}, Tag<DimensionKind>{}, Tag<DimensionTolerance>{},
                         Tag<DrawingAnnotations>{}, Tag<DrawingAnnotation>{}, Tag<SurfaceFinishRequirement>{},
                         Tag<WeldSymbolData>{}, Tag<DrawingEnvelope>{})
                    .empty());
}

}  // namespace
}  // namespace cad
