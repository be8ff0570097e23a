#pragma once
// The in-memory JSON values of the assembly's member records that the user interface builds on
// its own (each the twin of the record's file form: a value built here equals the one read back
// from a file), and the exact comparisons that tell whether re-solving the mates moved anything.
// Pure functions on the calling thread.

#include <map>

#include "cad_core/ids.h"
#include "document/assembly_doc.h"

namespace cad {

// ---- values ----

JsonConversion linear_pattern_def_to_json(const LinearPatternDef& def);
JsonConversion circular_pattern_def_to_json(const CircularPatternDef& def);
JsonConversion mirror_pattern_def_to_json(const MirrorPatternDef& def);
// [component id text, entity reference value].
JsonConversion mate_side_to_json(const MateSide& side);

// ---- did a solve move anything ----

// True when a component of `after` has no component of the same id in `before`, or differs from
// it in any of the seven numbers of its transform or in its flexible poses. Numbers compare
// exactly: -0 equals +0 and a NaN counts as a change.
bool component_placements_changed(const AssemblyDoc& before, const AssemblyDoc& after);

// Newly solved poses of flexible sub-assemblies, by component. A component's stored poses are
// replaced only when the new map differs; ids no component has are skipped. True when any
// component changed.
bool store_flexible_poses(AssemblyDoc& document, const std::map<ComponentId, std::map<ComponentId, Transform>>& poses);

}  // namespace cad
