#pragma once
// The JSON descriptions of the part and assembly file envelopes and the writer of their text. Only
// the units that read or write whole files need them: the file headers stay free of the document
// codecs, which every includer would otherwise parse.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "json/describe.h"
#include "json/io.h"

namespace cad {

template <int = 0>
constexpr auto json_description(json::Tag<FormatEnvelope>) {
    using namespace json;
    return record<FormatEnvelope>("FormatEnvelope", required("format_version", &FormatEnvelope::format_version));
}

template <int = 0>
constexpr auto json_description(json::Tag<PartFile>) {
    using namespace json;
    return record<PartFile>("PartFile", required("format_version", &PartFile::format_version),
                            required("document", &PartFile::document));
}

template <int = 0>
constexpr auto json_description(json::Tag<AssemblyFile>) {
    using namespace json;
    return record<AssemblyFile>("AssemblyFile", required("format_version", &AssemblyFile::format_version),
                                required("assembly", &AssemblyFile::assembly));
}

// The text form of part and assembly files: "{", format_version and the one document member,
// a line feed and "}" (no final line feed); a writer error is a Serialization error with its
// message.
template <class T>
std::expected<std::string, CadError> envelope_text(std::uint32_t version, std::string_view member, const T& value) {
    std::string text;
    text.reserve(128);
    json::PrettyJsonWriter w(text);
    json::PrettyJsonWriter::Container root;
    bool ok = w.open_object(root) && json::write_member(w, root, "format_version", version) &&
              json::write_member(w, root, member, value);
    if (!ok) return std::unexpected(CadError::serialization(w.take_error().message));
    w.close(root);
    return text;
}

}  // namespace cad
