#include "document/model_lookups.h"

#include <variant>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

struct StandardFrame {
    Vec3 x;
    Vec3 y;
    Vec3 normal;
};

// The model axes with Z up: XY is the Top Plane, YZ the Right Plane, XZ the Front Plane (its
// normal, x × y, points towards the viewer of the front, -Y).
StandardFrame standard_frame(RefPlane plane) {
    switch (plane) {
        case RefPlane::XY: return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        case RefPlane::YZ: return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
        case RefPlane::XZ: return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    }
    return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

}  // namespace

PlaneFrame sketch_plane_frame(const PlaneRef& plane) {
    const PlaneRef* at = &plane;
    double sum = 0;
    std::size_t offsets = 0;
    while (const auto* offset = std::get_if<plane_ref::Offset>(&at->as_variant())) {
        if (!std::isfinite(offset->distance) || ++offsets > kLoftFrameMaxOffsets) return {};
        sum += offset->distance;
        at = &*offset->base;
    }
    const auto* reference = std::get_if<plane_ref::Reference>(&at->as_variant());
    if (!reference) return {};
    const StandardFrame f = standard_frame(reference->value);
    PlaneFrame frame{true, f.normal * sum, f.x, f.y};
    frame.valid = finite(frame.origin);
    return frame;
}

std::vector<PlaneFrame> loft_profile_frames(std::span<const SketchNode* const> profiles) {
    std::vector<PlaneFrame> frames;
    frames.reserve(profiles.size());
    for (const SketchNode* node : profiles) frames.push_back(node ? sketch_plane_frame(node->plane) : PlaneFrame{});
    return frames;
}

}  // namespace cad
