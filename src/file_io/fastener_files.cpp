#include "file_io/fastener_files.h"

#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/private_dirs.h"
#include "document/document_json.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "json/value.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

FastenerError fastener_error(FastenerError::Kind kind, std::string text, std::error_code code = {}) {
    return FastenerError{.kind = kind, .text = std::move(text), .io_code = code};
}

FastenerError io_error(const CadError& error) {
    return fastener_error(FastenerError::Kind::Io, error.text(), error.io_code());
}

// Something at the path the part reader opens. Only a regular file is read: a FIFO left there
// would block the reader.
bool opens_as_part(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return load_part_file(path).has_value();
}

}  // namespace

std::string FastenerError::to_string() const {
    switch (kind) {
        case Kind::Invalid: return fmt::format("invalid fastener: {}", text);
        case Kind::Io: return fmt::format("toolbox I/O: {}", text);
        case Kind::Json: return fmt::format("toolbox JSON: {}", text);
    }
    return text;
}

std::expected<std::string, FastenerError> fastener_file_text(const FastenerSpec& fastener) {
    auto document = fastener_part(fastener);
    if (!document) return std::unexpected(fastener_error(FastenerError::Kind::Invalid, std::move(document.error())));
    auto value = json::to_value(*document);
    // Every member of a document built here has a value form; anything else is a fault of the
    // descriptions, not of the user's request.
    if (!value) fatal("fastener document has no JSON value: " + value.error().message);
    json::JsonValue file = json::JsonValue::object();
    file["document"] = std::move(*value);
    file["format_version"] = 1u;
    auto text = json::to_pretty_text(file);
    if (!text) return std::unexpected(fastener_error(FastenerError::Kind::Json, std::move(text.error().message)));
    return std::move(*text);
}

std::expected<std::filesystem::path, FastenerError> make_fastener(const std::filesystem::path& base,
                                                                  const FastenerSpec& fastener) {
    // The text first: a refused fastener must not touch the disk, not even to look.
    auto text = fastener_file_text(fastener);
    if (!text) return std::unexpected(std::move(text.error()));

    const std::filesystem::path target = toolbox_part_path(base, fastener);
    // Reused whoever wrote it (the user may have edited it); a file that does not open is
    // written again rather than handed to the assembly to fail there.
    if (opens_as_part(target)) return target;

    const std::string name = fastener_file_name(fastener);
    if (auto back = part_document_from_text(*text, name); !back) {
        return std::unexpected(
            fastener_error(FastenerError::Kind::Json, "fastener part cannot be reopened: " + back.error().text()));
    }

    const std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    if (base.parent_path().empty()) {
        // Inside the per-user data folder, which is private.
        ec = create_private_directories(folder);
    } else {
        std::filesystem::create_directories(folder, ec);
    }
    if (ec) {
        return std::unexpected(fastener_error(FastenerError::Kind::Io,
                                              fmt::format("cannot create {}: {}", folder.string(), ec.message()), ec));
    }
    // The shared atomic writer (temporary file beside the target, fsync, rename) rather than a
    // second copy of it: same guarantee that no partial file is ever left at the target.
    if (auto written = write_file_atomically(*text, target); !written) {
        return std::unexpected(io_error(written.error()));
    }
    return target;
}

}  // namespace cad
