#pragma once
// The exploded view of an assembly: the offset each component receives from the view's steps,
// and the step edits. The offsets are added to the components' solved placements by the display
// and drawing code; placements and mates never change. Called on the thread that owns the
// document; the offsets are pure.
//
// Each step pushes its components `distance` mm along its direction; a component named by
// several steps, or several times by one step, moves by the sum of the pushes.

#include <cstddef>
#include <map>
#include <string_view>

#include <vector>

#include "cad_core/ids.h"
#include "cad_core/mat4.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad {

// Every component any step lists, with the sum of the pushes it receives (a step with a
// direction shorter than 1e-10 pushes by zero, its components still getting entries). Does not
// look at `exploded`.
std::map<ComponentId, Vec3> build_explode_offsets(const ExplodedView& view);
// (0, 0, 0) while the view is collapsed or when no step lists the component; else its entry of
// `build_explode_offsets`. Builds the whole map on each call: callers that need many offsets
// build it once.
Vec3 exploded_offset(const ExplodedView& view, const ComponentId& component);

// The placement pushed by an exploded-view offset; unchanged for a zero offset.
Matrix4 exploded_placement(const Matrix4& placement, const Vec3& offset);
// Where the assembly is drawn with a component: its placement, pushed by its exploded-view
// offset while the view is exploded. The identity for a component that is not in the assembly.
Matrix4 component_world_placement(const AssemblyDoc& assembly, const ComponentId& component);
// Every place the assembly draws the component: its world placement first, then, for each
// component pattern it seeds in pattern order, every placement that pattern reports. Pattern
// instances are not pushed by the exploded view. Never empty. No rigid-motion test of these
// matrices is kept: nothing asks for one, and each comes from a normalised rotation.
std::vector<Matrix4> component_world_transforms(const AssemblyDoc& assembly, const ComponentId& component);

// ---- edits --------------------------------------------------------------------------------------

// Appends the step unchanged.
void push_explode_step(ExplodedView& view, ExplodedStep step);
// Removes the step at `index`; false, changing nothing, when there is no such step.
bool remove_explode_step(ExplodedView& view, std::size_t index);
// Moves the step at `from` so that it sits at index `to` of the resulting list, the others
// keeping their order; false, changing nothing, when from equals to or either is not below the
// number of steps.
bool move_explode_step(ExplodedView& view, std::size_t from, std::size_t to);
// Sets `exploded`; the label of the step is `explode_switch_label` of the new value.
void set_view_exploded(ExplodedView& view, bool exploded);

inline constexpr std::string_view kAddExplodeStepLabel = "add explode step";
inline constexpr std::string_view kDeleteExplodeStepLabel = "delete explode step";
inline constexpr std::string_view kReorderExplodeStepsLabel = "reorder explode steps";
// "explode view" when the view becomes exploded, "collapse view" when it becomes collapsed.
std::string_view explode_switch_label(bool exploded);

}  // namespace cad
