#pragma once
// Property edits and resolutions no command makes: no command removes a part's custom property,
// and the title blocks resolve their texts one by one against the sheet's property snapshot.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.h"

namespace cad::test {

// The value removed, or none when there was no such property.
std::optional<std::string> remove_custom_property(Document& document, std::string_view name);

// A "$PRP:" reference resolved against the part's stored properties alone (no summary defaults).
std::string resolve_part_property_reference(const Document& document, std::string_view text);

// Five texts shown together (the fields of one title-block or note record), each resolved in order.
using PropertyTexts = std::array<std::string, 5>;
PropertyTexts resolve_property_references_in_record(const PropertyTexts& record,
                                                    const std::map<std::string, std::string>& properties);

}  // namespace cad::test
