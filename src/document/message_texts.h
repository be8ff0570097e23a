#pragma once
// The per-entry texts of messages that reach the user from lists: the messages of an applied
// rebuild with identifiers replaced by names, the equation error lines and the status line that
// joins them, and the skipped entries of a DXF sketch import. The worker results and the status
// line put them together; plain functions over the part document, user-interface thread.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"

namespace cad {

// Each message with the features, sketches and relations it names by identifier named by name,
// in order.
std::vector<std::string> named_rebuild_messages(const Document& document, std::span<const std::string> messages);

// Each equation error as "Equation: {}" around its named form.
std::vector<std::string> equation_error_lines(const Document& document, std::span<const std::string> errors);

// "Rebuild errors — {}": the feature lines, then the equation lines, joined with " | ".
std::string rebuild_errors_line(std::span<const std::string> feature_lines,
                                std::span<const std::string> equation_lines);

// Each skipped entry {what, why} as "{what} ({why})".
std::vector<std::string> skipped_entry_texts(std::span<const std::pair<std::string, std::string>> skipped);

// The first entries a status line names of a long list; the rest are counted.
inline constexpr std::size_t kNamedSkippedEntries = 100;

// "Imported DXF sketch {name} ({entities} entities; skipped {count}: {entries joined with ", "})".
// Past kNamedSkippedEntries the list ends ", … and {n} more", so a file of a million skipped
// entities gives a line a status bar can show.
std::string dxf_sketch_import_text(std::string_view sketch_name, std::size_t entity_count,
                                   std::span<const std::pair<std::string, std::string>> skipped);

}  // namespace cad
