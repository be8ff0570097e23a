#include "file_io/fingerprint.h"

#include <fmt/format.h>

#include "document/assembly_doc_json.h"
#include "document/document_json.h"
#include "document/rebuild_follow.h"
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
    // Where a reference's element came from is bookkeeping a build adds to a reference picked
    // before it knew (an older file's, or one picked a moment ago): the same design with and
    // without it is the same part, so a drawing of the file does not turn stale when its part is
    // first built.
    Document design = document;
    for_each_geometry_ref(design, [](const ReferenceHolder&, GeometryRef& ref) { ref.origin.reset(); });
    for (BendRecord& bend : design.bends) bend.edge_ref.origin.reset();
    return fingerprint_of("part", json::to_value(design));
}

std::expected<std::string, CadError> fingerprint_assembly(const AssemblyDoc& assembly) {
    // Saved and opened again, a default appearance is cleared: the fingerprint must not tell
    // the two apart.
    AssemblyDoc normalised = assembly;
    normalize_component_appearance(normalised);
    return fingerprint_of("assembly", assembly_to_value(normalised));
}

}  // namespace cad
