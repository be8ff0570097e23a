#pragma once
// Document fingerprints: a short text that two documents share exactly when their saved
// content is the same, whatever their formatting on disk or their run-time state. It is the
// FNV-1a 64-bit hash of the compact, key-sorted text of the document's value twin, written
// "{kind}-json-fnv1a64-v1:{16 hex digits}:{length of the hashed text}".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "document/assembly_doc.h"
#include "document/document.h"

namespace cad {

// The published FNV-1a hash, 64-bit offset basis and prime.
std::uint64_t fnv1a64(std::string_view bytes);

// The fingerprint text of an already compact text under `kind` ("part", "assembly").
std::string format_fingerprint(std::string_view kind, std::string_view compact_text);

// Only the document is hashed: no envelope, no format version. Fails with the value writer's
// message as a Serialization error (a reference mesh path that is not UTF-8, say).
std::expected<std::string, CadError> fingerprint_part(const Document& document);

// The same under "assembly", of the assembly as it reads back from its file: a stored
// appearance equal to the default one counts as none. Fails as fingerprint_part does (a part
// path that is not UTF-8).
std::expected<std::string, CadError> fingerprint_assembly(const AssemblyDoc& assembly);

}  // namespace cad
