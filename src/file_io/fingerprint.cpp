#include "file_io/fingerprint.h"

#include <fmt/format.h>

#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "json/io.h"
#include "json/value.h"

namespace cad {

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string format_fingerprint(std::string_view kind, std::string_view compact_text) {
    return fmt::format("{}-json-fnv1a64-v1:{:016x}:{}", kind, fnv1a64(compact_text), compact_text.size());
}

namespace {

std::expected<std::string, CadError> fingerprint_of(std::string_view kind,
                                                    std::expected<json::JsonValue, json::JsonWriteError> value) {
    if (!value) return std::unexpected(CadError::serialization(value.error().message));
    return format_fingerprint(kind, json::to_compact_text(*value));
}

}  // namespace

std::expected<std::string, CadError> fingerprint_part(const Document& document) {
    return fingerprint_of("part", json::to_value(document));
}

std::expected<std::string, CadError> fingerprint_assembly(const AssemblyDoc& assembly) {
    // Saved and opened again, a default appearance is cleared: the fingerprint must not tell
    // the two apart.
    AssemblyDoc normalised = assembly;
    normalize_component_appearance(normalised);
    return fingerprint_of("assembly", assembly_to_value(normalised));
}

}  // namespace cad
