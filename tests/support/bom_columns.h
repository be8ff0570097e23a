#pragma once
// An extra column of a bill of materials from its heading and the part property it shows.

#include <string>
#include <utility>

#include "document/bom.h"

namespace cad {

inline BomColumn new_bom_column(std::string heading, std::string property) {
    return BomColumn{std::move(heading), std::move(property)};
}

}  // namespace cad
