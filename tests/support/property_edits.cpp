/*
 * Both functions pass texts to resolve_property_reference with one property map: the document's
 * custom_properties or the map given by the caller.
 */
#include "support/property_edits.h"

#include "document/properties.h"

namespace cad::test {

std::string resolve_part_property_reference(const Document& document, std::string_view text) {
    return resolve_property_reference(text, document.custom_properties);
}

PropertyTexts resolve_property_references_in_record(const PropertyTexts& record,
                                                    const std::map<std::string, std::string>& properties) {
    PropertyTexts out;
    // Slot i of the answer comes from slot i of the record alone.
    for (std::size_t i = 0; i < record.size(); ++i) out[i] = resolve_property_reference(record[i], properties);
    return out;
}

}  // namespace cad::test
