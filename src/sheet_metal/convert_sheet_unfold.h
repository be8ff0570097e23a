#pragma once
// Lays the classified sheet of a converted solid out flat. The fixed face stays where its panel
// frame puts it; every other panel is turned and moved across its bend into that plane, each bend
// adds a strip as wide as its bend allowance, rips cut the flanges and bend strips back from the
// rip planes, and all pieces are merged into one outline. A pure function of its inputs, run on
// the caller's thread; a failure carries only its message and nothing partial is returned.

#include <expected>
#include <span>

#include "cad_core/error.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

struct ConvertedSheet;

// The flat pattern of `sheet` with one bend allowance (mm) per bend, in bend order. Its loops are
// the merged outline's outer ring and then its inner rings; its bend lines one per bend, in bend
// order. An allowance of 0 is a bend that adds no length; a negative or non-finite one is refused.
// Failures (plain-message errors):
//   "flat pattern bend graph for the converted sheet is incomplete; rebuild the part"
//   "flat pattern bend allowance of the converted sheet is invalid"
//   "flat pattern converted sheet is out of order"
//   "flat pattern of the converted sheet turned a panel over; this is a bug"
//   "flat pattern: a rip gap cuts through a whole bend of the converted sheet"
//   "flat pattern: a rip gap cuts away a whole flange of the converted sheet"
//   "flat pattern developed tabs overlap; shorten or reposition the flanges before exporting"
//   "flat pattern of the converted sheet came apart into {} pieces"
// and the errors of the flat-pattern ring conversion that the outputs use.
std::expected<FlatPattern, CadError> unfold_converted_sheet(const ConvertedSheet& sheet,
                                                            std::span<const double> allowances);

}  // namespace cad
