/*
 * Works out the next free numbered name from the names already in use, and takes a document's name
 * from its file path. The numbering is stateless: each call scans the whole list it is given, so
 * the caller must pass every name that should count.
 */
#include "document/document_names.h"

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "cad_core/unicode.h"
#include "json/text.h"

namespace cad {

namespace {

// With base "Part", "Part007" gives 7, while "Part" alone, "Part2b" and "part3" give nothing. The
// digit check comes first, so from_chars can then fail only on a number beyond 64 bits.
std::optional<std::uint64_t> number_after_base(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() || !name.starts_with(base)) return std::nullopt;
    const std::string_view digits = name.substr(base.size());
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string next_numbered_name(std::string_view base, std::span<const std::string_view> existing) {
    std::optional<std::uint64_t> largest;
    for (std::string_view name : existing) {
        if (auto n = number_after_base(name, base)) largest = std::max(largest.value_or(0), *n);
    }
    std::uint64_t n = 1;
    if (largest) n = *largest == std::numeric_limits<std::uint64_t>::max() ? *largest : *largest + 1;
    return std::string(base) + std::to_string(n);
}

std::string next_numbered_name(std::string_view base, std::span<const std::string> existing) {
    // The views borrow the strings of `existing`, which outlive this call.
    std::vector<std::string_view> names(existing.begin(), existing.end());
    return next_numbered_name(base, std::span<const std::string_view>(names));
}

std::optional<std::string> document_name_from_file(const std::filesystem::path& path) {
    std::string name = path.stem().native();
    // Trimming only tests for a blank name; the name returned keeps its outer spaces.
    if (!json::is_valid_utf8(name) || trim_unicode_whitespace(name).empty()) return std::nullopt;
    return name;
}

}  // namespace cad
