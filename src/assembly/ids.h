#pragma once
// The mate solver's own identifiers. `ids::ComponentId` has the form of the document's
// ComponentId but never its value: every solver component has one of its own (those the solve
// driver registers take the next id their solver hands out, assembly_solver.h), and the driver
// keeps the correspondence with the document's components. Its short text form reads
// "ComponentId(3f2a9c1e)" like the document's, but the two types never compare with each other.
// MateId, PatternId and PatternInstanceId are core identifiers (cad_core/ids.h), because the
// assembly document below this module keys its mates and patterns by them.

#include "cad_core/ids.h"

namespace cad::ids {

CAD_DEFINE_ID(ComponentId)

// A fresh random solver component id.
inline ComponentId new_component_id() { return ComponentId::new_id(); }

}  // namespace cad::ids
