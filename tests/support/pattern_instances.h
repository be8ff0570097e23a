#pragma once
// The instances of a component pattern found by its id, for tests that hold only the pattern's id.

#include <vector>

#include "assembly/assembly_patterns.h"
#include "document/assembly_doc.h"

namespace cad::test {

// The instances k = 1 … n − 1 of the pattern with that id, in increasing order; empty when there
// is none.
inline std::vector<PatternInstanceId> pattern_instances_by_id(const AssemblyDoc& document, const PatternId& id) {
    const ComponentPattern* pattern = find_component_pattern(document, id);
    return pattern ? pattern_instance_indices(*pattern) : std::vector<PatternInstanceId>{};
}

}  // namespace cad::test
