#pragma once
// How the evaluator reads the part file named by a derived body: two views of the one part file
// record, the format version alone and the document alone, read by the same descriptions as the
// file loader. The text is read twice: the first pass checks the syntax of the whole file and
// the version before any of the document is built.

#include <cstdint>
#include <expected>
#include <string_view>

#include "document/document.h"
#include "document/document_json.h"
#include "json/describe.h"
#include "json/error.h"

namespace cad {

struct VersionEnvelope {
    std::uint32_t format_version = 0;
    friend bool operator==(const VersionEnvelope&, const VersionEnvelope&) = default;
};

struct NativePartFile {
    Document document;
    friend bool operator==(const NativePartFile&, const NativePartFile&) = default;
};

template <int = 0>
constexpr auto json_description(json::Tag<VersionEnvelope>) {
    using namespace json;
    return record<VersionEnvelope>("VersionEnvelope", required("format_version", &VersionEnvelope::format_version));
}

template <int = 0>
constexpr auto json_description(json::Tag<NativePartFile>) {
    using namespace json;
    return record<NativePartFile>("NativePartFile", required("document", &NativePartFile::document));
}

// The format version of a whole part file text; every other member is skipped.
std::expected<VersionEnvelope, json::JsonReadError> parse_version_envelope_fx(std::string_view text);

// The document of a whole part file text, as written (no version check, no migration).
std::expected<NativePartFile, json::JsonReadError> parse_native_part_file_fx(std::string_view text);

}  // namespace cad
