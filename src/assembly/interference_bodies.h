#pragma once
// The bodies the interference check and the clearance measure hand to the kernel: each body of a
// component, of a pattern instance or of a nested sub-assembly placed in the assembly's frame,
// with world bounds that surely enclose it, and the labels of the owners made for the bodies of
// a sub-assembly. The kernel is asked for a shape's box at most once per check. Runs on the
// calling thread; the shapes belong to the loaded models and are never released here.

#include <expected>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/interference.h"
#include "assembly/loaded_components.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel.h"

namespace cad {

// A shape's local box, or the text of why the kernel could not give one: the kernel is asked at
// most once per shape per check.
using BodyBoundsCache = std::map<ShapeHandle, std::expected<ShapeBounds, std::string>>;

// The bodies of one component ready for the kernel, and the labels of the owners made for the
// bodies of a sub-assembly.
struct ComponentLeafBodies {
    std::vector<InterferenceBody> leaves;
    std::map<ComponentId, std::string> nested_labels;
};

// A component's (or one pattern instance's) bodies placed by `placement` (`errors` are the
// components the last refresh could not back with a model), all owned by `owner`
// for a part; for a sub-assembly each of its bodies, placed by `placement` after its own
// placement inside the sub-assembly, gets an owner of its own from `draw_owner`, labelled
// "{owner label} / Body {n}". Failures, in the order tested:
// "invalid placement; edit the component position",
// "component failed to load or rebuild; repair its source and Rebuild",
// "source geometry unavailable; repair its source and Rebuild",
// "nested physical coverage is incomplete (hidden or unavailable leaf geometry); open the
// subassembly and repair or show its active contents, then Rebuild",
// "no nested solid bodies available to check",
// "source features are not rebuilt successfully; repair and Rebuild",
// "no solid bodies available to check", and those of conservative_body_bounds.
std::expected<ComponentLeafBodies, std::string> collect_nested_leaf_bodies(
    const LoadedComponents& loaded, std::span<const ComponentError> errors, GeometryKernel& kernel,
    const ComponentInstance& component, const ComponentId& owner, const std::string& owner_label,
    const Matrix4& placement, BodyBoundsCache& cache, const std::function<ComponentId()>& draw_owner);

// One body with world bounds that surely enclose it. Failures: "conservative body bounds
// unavailable: {kernel error}", "conservative body bounds are invalid; repair the source
// geometry", "body bounds are invalid; repair the source geometry", "body bounds are
// unavailable; repair the source geometry".
std::expected<InterferenceBody, std::string> conservative_body_bounds(GeometryKernel& kernel, const ComponentId& owner,
                                                                      ShapeHandle shape, const Matrix4& placement,
                                                                      BodyBoundsCache& cache);

}  // namespace cad
