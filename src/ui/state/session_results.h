#pragma once
// What a tab keeps of its worker's results: the last applied rebuild, the preview on show and the
// section view's clipped bodies. A tab holds them on the heap (document_session.h), so that the
// shapes, meshes and rebuild records stay out of the application state's header; the units that
// read or fill them include this one.

#include <memory>
#include <unordered_map>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_outcome.h"
#include "geometry/kernel_values.h"
#include "geometry/owned_shape.h"
#include "ui/state/document_session.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

// The preview drawn in the viewport; its shape is owned here.
struct PreviewDisplay {
    FeatureDef definition;
    std::shared_ptr<const BodyMesh> mesh;
    OwnedShape shape;
    FeatureId instance;  // the key under which the viewport draws and picks it
    PreviewTarget target;
};

struct SectionClipCacheEntry {
    OwnedShape shape;  // the sectioned solid, when the kernel made one
    std::shared_ptr<const BodyMesh> mesh;
    std::shared_ptr<const std::vector<Vec3f>> vertex_points;  // the body's vertices the clip keeps
};

// The rebuild result kept until the next applied rebuild: the worker cache as it stood.
struct PartRebuildResult {
    std::vector<BodyEntry> bodies;  // the last one is the part's final body
    std::vector<ShapeHandle> shapes;
    std::vector<CosmeticThreadRing> cosmetic_thread_rings;
    FeatureOutcomes feature_results;
    std::unordered_map<FeatureId, BodyMesh> meshes_by_feature;
    std::unordered_map<UuidBytes, BodyMesh, UuidBytesHash> meshes_by_body;
    // The feature whose result holds each tessellated body, by body key.
    std::unordered_map<UuidBytes, FeatureId, UuidBytesHash> body_owners;
};

}  // namespace cad::ui
