// The one-sentence description of how a plane is defined, for each way a plane is given.
#include "document/plane_summary.h"

#include <gtest/gtest.h>

namespace cad {
namespace {

TEST(Summaries, PlaneDefinitions) {
    const GeometryRef face{FeatureId::new_id(), TopoKind::Face, {}};
    struct Case {
        PlaneRef plane;
        const char* text;
    };
    const Case cases[] = {
        {plane_ref::Reference{RefPlane::YZ}, "On the Right plane."},
        {plane_ref::Face{face}, "On a planar model face."},
        {plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::XY}), 10}, "Top +10 mm along its normal."},
        {plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::XZ}), -2.5}, "Front -2.5 mm along its normal."},
        {plane_ref::Offset{PlaneRef(plane_ref::Face{face}), 3}, "Offset 3 mm from a planar face."},
        {plane_ref::Datum{FeatureId::new_id()}, "On another datum plane, following its edits."},
    };
    for (const Case& c : cases) EXPECT_EQ(plane_definition_summary(c.plane), c.text);
}

}  // namespace
}  // namespace cad
