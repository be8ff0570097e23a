/*
 * Turns lists of messages into user-facing text, entry by entry and in input order. Rebuild
 * messages and equation errors first pass through replace_id_tokens with the document; the joining
 * functions take finished lines and need no document.
 */
#include "document/message_texts.h"

#include <fmt/format.h>

#include <algorithm>

#include "document/rebuild_texts.h"

namespace cad {

std::vector<std::string> named_rebuild_messages(const Document& document, std::span<const std::string> messages) {
    std::vector<std::string> out;
    out.reserve(messages.size());
    for (const std::string& m : messages) out.push_back(replace_id_tokens(document, m));
    return out;
}

std::vector<std::string> equation_error_lines(const Document& document, std::span<const std::string> errors) {
    std::vector<std::string> out;
    out.reserve(errors.size());
    for (const std::string& e : errors) out.push_back(fmt::format("Equation: {}", replace_id_tokens(document, e)));
    return out;
}

// Expects lines already named and prefixed: "A" and "Equation: B" give "Rebuild errors — A |
// Equation: B".
std::string rebuild_errors_line(std::span<const std::string> feature_lines,
                                std::span<const std::string> equation_lines) {
    std::vector<std::string> all(feature_lines.begin(), feature_lines.end());
    all.insert(all.end(), equation_lines.begin(), equation_lines.end());
    return "Rebuild errors \u2014 " + join_texts(all, " | ");
}

std::vector<std::string> skipped_entry_texts(std::span<const std::pair<std::string, std::string>> skipped) {
    std::vector<std::string> out;
    out.reserve(skipped.size());
    for (const auto& [what, why] : skipped) out.push_back(fmt::format("{} ({})", what, why));
    return out;
}

std::string dxf_sketch_import_text(std::string_view sketch_name, std::size_t entity_count,
                                   std::span<const std::pair<std::string, std::string>> skipped) {
    // The cut comes before formatting, so the work stays bounded however long the list is. With
    // 250 skipped entries, 100 are named, the last text reads "… and 150 more", and the count in
    // the sentence is still 250.
    const std::size_t named = std::min(skipped.size(), kNamedSkippedEntries);
    std::vector<std::string> entries = skipped_entry_texts(skipped.first(named));
    if (named < skipped.size()) entries.push_back(fmt::format("\u2026 and {} more", skipped.size() - named));
    return fmt::format("Imported DXF sketch {} ({} entities; skipped {}: {})", sketch_name, entity_count,
                       skipped.size(), join_texts(entries, ", "));
}

}  // namespace cad
