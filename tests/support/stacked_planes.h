#pragma once
// A part of `planes` reference planes, each 5 mm above the one before it and the first 5 mm above
// the XY plane: a document of many features that rebuilds at once, for tests that need one part
// told apart from another by its history.
#include <string>

#include "document/document.h"
#include "document/history.h"

namespace cad::test {

inline Document stacked_planes_part(const std::string& name, int planes) {
    Document doc = new_part_document(name);
    FeatureId previous;
    for (int i = 0; i < planes; ++i) {
        ReferencePlane plane;
        plane.plane = i == 0 ? PlaneRef{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 5.0}}
                             : PlaneRef{plane_ref::Offset{Box<PlaneRef>(plane_ref::Datum{previous}), 5.0}};
        previous = insert_feature_node(doc, "Plane" + std::to_string(i + 1), std::move(plane));
    }
    return doc;
}

}  // namespace cad::test
