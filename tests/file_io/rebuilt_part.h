#pragma once
// A part document rebuilt from scratch on a kernel, for the file tests that reopen a saved part
// and check what it builds to.

#include <gtest/gtest.h>

#include "document/document.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "geometry/kernel.h"

namespace cad::test {

struct Rebuilt {
    RebuildState state = new_rebuild_state();
    RebuildReport report;
};

inline Rebuilt rebuild(Document& doc, GeometryKernel& kernel) {
    Rebuilt out;
    out.report = rebuild_part(doc, kernel, feature_evaluator(), out.state);
    return out;
}

// The volume of every body the rebuild left, added up.
inline double total_volume(GeometryKernel& kernel, const RebuildState& state) {
    double volume = 0;
    for (const ShapeHandle& shape : state.body_shapes) {
        auto props = kernel.mass_properties(shape);
        EXPECT_TRUE(props.has_value());
        if (props) volume += props->volume;
    }
    return volume;
}

}  // namespace cad::test
