#pragma once
// Small selections over an assembly: components that share a name and the instance numbers
// their names already use, the mates the solver works on, and the two filters of the
// interference check (the body entries that passed validation and the sweep-and-prune step). The assembly edits, mate
// resolution and the interference check call them. Pure functions; any thread. None fails:
// empty inputs give empty results.

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"
#include "geometry/kernel_values.h"

namespace cad {

// ---- names --------------------------------------------------------------------------------------

// The ids of the components whose name equals the given component's byte for byte, in list
// order; the given component is among them.
std::vector<ComponentId> same_name_components(std::span<const ComponentInstance> components,
                                              const ComponentInstance& component);
// The positions (0-based, ascending) of the components with exactly that name.
std::vector<std::size_t> same_name_positions(std::span<const ComponentInstance> components, std::string_view name);
// The instance numbers of the names that split (`split_instance_suffix`) with exactly that
// base; a name that does not split contributes nothing.
std::set<std::uint32_t> used_instance_numbers(std::span<const ComponentInstance> components, std::string_view base);

// ---- mates and interference ---------------------------------------------------------------------

// The mates that are not suppressed, in list order.
std::vector<const MateDef*> active_mates(std::span<const MateDef> mates);

// The positions whose validity flag is set, ascending.
std::vector<std::size_t> valid_body_positions(const std::vector<bool>& valid);

// Keeps the candidates whose world maximum along `axis` (0, 1, 2 for x, y, z) is at least the
// current entry's world minimum along it; a comparison with a not-a-number value removes the
// candidate. Kept candidates keep their order. `bounds` holds the world bounds of every entry by
// position. An axis outside 0 to 2 or a current entry outside `bounds` is a caller fault and
// stops the process.
void sweep_prune_candidates(std::vector<std::size_t>& active, std::span<const ShapeBounds> bounds, int axis,
                            std::size_t current);

}  // namespace cad
