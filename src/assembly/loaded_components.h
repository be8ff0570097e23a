#pragma once
// The models behind the components of one assembly, as its tab loaded them: the assembly, the
// cache of models by (resolved file, configuration) and the assembly's own file, which a
// component's stored path is resolved against. The questions put to those models alone: the
// model of a component, a part face's mate entities, what a loaded model offers its components'
// mates, a sub-assembly as the mate solve takes it and where its solved poses move its own
// components and bodies, and the part properties of every cached part. Pure functions over
// plain values, any thread; nothing is loaded or changed here.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/component_model_queries.h"
#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "assembly/solve_driver.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

struct LoadedComponents {
    const AssemblyDoc& assembly;
    const ComponentModelCache& models;
    const std::optional<std::filesystem::path>& assembly_file;
};

// The cache key of a component: its path resolved against the folder of the assembly's file
// (against nothing while untitled) and its configuration.
ComponentModelKey component_model_key(const std::optional<std::filesystem::path>& assembly_file,
                                      const ComponentInstance& component);

// `instance` is another unsuppressed component than `edited` showing the same configuration of
// the same file (`part_path`, resolved; `assembly_file` as for component_model_key).
bool is_other_instance_of_part(const ComponentId& edited, const std::optional<std::string>& configuration,
                               const std::optional<std::filesystem::path>& assembly_file,
                               const std::filesystem::path& part_path, const ComponentInstance& instance);

// The loaded model of the component; null when the cache holds none for it.
const ComponentModel* loaded_model(const LoadedComponents& loaded, const ComponentInstance& component);

// The candidates of one face of one drawn body of a component: none when the component, its
// model or the body's topology is not there. Faces of sub-assembly bodies offer none yet.
std::optional<std::vector<MateEntityGeometry>> face_entity_candidates(const LoadedComponents& loaded,
                                                                      const ComponentId& component,
                                                                      const ComponentMesh& mesh, std::uint32_t face);

// The topology of what a part model shows: that of the result holding its last body, or with no
// body at all of the first feature (in history order) that succeeded without a shape; null for
// a sub-assembly and for a model with neither.
const TopologyDescription* model_final_topology(const ComponentModel& model);
// The entities a loaded model offers every component that uses it: a part's last body (with no
// body, the first feature that succeeded without one), a sub-assembly's published references.
std::vector<MateEntityGeometry> model_mate_candidates(const ComponentModel& model);

// A sub-assembly component as the mate solve takes it: its own components where its document
// places them, with the entities their models offer, and a copy of its mates. None for a part
// component or a component whose model is not loaded.
std::optional<FlexibleSubassembly> subassembly_solver_input(const LoadedComponents& loaded,
                                                            const ComponentInstance& component);
// The record a mate solve of `component` takes when it is a flexible, unsuppressed
// sub-assembly: subassembly_solver_input, each inner component starting from the pose the last
// solve stored for it so a re-solve goes on from where the previous one left the inside. None
// for a rigid or suppressed component and for one that is no loaded sub-assembly.
std::optional<FlexibleSubassembly> flexible_subassembly_record(const LoadedComponents& loaded,
                                                               const ComponentInstance& component);
// One such record per component of the assembly that has one, in document order.
std::vector<FlexibleSubassembly> flexible_subassembly_records(const LoadedComponents& loaded);

// Where a flexible sub-assembly's solved poses move its own components, in its frame: per inner
// component with a stored pose, the change from where its document places it to that pose.
// Empty for a rigid component and while nothing is stored.
std::map<ComponentId, Matrix4> flexible_component_corrections(const LoadedComponents& loaded,
                                                              const ComponentInstance& component);
// Where a flexible sub-assembly's solved poses move its bodies: per body mesh key of its model,
// the change in the sub-assembly's frame from where its document places the body's component to
// the stored pose. Empty for a rigid component and while nothing is stored; bodies of components
// without a stored pose are left out and stay where they are.
std::map<UuidBytes, Matrix4> flexible_body_corrections(const LoadedComponents& loaded,
                                                       const ComponentInstance& component);

// Every cached part's properties by resolved path, sub-assemblies left out. The cache's order
// decides which configuration of a part used several ways speaks for it: the first key, an
// absent configuration before any name.
std::map<std::filesystem::path, std::map<std::string, std::string>> collect_assembly_part_properties(
    const ComponentModelCache& models);

}  // namespace cad
