#include "file_io/assembly_file.h"

#include <map>
#include <optional>

#include <fmt/format.h>

#include "assembly/placement.h"
#include "cad_core/bounded_read.h"
#include "cad_core/log.h"
#include "document/relative_paths.h"
#include "file_io/file_envelopes.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "json/io.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

// A placement nobody can use is refused on the way out and on the way in, naming the component,
// rather than turning into NaN positions in the viewport and the solver.
std::expected<void, CadError> placement_check(const AssemblyDoc& assembly) {
    for (const ComponentInstance& component : assembly.components) {
        if (!transform_is_valid(component.transform)) {
            return std::unexpected(
                CadError::serialization(fmt::format("component '{}' has an invalid placement", component.name)));
        }
    }
    return {};
}

}  // namespace

std::expected<std::string, CadError> serialize_assembly_file(const AssemblyDoc& assembly) {
    if (auto placed = placement_check(assembly); !placed) return std::unexpected(std::move(placed.error()));

    auto text = envelope_text(kAssemblyFormatVersion, "assembly", assembly);
    if (!text) return text;

    // A file that cannot be opened again must never replace a good one.
    if (auto back = parse_assembly_file_text(*text); !back)
        return std::unexpected(CadError::serialization("assembly cannot be reopened: " + back.error().to_string()));
    return text;
}

std::expected<void, CadError> save_assembly_file(const AssemblyDoc& assembly, const std::filesystem::path& path) {
    auto text = serialize_assembly_file(assembly);
    if (!text) return std::unexpected(std::move(text.error()));
    return write_file_atomically(*text, path);
}

std::expected<AssemblyFile, json::JsonReadError> parse_assembly_file_text(std::string_view text,
                                                                          std::size_t* defaulted) {
    return json::parse_file_text<AssemblyFile>(text, defaulted);
}

std::expected<AssemblyDoc, CadError> load_assembly_file(const std::filesystem::path& path, std::size_t* defaulted) {
    auto text = read_text_file_bounded(path, kDocumentReadLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    // The version is tested before the kind: a newer file of any kind is refused as newer.
    auto version = readable_format_version(*text, kNewestReadableAssemblyVersion);
    if (!version) return std::unexpected(std::move(version.error()));
    auto file = parse_assembly_file_text(*text, defaulted);
    if (!file) return std::unexpected(diagnose_wrong_kind(*text, DocumentKind::Assembly, file.error()));
    AssemblyDoc assembly = std::move(file->assembly);
    if (auto placed = placement_check(assembly); !placed) return std::unexpected(std::move(placed.error()));
    normalize_component_appearance(assembly);
    log_target("file_io")->info("loaded assembly path={}", path.string());
    return assembly;
}

std::expected<AssemblyWithParts, CadError> load_assembly_with_parts(const std::filesystem::path& path) {
    std::size_t defaulted = 0;
    auto assembly = load_assembly_file(path, &defaulted);
    if (!assembly) return std::unexpected(std::move(assembly.error()));
    const std::filesystem::path base = path.parent_path();

    // Each distinct part file is read once; later components naming it share the outcome. The
    // documents themselves are dropped at once: only whether they load matters here.
    std::map<std::filesystem::path, std::optional<std::string>> outcomes;
    AssemblyWithParts out{std::move(*assembly), {}, defaulted};
    for (const ComponentInstance& component : out.assembly.components) {
        const std::filesystem::path resolved = resolve_relative_path(component.part_path.path.string(), base);
        auto [it, fresh] = outcomes.try_emplace(resolved);
        if (fresh) {
            if (auto part = load_part_file(resolved); !part) it->second = part.error().to_string();
        }
        if (it->second) out.failures.push_back(PartLoadFailure{resolved, *it->second, component.id});
    }
    return out;
}

}  // namespace cad
