#pragma once
// Property resolutions only the tests make: the title blocks resolve their texts one by one
// against the sheet's property snapshot, never against a part's own map.

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "document/document.h"

namespace cad::test {

// A "$PRP:" reference resolved against the part's stored properties alone (no summary defaults).
std::string resolve_part_property_reference(const Document& document, std::string_view text);

// Five texts shown together (the fields of one title-block or note record), each resolved in order.
using PropertyTexts = std::array<std::string, 5>;
PropertyTexts resolve_property_references_in_record(const PropertyTexts& record,
                                                    const std::map<std::string, std::string>& properties);

}  // namespace cad::test
