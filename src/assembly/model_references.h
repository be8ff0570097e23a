#pragma once
// The planes and axes of parts deep inside a sub-assembly that the mates of its parent may
// attach to. Loading a sub-assembly carries them up level by level: each component moves its
// child's references into the sub-assembly's frame and names itself in their path and label;
// the finished model publishes them as mate entities under keys that find them again after a
// reload. UI thread, inside the sub-assembly load.

#include <map>
#include <optional>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "assembly/nested_references.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// What a child model offers under one of its mesh keys, in its own frame: a sub-assembly's
// lifted references; a part's planar faces and cylinder axes of the feature that owns the body,
// provided that body is visible (paths still empty, leaves the part's entity keys).
MeshReferences child_mesh_references(const ComponentModel& child, const UuidBytes& mesh_key);

// The references seen from the sub-assembly holding `component` at `placement`; none for a list
// (planes or axes) in which one reference could not be placed, with the debug event naming why.
MeshReferences place_mesh_references(const MeshReferences& references, const ComponentInstance& component,
                                     const Matrix4& placement, const std::string& component_path);

// The mate entities a finished sub-assembly publishes: a plane per plane reference, an axis per
// axis reference, each under its nested key; keys that occur twice are dropped altogether, as
// they cannot tell their copies apart; planes sorted by key, then axes sorted by key.
std::vector<MateEntityGeometry> publish_nested_references(const std::map<UuidBytes, MeshReferences>& references);

}  // namespace cad
