#pragma once
// The named text properties of a part and the "$PRP:" references to them. Title blocks, notes,
// document titles and bills of materials read a part's properties through part_properties (the
// stored ones plus the summary defaults, which are never stored) and resolve the texts they show
// with resolve_property_reference. Assemblies use the same collector and resolver over their own
// maps. The document writes two properties itself: "Material" (the material edits) and
// "Revision" (set_revision_table). Plain functions on the document owner's thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace cad {

inline constexpr std::string_view kMaterialProperty = "Material";
inline constexpr std::string_view kRevisionProperty = "Revision";
inline constexpr std::string_view kPropertyReferencePrefix = "$PRP:";
// The summary default of "Tolerances": two lines, with U+00B1 PLUS-MINUS SIGN.
inline constexpr std::string_view kDefaultTolerances = ".XX = \u00b10.25 mm\n.XXX = \u00b10.1 mm";

std::optional<std::string> custom_property(const Document& document, std::string_view name);
// The value removed, or none when there was no such property.
std::optional<std::string> remove_custom_property(Document& document, std::string_view name);

// Replaces the revision table; "Revision" becomes the last row's `rev`, or goes when the table is
// empty (a value the user typed goes too).
void set_revision_table(Document& document, std::vector<RevisionRow> rows);

enum class PropertySummary : std::uint8_t { Part, Assembly, PropertiesOnly };

// A copy of `properties` with the summary defaults added where no entry of that name exists (an
// empty entry wins): "Title", "Description", for parts "Material", and "Tolerances". Properties
// only: the copy alone.
std::map<std::string, std::string> collect_properties(PropertySummary kind,
                                                      const std::map<std::string, std::string>& properties,
                                                      std::string_view title, std::string_view description,
                                                      std::string_view material);

// The part's summary: its properties, its name and description, its material's name.
std::map<std::string, std::string> part_properties(const Document& document);

// A text that is exactly "$PRP:" followed by a name (taken verbatim, not trimmed) gives that
// property's value, or the empty text when there is none; any other text comes back unchanged.
std::string resolve_property_reference(std::string_view text, const std::map<std::string, std::string>& properties);

}  // namespace cad
